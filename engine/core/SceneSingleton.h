#pragma once
#include "engine/core/Component.h"
#include "engine/core/Engine.h"

namespace eng {

// Base of a manager that is a component of a scene object. Current() finds the first live T in the
// loaded scenes (inactive objects included), caches it weakly, never creates one, and may give null.
template <class T>
class SceneSingleton : public Component {
public:
    static T* Current() {
        if (T* cached = cache().Get()) return cached;
        Engine* e = Engine::Instance();
        if (!e) return nullptr;
        T* found = e->template FindFirst<T>();
        cache() = Weak<T>(found);
        return found;
    }

private:
    static Weak<T>& cache() {
        static Weak<T> c;
        return c;
    }
};

// Base of a plain service object. Current() creates it on first read (or the first read after it
// was set to null); it can be replaced.
template <class T>
class Singleton {
public:
    static T& Current() {
        if (!slot()) slot() = std::make_shared<T>();
        return *slot();
    }
    static void SetCurrent(std::shared_ptr<T> value) { slot() = std::move(value); }
    static bool HasCurrent() { return static_cast<bool>(slot()); }

private:
    static std::shared_ptr<T>& slot() {
        static std::shared_ptr<T> s;
        return s;
    }
};

}  // namespace eng
