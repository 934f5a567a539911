#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace eng {
class Button;
class GameObject;
}  // namespace eng

// Gives a plain UI button its click sound. Buttons with sounds of their own (the push buttons with
// press and release sounds, the hold-to-confirm buttons, and the buttons whose owner answers a press
// with its own sound: shop rows, skill-tree nodes, the trash can's and the fan's buttons) are left
// alone.
class ButtonAudio : public eng::Component {
public:
    static constexpr const char* CLICK_SOUND = "buttonClick";

    eng::Weak<eng::Button> button;
    float volume = 1.0f;

    void Start() override;

    // The one place buttons get their sound: a ButtonAudio on every plain button under `root`,
    // inactive ones included. Run by the scene builders once a scene is built; a button that has
    // one already keeps it.
    static void AddToButtons(eng::GameObject* root);
    // Whether a button object makes its own sounds (and so gets no click).
    static bool HasOwnSounds(const eng::GameObject& buttonObject);
};
