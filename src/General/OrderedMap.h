#pragma once
#include <deque>
#include <string>
#include <unordered_map>
#include <utility>

// A map that iterates in insertion order, as the design tables and the save's maps must. Values live in
// a deque, so references to them stay valid while entries are added (the registry hands out pointers).
template <class K, class V>
class OrderedMap {
public:
    // Keys are not const so that maps stay assignable; do not change a key through an iterator.
    using value_type = std::pair<K, V>;
    using iterator = typename std::deque<value_type>::iterator;
    using const_iterator = typename std::deque<value_type>::const_iterator;

    iterator begin() { return entries_.begin(); }
    iterator end() { return entries_.end(); }
    const_iterator begin() const { return entries_.begin(); }
    const_iterator end() const { return entries_.end(); }
    size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    void clear() {
        entries_.clear();
        index_.clear();
    }

    bool Contains(const K& key) const { return index_.count(key) != 0; }
    V* Find(const K& key) {
        auto it = index_.find(key);
        return it == index_.end() ? nullptr : &entries_[it->second].second;
    }
    const V* Find(const K& key) const {
        auto it = index_.find(key);
        return it == index_.end() ? nullptr : &entries_[it->second].second;
    }
    const value_type* FindEntry(const K& key) const {
        auto it = index_.find(key);
        return it == index_.end() ? nullptr : &entries_[it->second];
    }
    // Adds at the end, or replaces the value in place when the key is already there.
    V& Set(const K& key, V value) {
        if (V* existing = Find(key)) {
            *existing = std::move(value);
            return *existing;
        }
        index_.emplace(key, entries_.size());
        entries_.emplace_back(key, std::move(value));
        return entries_.back().second;
    }
    // Adds only when the key is new; answers false (and changes nothing) otherwise.
    bool TryAdd(const K& key, V value) {
        if (Contains(key)) return false;
        Set(key, std::move(value));
        return true;
    }
    V& operator[](const K& key) {
        if (V* existing = Find(key)) return *existing;
        return Set(key, V{});
    }
    // Rare (debug tools, tests); rebuilds the index.
    bool Remove(const K& key) {
        auto it = index_.find(key);
        if (it == index_.end()) return false;
        entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(it->second));
        index_.clear();
        for (size_t i = 0; i < entries_.size(); ++i) index_.emplace(entries_[i].first, i);
        return true;
    }

private:
    std::deque<value_type> entries_;
    std::unordered_map<K, size_t> index_;
};
