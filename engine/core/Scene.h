#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/GameObject.h"

namespace eng {

enum class LoadSceneMode { Single, Additive };

class Scene {
public:
    explicit Scene(std::string name, int handle) : name_(std::move(name)), handle_(handle) {}
    ~Scene();
    const std::string& name() const { return name_; }
    int handle() const { return handle_; }
    bool isLoaded() const { return loaded_; }
    const std::vector<std::unique_ptr<GameObject>>& roots() const { return roots_; }
    std::vector<GameObject*> GetRootGameObjects() const;
    // Finds a root by name, or a descendant by path "Root/Child".
    GameObject* Find(const std::string& path) const;

private:
    friend class GameObject;
    friend class SceneManager;
    friend class Engine;
    friend class Transform;
    std::string name_;
    int handle_;
    bool loaded_ = false;
    std::vector<std::unique_ptr<GameObject>> roots_;
};

using SceneBuilder = std::function<void(Scene&)>;
using TemplateBuilder = std::function<GameObject*(GameObject* parent)>;

// Scenes by name: builders registered once, loads queued to the end of the frame.
class SceneManager {
public:
    void Register(const std::string& name, SceneBuilder builder);
    bool HasBuilder(const std::string& name) const;

    // Queues a load; it completes at the end of the current frame (or at once outside a frame).
    void LoadScene(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
    // Queues an unload of the named loaded scene.
    void UnloadScene(const std::string& name);
    Scene* GetActiveScene() const { return active_; }
    Scene* GetSceneByName(const std::string& name) const;
    // Loaded scenes in load order; the keep-alive scene is last.
    std::vector<Scene*> LoadedScenes() const;
    int SceneCount() const { return static_cast<int>(scenes_.size()); }
    Scene& KeepAliveScene() { return *keepAlive_; }
    // Moves a root object (or the root of this object) into the keep-alive scene.
    void KeepAlive(GameObject* obj);
    bool HasPendingLoads() const { return !pending_.empty(); }
    // Makes an empty scene and makes it active (tests, tools).
    Scene& CreateScene(const std::string& name);

    // Raised after a scene has been built and its Awake/OnEnable calls have run.
    Event<Scene&, LoadSceneMode> sceneLoaded;
    Event<Scene&> sceneUnloaded;

    // Templates: named builders instantiated under a parent (or as a root of the active scene).
    void RegisterTemplate(const std::string& name, TemplateBuilder builder);
    bool HasTemplate(const std::string& name) const;
    GameObject* Instantiate(const std::string& name, GameObject* parent = nullptr);
    std::vector<std::string> TemplateNames() const;

    // Engine only.
    SceneManager();
    ~SceneManager();
    void ProcessPending();
    void DestroyAll();
    Scene* BuildingScene() const { return building_; }

private:
    struct Pending {
        enum Kind { Load, Unload } kind;
        std::string name;
        LoadSceneMode mode;
    };
    void DoLoad(const std::string& name, LoadSceneMode mode);
    void DoUnload(Scene* scene);
    std::vector<std::pair<std::string, SceneBuilder>> builders_;
    std::vector<std::pair<std::string, TemplateBuilder>> templates_;
    std::vector<std::unique_ptr<Scene>> scenes_;
    std::unique_ptr<Scene> keepAlive_;
    Scene* active_ = nullptr;
    Scene* building_ = nullptr;
    std::vector<Pending> pending_;
    int nextHandle_ = 1;
    bool processing_ = false;
};

}  // namespace eng
