#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Routine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneSingleton.h"

namespace eng {
class Material;
class ScreenEffect;
}  // namespace eng

// Changes scenes behind a full-screen wipe and quits the game behind it. The wipe is driven by two
// material properties: "_Progress" (0 = clear, progressMaxValue = covered) and "_InvertDirection"
// (0 while covering, 1 while uncovering).
class SceneTransitionManager : public eng::SceneSingleton<SceneTransitionManager> {
public:
    static constexpr const char* PROGRESS = "_Progress";
    static constexpr const char* INVERT_DIRECTION = "_InvertDirection";

    // The full-screen wipe; drawn over the world and the interface.
    eng::Weak<eng::ScreenEffect> image;
    float duration = 1.0f;
    float progressMaxValue = 0.1f;
    float mobileScale = 1.25f;
    std::shared_ptr<eng::Material> materialInstance;
    bool loadedScene = false;
    float imageScale = 1.0f;

    void Awake() override;
    void Start() override;

    void LoadScene(const std::string& sceneName, eng::LoadSceneMode mode = eng::LoadSceneMode::Single);
    void QuitGame();
    void Show(std::function<void()> callback = nullptr);
    void Hide(std::function<void()> callback = nullptr);

    // The material the wipe draws with (the private copy once the first frame has run).
    eng::Material& Material() const;

    static eng::Routine DoShow(eng::Weak<SceneTransitionManager> self, std::function<void()> callback);
    static eng::Routine DoHide(eng::Weak<SceneTransitionManager> self, std::function<void()> callback);

private:
    static void FadeOutMusic(float seconds);
};
