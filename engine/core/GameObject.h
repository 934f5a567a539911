#pragma once
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace eng {

class Scene;

// A node of a scene: a name, an active flag, a transform, child objects and components.
// Owned by its parent (or, for a root, by its scene).
class GameObject : public Object {
public:
    // Creates an object in `parent`, or as a root of the scene being built / the active scene.
    static GameObject* Create(std::string name, GameObject* parent = nullptr);
    static GameObject* CreateIn(Scene& scene, std::string name);
    // Deferred to the end of the frame.
    static void Destroy(GameObject* obj);
    static void Destroy(Component* comp);

    ~GameObject() override;

    const std::string& name() const { return name_; }
    void SetName(std::string n) { name_ = std::move(n); }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool value);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    GameObject* parent() const { return parent_; }
    Scene* scene() const { return scene_; }
    const std::vector<std::unique_ptr<GameObject>>& children() const { return children_; }
    void SetParent(GameObject* newParent, bool worldPositionStays = true);
    // Finds a descendant by path "A/B/C" (names of children, inactive included).
    GameObject* Find(const std::string& path) const;
    bool IsMarkedForDestroy() const { return markedForDestroy_; }

    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto comp = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = comp.get();
        AttachComponent(std::move(comp));
        return raw;
    }

    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (IsA<T>(*c)) return dynamic_cast<T*>(c.get());
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (IsA<T>(*c)) out.push_back(dynamic_cast<T*>(c.get()));
        return out;
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (auto& ch : children_)
            if (auto* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return;
        for (auto& c : components_)
            if (IsA<T>(*c)) out.push_back(dynamic_cast<T*>(c.get()));
        for (auto& ch : children_) ch->GetComponentsInChildren<T>(out, includeInactive);
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const GameObject* g = this; g; g = g->parent_)
            if (auto* t = g->GetComponent<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Whether a component is a T. A failed dynamic_cast compares type names one by one, and the UI
    // asks for components many times a frame, so the answer per dynamic type is kept (main thread).
    template <class T>
    static bool IsA(const Component& c) {
        static std::unordered_map<const std::type_info*, bool> known;
        const std::type_info* type = &typeid(c);
        auto it = known.find(type);
        if (it == known.end()) it = known.emplace(type, dynamic_cast<const T*>(&c) != nullptr).first;
        return it->second;
    }

private:
    friend class Engine;
    friend class Scene;
    friend class Transform;
    friend class SceneManager;
    GameObject(std::string name, Scene* scene);
    void AttachComponent(std::unique_ptr<Component> comp);
    void RefreshActiveInHierarchy(bool parentActive, std::vector<GameObject*>& changed);
    void SetSceneRecursive(Scene* scene);

    std::string name_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool markedForDestroy_ = false;
    Transform transform_;
    GameObject* parent_ = nullptr;
    Scene* scene_ = nullptr;
    std::vector<std::unique_ptr<GameObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
};

template <class T>
T* Component::GetComponent() const {
    return gameObject_ ? gameObject_->GetComponent<T>() : nullptr;
}

}  // namespace eng
