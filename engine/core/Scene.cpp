/*
 * Owns the scenes and turns load and unload requests into builds and teardowns. Requests only join
 * pending_; ProcessPending drains them in order, at once outside a frame or otherwise when it is
 * next called. A load runs the registered builder on an empty scene, gathers the components of the
 * finished tree, activates them together and then raises sceneLoaded. active_ and building_ are
 * plain pointers to scenes owned by scenes_, while keepAlive_ stands apart, so Single loads leave
 * its objects alone.
 */
#include "engine/core/Scene.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace eng {

Scene::~Scene() = default;

std::vector<GameObject*> Scene::GetRootGameObjects() const {
    std::vector<GameObject*> out;
    for (auto& r : roots_) out.push_back(r.get());
    return out;
}

GameObject* Scene::Find(const std::string& path) const {
    auto slash = path.find('/');
    // Without a slash this takes the whole path. "UI/Panel/Button" gives head "UI" and passes
    // "Panel/Button" on; if that root lacks it, the search goes on to later roots of the same
    // name.
    std::string head = path.substr(0, slash);
    for (auto& r : roots_)
        if (r->name() == head) {
            if (slash == std::string::npos) return r.get();
            if (auto* g = r->Find(path.substr(slash + 1))) return g;
        }
    return nullptr;
}

SceneManager::SceneManager() : keepAlive_(std::make_unique<Scene>("DontDestroyOnLoad", 0)) { keepAlive_->loaded_ = true; }

SceneManager::~SceneManager() = default;

void SceneManager::Register(const std::string& name, SceneBuilder builder) {
    for (auto& [n, b] : builders_)
        if (n == name) {
            b = std::move(builder);
            return;
        }
    builders_.emplace_back(name, std::move(builder));
}

bool SceneManager::HasBuilder(const std::string& name) const {
    return std::any_of(builders_.begin(), builders_.end(), [&](auto& p) { return p.first == name; });
}

void SceneManager::LoadScene(const std::string& name, LoadSceneMode mode) {
    pending_.push_back({Pending::Load, name, mode});
    Engine* e = Engine::Instance();
    // Inside a frame, during a build or without an engine the request just stays queued, so a
    // builder never has scenes unloaded under it by its own call.
    if (e && !e->InFrame() && !building_) ProcessPending();
}

void SceneManager::UnloadScene(const std::string& name) {
    pending_.push_back({Pending::Unload, name, LoadSceneMode::Additive});
    Engine* e = Engine::Instance();
    if (e && !e->InFrame() && !building_) ProcessPending();
}

Scene* SceneManager::GetSceneByName(const std::string& name) const {
    // Additive loads can give two scenes one name; the oldest wins. The keep-alive scene is not
    // searched, so it cannot be unloaded by name.
    for (auto& s : scenes_)
        if (s->name() == name) return s.get();
    return nullptr;
}

std::vector<Scene*> SceneManager::LoadedScenes() const {
    std::vector<Scene*> out;
    for (auto& s : scenes_) out.push_back(s.get());
    out.push_back(keepAlive_.get());
    return out;
}

Scene& SceneManager::CreateScene(const std::string& name) {
    scenes_.push_back(std::make_unique<Scene>(name, nextHandle_++));
    scenes_.back()->loaded_ = true;
    active_ = scenes_.back().get();
    return *active_;
}

void SceneManager::KeepAlive(GameObject* obj) {
    if (!obj) return;
    while (obj->parent()) obj = obj->parent();
    Scene* from = obj->scene();
    if (!from || from == keepAlive_.get()) return;
    auto& roots = from->roots_;
    for (auto it = roots.begin(); it != roots.end(); ++it)
        if (it->get() == obj) {
            // Ownership leaves the vector before the erase, which would otherwise destroy the
            // object.
            auto owned = std::move(*it);
            roots.erase(it);
            owned->SetSceneRecursive(keepAlive_.get());
            keepAlive_->roots_.push_back(std::move(owned));
            return;
        }
}

void SceneManager::ProcessPending() {
    if (processing_) return;  // a load requested while loading runs after the current one
    processing_ = true;
    while (!pending_.empty()) {
        // A copy, since the entry is erased next and the work below may append to pending_. Such
        // additions are handled by this same loop.
        Pending p = pending_.front();
        pending_.erase(pending_.begin());
        if (p.kind == Pending::Load) {
            DoLoad(p.name, p.mode);
        } else if (Scene* s = GetSceneByName(p.name)) {
            DoUnload(s);
        } else {
            Log::Warning("Cannot unload scene that is not loaded: " + p.name);
        }
    }
    processing_ = false;
}

void SceneManager::DoUnload(Scene* scene) {
    Engine& e = Engine::Get();
    // Roots last to first, so later objects go before the ones they may depend on.
    while (!scene->roots_.empty()) e.DestroyObjectNow(scene->roots_.back().get());
    scene->loaded_ = false;
    // Listeners get a scene with no roots left, but it is still alive and still found by name.
    sceneUnloaded.Invoke(*scene);
    auto it = std::find_if(scenes_.begin(), scenes_.end(), [&](auto& s) { return s.get() == scene; });
    // Keeps the scene alive until this method returns, after active_ has moved to the oldest
    // remaining scene or null.
    std::unique_ptr<Scene> owned;
    if (it != scenes_.end()) {
        owned = std::move(*it);
        scenes_.erase(it);
    }
    if (active_ == scene) active_ = scenes_.empty() ? nullptr : scenes_.front().get();
}

void SceneManager::DoLoad(const std::string& name, LoadSceneMode mode) {
    auto bit = std::find_if(builders_.begin(), builders_.end(), [&](auto& p) { return p.first == name; });
    // Checked before the Single unload, so an unknown name leaves the current scenes as they are.
    if (bit == builders_.end()) {
        Log::Error("Could not load scene \"" + name + "\": no such scene");
        return;
    }
    if (mode == LoadSceneMode::Single) {
        while (!scenes_.empty()) DoUnload(scenes_.back().get());
    }
    scenes_.push_back(std::make_unique<Scene>(name, nextHandle_++));
    // Stays valid when scenes_ grows, because the vector moves the unique_ptrs and not the scenes.
    Scene* scene = scenes_.back().get();
    if (mode == LoadSceneMode::Single || !active_) active_ = scene;

    // Build everything first, then wake it in execution order.
    Scene* previousBuilding = building_;
    building_ = scene;
    // Runs a copy: a builder that calls Register could replace or relocate the stored function
    // while it is executing.
    SceneBuilder builder = bit->second;
    builder(*scene);
    building_ = previousBuilding;
    scene->loaded_ = true;

    std::vector<Component*> comps;
    std::vector<GameObject*> stack;
    // Pushed in reverse so the stack pops in hierarchy order. Roots A (child A1) and B are pushed
    // as B, A and visited as A, A1, B.
    for (auto it = scene->roots_.rbegin(); it != scene->roots_.rend(); ++it) stack.push_back(it->get());
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        for (auto& c : g->components_) comps.push_back(c.get());
        for (auto it = g->children_.rbegin(); it != g->children_.rend(); ++it) stack.push_back(it->get());
    }
    // Stable, so equal orders keep hierarchy order: A 0, A1 -10, B 0 becomes A1, A, B.
    std::stable_sort(comps.begin(), comps.end(), [](Component* a, Component* b) {
        return a->ExecutionOrder() < b->ExecutionOrder();
    });
    Engine::Get().ActivateComponents(comps);
    sceneLoaded.Invoke(*scene, mode);
}

void SceneManager::DestroyAll() {
    // Drops requests queued so far, so a later ProcessPending cannot bring their scenes back.
    // Keep-alive roots go last, and the keep-alive scene itself remains.
    pending_.clear();
    while (!scenes_.empty()) DoUnload(scenes_.back().get());
    Engine& e = Engine::Get();
    while (!keepAlive_->roots_.empty()) e.DestroyObjectNow(keepAlive_->roots_.back().get());
}

void SceneManager::RegisterTemplate(const std::string& name, TemplateBuilder builder) {
    for (auto& [n, b] : templates_)
        if (n == name) {
            b = std::move(builder);
            return;
        }
    templates_.emplace_back(name, std::move(builder));
}

bool SceneManager::HasTemplate(const std::string& name) const {
    return std::any_of(templates_.begin(), templates_.end(), [&](auto& p) { return p.first == name; });
}

std::vector<std::string> SceneManager::TemplateNames() const {
    std::vector<std::string> out;
    for (auto& [n, b] : templates_) out.push_back(n);
    return out;
}

GameObject* SceneManager::Instantiate(const std::string& name, GameObject* parent) {
    auto it = std::find_if(templates_.begin(), templates_.end(), [&](auto& p) { return p.first == name; });
    if (it == templates_.end()) {
        Log::Error("Could not find template: " + name);
        return nullptr;
    }
    // Runs at once, even in the middle of a frame. A null parent is passed on as it is, and the
    // builder's result is returned unchecked.
    return it->second(parent);
}

}  // namespace eng
