#pragma once
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>

#include "General/ObjectPool.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneSingleton.h"

// Pools keyed by component type, their instances kept under this object. A pool's template is either
// a builder function or the name of a template registered with the scene manager.
class ObjectPooler : public eng::SceneSingleton<ObjectPooler> {
public:
    // Makes the pool of T with `size` instances, unless T already has one (then nothing changes).
    template <class T>
    void CreatePool(eng::TemplateBuilder prefab, int size) {
        auto key = std::type_index(typeid(T));
        if (pools.count(key)) return;
        pools.emplace(key, std::make_shared<ObjectPool<T>>(std::move(prefab), size, gameObject()));
    }
    template <class T>
    void CreatePool(const std::string& templateName, int size) {
        CreatePool<T>(
            [templateName](eng::GameObject* parent) -> eng::GameObject* {
                eng::Engine* engine = eng::Engine::Instance();
                return engine ? engine->Scenes().Instantiate(templateName, parent) : nullptr;
            },
            size);
    }

    // An instance of T at the world position; null (logged) when T has no pool.
    template <class T>
    T* Get(eng::Vec3 position) {
        ObjectPool<T>* pool = GetPool<T>();
        if (!pool) {
            eng::Log::Error("Pool for " + eng::TypeNameOf(typeid(T)) +
                            " not found. Call CreatePool<T>() first.");
            return nullptr;
        }
        return pool->Get(position);
    }

    // Back into T's pool; without one the object is destroyed (logged).
    template <class T>
    void Return(T* obj) {
        if (!obj) return;
        ObjectPool<T>* pool = GetPool<T>();
        if (!pool) {
            eng::Log::Error("No pool exists for type " + eng::TypeNameOf(typeid(T)));
            eng::GameObject::Destroy(obj->gameObject());
            return;
        }
        pool->Return(obj);
    }

    template <class T>
    ObjectPool<T>* GetPool() {
        auto it = pools.find(std::type_index(typeid(T)));
        return it == pools.end() ? nullptr : static_cast<ObjectPool<T>*>(it->second.get());
    }

private:
    // The pools own their type; shared_ptr<void> remembers how to delete each.
    std::unordered_map<std::type_index, std::shared_ptr<void>> pools;
};
