/*
 * Keeps the tree of objects: creation, ownership, parenting, activity and lookup by path. Each
 * object is owned by its parent's child list or by its scene's root list, and reparenting moves
 * that ownership between lists. SetActive and SetParent recompute the cached activity of the
 * subtree, collect the objects whose state flipped, and hand those to the Engine to activate or
 * deactivate. Both are queued while the Engine is in an activation walk. Changes to the tree or to
 * activity also raise global counters that caches elsewhere compare against.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace eng {

GameObject::GameObject(std::string name, Scene* scene) : name_(std::move(name)), transform_(this), scene_(scene) {}

GameObject::~GameObject() {
    MarkDead();
    StructureChanged();
    // Children first, then our components: nothing points upwards after this.
    children_.clear();
    components_.clear();
}

GameObject* GameObject::Create(std::string name, GameObject* parent) {
    if (parent) {
        auto obj = std::unique_ptr<GameObject>(new GameObject(std::move(name), parent->scene_));
        GameObject* raw = obj.get();
        raw->parent_ = parent;
        // Copied from the parent so that components added under an inactive parent are not
        // activated on attach.
        raw->activeInHierarchy_ = parent->activeInHierarchy_;
        parent->children_.push_back(std::move(obj));
        StructureChanged();
        return raw;
    }
    // A root goes to the scene being built, else to the active scene, else to a new one made for
    // it.
    Engine& e = Engine::Get();
    Scene* scene = e.Scenes().BuildingScene();
    if (!scene) scene = e.Scenes().GetActiveScene();
    if (!scene) scene = &e.Scenes().CreateScene("Untitled");
    return CreateIn(*scene, std::move(name));
}

GameObject* GameObject::CreateIn(Scene& scene, std::string name) {
    auto obj = std::unique_ptr<GameObject>(new GameObject(std::move(name), &scene));
    GameObject* raw = obj.get();
    scene.roots_.push_back(std::move(obj));
    StructureChanged();
    return raw;
}

void GameObject::Destroy(GameObject* obj) {
    // Null is ignored, and without a running Engine the call does nothing.
    if (obj)
        if (auto* e = Engine::Instance()) e->MarkForDestroy(obj);
}

void GameObject::Destroy(Component* comp) {
    if (comp)
        if (auto* e = Engine::Instance()) e->MarkForDestroy(comp);
}

uint32_t GameObject::NextTypeId() {
    static uint32_t last = 0;
    // The first id is 1, because IsA reads 0 as a component that was never added to an object.
    return ++last;
}

void GameObject::AttachComponent(std::unique_ptr<Component> comp) {
    Component* raw = comp.get();
    raw->gameObject_ = this;
    components_.push_back(std::move(comp));
    StructureChanged();
    Engine& e = Engine::Get();
    e.OnComponentAttached(raw);
    // Objects of a scene being built wake up together once the build is done.
    if (e.Scenes().BuildingScene() && e.Scenes().BuildingScene() == scene_) return;
    if (activeInHierarchy_) e.ActivateComponents({raw});
}

// Appends only objects whose effective state flipped, parents before children. A child with
// activeSelf_ false under a parent being turned on stays inactive and is not listed.
void GameObject::RefreshActiveInHierarchy(bool parentActive, std::vector<GameObject*>& changed) {
    bool now = parentActive && activeSelf_;
    if (now != activeInHierarchy_) {
        activeInHierarchy_ = now;
        ActivityChanged();
        changed.push_back(this);
    }
    for (auto& ch : children_) ch->RefreshActiveInHierarchy(now, changed);
}

void GameObject::SetActive(bool value) {
    if (activeSelf_ == value) return;
    Engine& e = Engine::Get();
    if (e.InActivationWalk()) {
        // Held weakly because the object may be destroyed before the queued change runs.
        Weak<GameObject> self(this);
        e.QueueHierarchyChange(
            [self, value] {
                if (auto* g = self.Get()) g->SetActive(value);
            },
            "SetActive");
        return;
    }
    activeSelf_ = value;
    std::vector<GameObject*> changed;
    RefreshActiveInHierarchy(parent_ ? parent_->activeInHierarchy_ : true, changed);
    // Under an inactive ancestor only the object's own flag changes, so there is nothing to wake
    // or put to sleep.
    if (changed.empty()) return;
    if (e.Scenes().BuildingScene() && e.Scenes().BuildingScene() == scene_) return;
    if (value) {
        std::vector<Component*> comps;
        for (GameObject* g : changed)
            for (auto& c : g->components_) comps.push_back(c.get());
        e.ActivateComponents(comps);
    } else {
        e.DeactivateObjects(changed);
    }
}

void GameObject::SetSceneRecursive(Scene* scene) {
    scene_ = scene;
    for (auto& ch : children_) ch->SetSceneRecursive(scene);
}

void GameObject::SetParent(GameObject* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    // The climb starts at newParent itself, so parenting an object to itself is refused too.
    for (GameObject* p = newParent; p; p = p->parent_)
        if (p == this) {
            Log::Error("SetParent would make an object its own ancestor: " + name_);
            return;
        }
    Engine& e = Engine::Get();
    if (e.InActivationWalk()) {
        Weak<GameObject> self(this), np(newParent);
        // Tells a request to become a root (null parent) from a parent that died while the change
        // was queued, which drops the change.
        bool hadParent = newParent != nullptr;
        e.QueueHierarchyChange(
            [self, np, hadParent, worldPositionStays] {
                GameObject* g = self.Get();
                if (!g) return;
                if (hadParent && !np.Get()) return;
                g->SetParent(np.Get(), worldPositionStays);
            },
            "SetParent");
        return;
    }
    // Read before the move, while the old parent chain still defines the world pose.
    Vec3 worldPos = transform_.position();
    float worldRot = transform_.rotation();
    Vec2 worldScale = transform_.lossyScale();

    // Takes ownership before the slot is erased; erasing it while it still held the object would
    // destroy the whole subtree.
    std::unique_ptr<GameObject> owned;
    auto& from = parent_ ? parent_->children_ : scene_->roots_;
    for (auto it = from.begin(); it != from.end(); ++it)
        if (it->get() == this) {
            owned = std::move(*it);
            from.erase(it);
            break;
        }
    if (!owned) return;
    parent_ = newParent;
    StructureChanged();
    if (newParent) {
        if (newParent->scene_ != scene_) SetSceneRecursive(newParent->scene_);
        newParent->children_.push_back(std::move(owned));
    } else {
        scene_->roots_.push_back(std::move(owned));
    }
    if (worldPositionStays) {
        transform_.SetPosition(worldPos);
        transform_.SetRotation(worldRot);
        Vec2 ps = newParent ? newParent->transform_.lossyScale() : Vec2{1, 1};
        // World scale 6 under a parent scale of 2 gives local 3. A zero parent scale cannot be
        // divided by, so the world value is kept.
        transform_.localScale = {ps.x != 0 ? worldScale.x / ps.x : worldScale.x,
                                 ps.y != 0 ? worldScale.y / ps.y : worldScale.y};
    }
    std::vector<GameObject*> changed;
    RefreshActiveInHierarchy(parent_ ? parent_->activeInHierarchy_ : true, changed);
    if (changed.empty()) return;
    // This object's new state gives the direction for the whole list, since its descendants flip
    // only along with it.
    if (activeInHierarchy_) {
        std::vector<Component*> comps;
        for (GameObject* g : changed)
            for (auto& c : g->components_) comps.push_back(c.get());
        e.ActivateComponents(comps);
    } else {
        e.DeactivateObjects(changed);
    }
}

GameObject* GameObject::Find(const std::string& path) const {
    auto slash = path.find('/');
    std::string head = path.substr(0, slash);
    for (auto& ch : children_)
        if (ch->name_ == head) {
            if (slash == std::string::npos) return ch.get();
            // When siblings share a name, a failed search below one moves on to the next. "A/B"
            // looks for "B" under every child "A" until one is found.
            if (auto* r = ch->Find(path.substr(slash + 1))) return r;
        }
    return nullptr;
}

}  // namespace eng
