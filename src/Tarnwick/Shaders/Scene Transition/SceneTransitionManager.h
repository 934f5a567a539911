#pragma once
#include <functional>
#include <string>
#include <unordered_map>

#include "engine/core/Routine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneSingleton.h"

// Changes scenes behind a full-screen wipe and quits the game behind it. The wipe is driven by two
// material properties: "_Progress" (0 = clear, progressMaxValue = covered) and "_InvertDirection"
// (0 while covering, 1 while uncovering).
class SceneTransitionManager : public eng::SceneSingleton<SceneTransitionManager> {
public:
    static constexpr const char* PROGRESS = "_Progress";
    static constexpr const char* INVERT_DIRECTION = "_InvertDirection";

    // The wipe's material: named float properties read by the wipe effect.
    struct WipeMaterial {
        std::unordered_map<std::string, float> floats;
        void SetFloat(const std::string& name, float v) { floats[name] = v; }
        float GetFloat(const std::string& name) const {
            auto it = floats.find(name);
            return it == floats.end() ? 0.0f : it->second;
        }
    };

    float duration = 1.0f;
    float progressMaxValue = 0.1f;
    float mobileScale = 1.25f;
    // The shared material the image starts with (covered, so the first frame shows the uncover).
    WipeMaterial sharedMaterial;
    WipeMaterial materialInstance;
    float imageScale = 1.0f;
    bool loadedScene = false;
    // Fades the music out over the given seconds (bound to the music service when it is present).
    std::function<void(float)> fadeOutMusic;

    SceneTransitionManager();
    void Start() override;
    void OnDestroy() override;

    void LoadScene(const std::string& sceneName, eng::LoadSceneMode mode = eng::LoadSceneMode::Single);
    void QuitGame();
    void Show(std::function<void()> callback = nullptr);
    void Hide(std::function<void()> callback = nullptr);

    const WipeMaterial& Material() const { return materialInstance; }

    static eng::Routine DoShow(eng::Weak<SceneTransitionManager> self, std::function<void()> callback);
    static eng::Routine DoHide(eng::Weak<SceneTransitionManager> self, std::function<void()> callback);

private:
    void Draw();
    eng::Subscription renderHook_;
};
