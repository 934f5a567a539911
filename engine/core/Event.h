#pragma once
#include <functional>
#include <memory>
#include <vector>

namespace eng {

// A subscription handle. Unsubscribes when destroyed or reset; safe when the event is already gone.
class Subscription {
public:
    Subscription() = default;
    explicit Subscription(std::function<void()> unsubscribe) : unsubscribe_(std::move(unsubscribe)) {}
    Subscription(Subscription&& o) noexcept : unsubscribe_(std::move(o.unsubscribe_)) { o.unsubscribe_ = nullptr; }
    Subscription& operator=(Subscription&& o) noexcept {
        if (this != &o) {
            Reset();
            unsubscribe_ = std::move(o.unsubscribe_);
            o.unsubscribe_ = nullptr;
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { Reset(); }
    void Reset() {
        if (unsubscribe_) {
            auto f = std::move(unsubscribe_);
            unsubscribe_ = nullptr;
            f();
        }
    }
    bool Active() const { return static_cast<bool>(unsubscribe_); }

private:
    std::function<void()> unsubscribe_;
};

// A group of subscriptions released together (a component's subscriptions).
class SubscriptionBag {
public:
    void Add(Subscription s) { subs_.push_back(std::move(s)); }
    SubscriptionBag& operator+=(Subscription s) {
        Add(std::move(s));
        return *this;
    }
    void Clear() { subs_.clear(); }
    size_t Size() const { return subs_.size(); }

private:
    std::vector<Subscription> subs_;
};

// A multicast event. Handlers run synchronously in subscription order. A handler removed while the
// event is being raised is skipped; one added during a raise runs from the next raise.
template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    Event() : state_(std::make_shared<State>()) {}
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    [[nodiscard]] Subscription Subscribe(Handler handler) {
        auto id = ++state_->nextId;
        state_->entries.push_back({id, std::make_shared<Handler>(std::move(handler))});
        std::weak_ptr<State> weak = state_;
        return Subscription([weak, id] {
            if (auto s = weak.lock()) s->Remove(id);
        });
    }

    // Subscribes for the life of the program (persistent services that never unsubscribe).
    void SubscribeForever(Handler handler) {
        auto id = ++state_->nextId;
        state_->entries.push_back({id, std::make_shared<Handler>(std::move(handler))});
    }

    void Invoke(Args... args) const {
        if (state_->entries.empty()) return;
        auto keep = state_;  // a handler may destroy the event's owner
        State& s = *keep;
        ++s.raising;
        // Only the handlers present when the raise began; ones added now run from the next raise.
        const size_t count = s.entries.size();
        for (size_t i = 0; i < count && i < s.entries.size(); ++i) {
            if (!s.entries[i].handler) continue;  // removed during this raise
            std::shared_ptr<Handler> h = s.entries[i].handler;
            (*h)(args...);
        }
        if (--s.raising == 0 && s.dirty) s.Compact();
    }
    void operator()(Args... args) const { Invoke(args...); }

    bool Empty() const { return Count() == 0; }
    size_t Count() const {
        size_t n = 0;
        for (auto& e : state_->entries)
            if (e.handler) ++n;
        return n;
    }
    void Clear() {
        if (state_->raising > 0) {
            for (auto& e : state_->entries) e.handler.reset();
            state_->dirty = true;
        } else {
            state_->entries.clear();
        }
    }

private:
    struct Entry {
        uint64_t id;
        std::shared_ptr<Handler> handler;
    };
    struct State {
        uint64_t nextId = 0;
        std::vector<Entry> entries;
        int raising = 0;
        bool dirty = false;
        void Remove(uint64_t id) {
            for (auto it = entries.begin(); it != entries.end(); ++it)
                if (it->id == id) {
                    if (raising > 0) {
                        // Keep the indices of the running raise stable; compact when it ends.
                        it->handler.reset();
                        dirty = true;
                    } else {
                        entries.erase(it);
                    }
                    return;
                }
        }
        void Compact() {
            std::erase_if(entries, [](const Entry& e) { return !e.handler; });
            dirty = false;
        }
    };
    std::shared_ptr<State> state_;
};

}  // namespace eng
