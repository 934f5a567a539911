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
        static const uint32_t typeId = NextTypeId();
        auto comp = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = comp.get();
        comp->typeId_ = typeId;
        comp->frameHooks_ = FrameHooksOf<T>();
        AttachComponent(std::move(comp));
        return raw;
    }

    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (IsA<T>(*c)) return Cast<T>(c.get());
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (IsA<T>(*c)) out.push_back(Cast<T>(c.get()));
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
            if (IsA<T>(*c)) out.push_back(Cast<T>(c.get()));
        for (auto& ch : children_) ch->GetComponentsInChildren<T>(out, includeInactive);
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const GameObject* g = this; g; g = g->parent_)
            if (auto* t = g->GetComponent<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Counts changes of structure anywhere: an object or a component added or gone, an object moved
    // to another parent or to another place among its siblings. What a component keeps about its parents (the rectangle above it, its canvas) and
    // what a canvas lists of its tree stay good while this number is unchanged.
    static uint64_t StructureVersion() { return structureVersion_; }
    static void StructureChanged() { ++structureVersion_; }
    // Counts changes of activity anywhere: an object becoming active or inactive in the hierarchy, a
    // component enabled or disabled. With the structure unchanged too, what a canvas found of its
    // visible graphics and how its layout was placed still hold.
    static uint64_t ActivityVersion() { return activityVersion_; }
    static void ActivityChanged() { ++activityVersion_; }

    // Whether a component is a T. A dynamic_cast compares type names one by one, and the UI and the
    // layout ask for components many times a frame, so the answer is kept per class of component,
    // in a table indexed by the small number each class gets when first added (main thread).
    template <class T>
    static bool IsA(const Component& c) {
        const uint32_t id = c.typeId_;
        if (id == 0) return dynamic_cast<const T*>(&c) != nullptr;  // never added to an object
        static std::vector<uint8_t> known;  // 0 not asked yet, 1 a T, 2 not a T
        if (id >= known.size()) known.resize(id + 1, 0);
        uint8_t& answer = known[id];
        if (answer == 0) answer = dynamic_cast<const T*>(&c) != nullptr ? 1 : 2;
        return answer == 1;
    }
    // The component as a T, once IsA said it is one: a plain downcast for component classes, a
    // dynamic_cast only for the interfaces a component may also implement (event handlers).
    template <class T>
    static T* Cast(Component* c) {
        if constexpr (std::is_base_of_v<Component, T>)
            return static_cast<T*>(c);
        else
            return dynamic_cast<T*>(c);
    }
    template <class T>
    static const T* Cast(const Component* c) {
        return Cast<T>(const_cast<Component*>(c));
    }
    // The component as a T, or null: dynamic_cast's answer at the cost of a table look-up.
    template <class T>
    static T* As(Component* c) {
        return c && IsA<T>(*c) ? Cast<T>(c) : nullptr;
    }
    // Whether T has a hook of its own (or of a base between it and Component). A hook T's members
    // cannot name from here (declared private, or overloaded) counts as its own.
    template <class T>
    static constexpr uint8_t FrameHooksOf() {
        uint8_t hooks = 0;
        if constexpr (requires { &T::Update; }) {
            if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) hooks |= Component::HOOK_UPDATE;
        } else {
            hooks |= Component::HOOK_UPDATE;
        }
        if constexpr (requires { &T::LateUpdate; }) {
            if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>)
                hooks |= Component::HOOK_LATE_UPDATE;
        } else {
            hooks |= Component::HOOK_LATE_UPDATE;
        }
        return hooks;
    }

private:
    friend class Engine;
    friend class Scene;
    friend class Transform;
    friend class SceneManager;
    GameObject(std::string name, Scene* scene);
    void AttachComponent(std::unique_ptr<Component> comp);
    static uint32_t NextTypeId();
    void RefreshActiveInHierarchy(bool parentActive, std::vector<GameObject*>& changed);
    void SetSceneRecursive(Scene* scene);

    static inline uint64_t structureVersion_ = 1;
    static inline uint64_t activityVersion_ = 1;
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
