#pragma once
#include <algorithm>
#include <deque>
#include <string>
#include <typeinfo>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"

// A first-in first-out queue of inactive instances of one template. The template is a builder
// function (eng::TemplateBuilder, the same kind the scene manager keeps under a name): called with
// the pool's parent, it builds one instance there and gives its root object, which (or a child of
// which) carries the T. Instances live under `parent`, so they go away with it.
template <class T>
class ObjectPool {
public:
    ObjectPool(eng::TemplateBuilder _prefab, int initialSize, eng::GameObject* _parent)
        : prefab(std::move(_prefab)), parent(_parent) {
        for (int i = 0; i < initialSize; ++i) {
            T* instance = Make();
            if (!instance) break;
            instance->gameObject()->SetActive(false);
            pool.emplace_back(instance);
        }
    }

    // The oldest queued instance, or a new one when none is left; moved to `position` (world) and
    // activated. Null only when the template cannot build a T (logged).
    T* Get(eng::Vec3 position) {
        T* instance = nullptr;
        while (!instance && !pool.empty()) {
            instance = pool.front().Get();  // an instance destroyed while queued is dropped
            pool.pop_front();
        }
        if (!instance) instance = Make();
        if (!instance) return nullptr;
        instance->transform().SetPosition(position);
        instance->gameObject()->SetActive(true);
        return instance;
    }

    // Deactivates the instance and queues it. Returning one that is already queued is ignored, so no
    // instance can be handed out twice.
    void Return(T* obj) {
        if (!obj) return;
        if (std::any_of(pool.begin(), pool.end(), [obj](const eng::Weak<T>& w) { return w.Get() == obj; })) {
            eng::Log::Warning("An object was returned to its pool twice; the second return is ignored");
            return;
        }
        obj->gameObject()->SetActive(false);
        pool.emplace_back(obj);
    }

    size_t QueuedCount() const { return pool.size(); }

private:
    T* Make() {
        eng::GameObject* root = prefab ? prefab(parent.Get()) : nullptr;
        const std::string typeName = eng::TypeNameOf(typeid(T));
        if (!root) {
            eng::Log::Error("The pool template for " + typeName + " built nothing");
            return nullptr;
        }
        if (parent && root->parent() != parent.Get()) root->SetParent(parent.Get(), true);
        T* instance = root->template GetComponent<T>();
        if (!instance) instance = root->template GetComponentInChildren<T>(true);
        if (!instance) {
            eng::Log::Error("The pool template for " + typeName + " has no " + typeName);
            eng::GameObject::Destroy(root);
        }
        return instance;
    }

    eng::TemplateBuilder prefab;
    eng::Weak<eng::GameObject> parent;
    std::deque<eng::Weak<T>> pool;
};
