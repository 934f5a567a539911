#pragma once
#include <cstdint>
#include <memory>
#include <string>

namespace eng {

// Base of everything that lives in a scene. Its life token turns false when it is destroyed, which
// is what makes Weak<T> read as null afterwards.
class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    uint64_t InstanceId() const { return instanceId_; }
    bool IsAlive() const { return *life_; }
    const std::shared_ptr<bool>& LifeToken() const { return life_; }

protected:
    void MarkDead() { *life_ = false; }

private:
    std::shared_ptr<bool> life_;
    uint64_t instanceId_;
};

// A reference that reads as null once its target is destroyed. Anything kept across frames that
// points at a scene object or component is one of these.
template <class T>
class Weak {
public:
    Weak() = default;
    Weak(std::nullptr_t) {}
    Weak(T* target) : ptr_(target) {
        if (target) life_ = static_cast<const Object*>(target)->LifeToken();
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Weak(const Weak<U>& other) : life_(other.life_), ptr_(other.ptr_) {}

    T* Get() const { return (life_ && *life_) ? ptr_ : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    operator T*() const { return Get(); }
    void Reset() {
        life_.reset();
        ptr_ = nullptr;
    }
    bool operator==(const Weak& o) const { return Get() == o.Get(); }
    bool operator==(const T* p) const { return Get() == p; }

private:
    template <class U>
    friend class Weak;
    std::shared_ptr<bool> life_;
    T* ptr_ = nullptr;
};

// Human-readable class name of an object (demangled).
std::string TypeNameOf(const std::type_info& info);

}  // namespace eng
