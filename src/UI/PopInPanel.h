#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/tween/Ease.h"

#include <string>

namespace eng {
class Button;
class CanvasScaler;
class GameObject;
class Image;
class Label;
class RectTransform;
class ScrollRect;
}  // namespace eng

// The full-screen collection screens (badges, the night market) come and go the same way: the panel
// flies in from an off-screen spot over a darkened backdrop and back out again, a quick second press
// on the selected entry acts on it, and the token count bounces when it changes. This is that part,
// written once; the screens keep their entries and info panels.
class PopInPanel : public eng::Component {
public:
    eng::Weak<eng::RectTransform> panel;
    eng::Weak<eng::Image> blackscreen;
    float blackscreenAlpha = 0.88f;
    eng::Weak<eng::Label> tokensLabel;
    eng::Weak<eng::GameObject> tokensGroup;
    float tokensBounceScale = 0.2f;
    float tokensBounceDuration = 0.4f;
    eng::Weak<eng::RectTransform> outsideScreenPos;
    float flyInDuration = 0.7f;
    eng::Ease flyInEase = eng::Ease::OutBack;
    float flyOutDuration = 0.4f;
    eng::Ease flyOutEase = eng::Ease::InSine;
    eng::Vec2 startPos{};
    // Real time since start-up of the last single press on an entry.
    float lastPanelPress = -1000;
    // Kept fitting the whole screen on every aspect (wider screens match the height, narrower ones
    // the width), so no entry or button is ever cut off.
    eng::Weak<eng::CanvasScaler> canvasScaler;

    // What Create builds for a screen to fill in.
    struct Parts {
        PopInPanel* popIn = nullptr;
        eng::GameObject* root = nullptr;         // the canvas; the screen's own component goes here
        eng::GameObject* panel = nullptr;        // what flies in
        eng::ScrollRect* scroll = nullptr;       // the entries' scrolling grid
        eng::GameObject* gridContent = nullptr;  // entries go under this
        eng::GameObject* infoArea = nullptr;     // the info panel's frame, right of the grid
        eng::Button* backButton = nullptr;
    };
    // A collection screen on a canvas of its own: backdrop, the off-screen spot, the framed panel
    // with its title (a text key), token count, back button, a scrolling grid of `cellSize` entries
    // and the frame of the info panel.
    static Parts Create(const std::string& name, const char* titleKey, int canvasOrder, eng::Vec2 cellSize);

    // First frame: the designed spot is remembered, the panel parked outside and switched off. Safe to
    // call again (only the first call counts).
    void Initialise();
    void Show();
    void Hide();
    // The panel object is switched on (also while it flies out).
    bool IsActive() const;

    // The rounded token balance of the loaded save in the big-number form; with `bounce` the group
    // is punched in scale.
    void UpdateTokensLabel(bool bounce);
    // A press on the entry that is already selected, within the player's double-press time of the last
    // single press (real time).
    bool IsDoublePress(bool onSelectedEntry) const;
    // A single press: the double-press time starts again.
    void NoteSinglePress();

    // The moves themselves, shared with the skill tree screen. The panel is switched on and flies to
    // `to`.
    static void FlyIn(eng::RectTransform* panel, eng::Vec2 to, float duration, eng::Ease ease);
    // The backdrop is switched on, takes the presses and darkens to `alpha` (at once with no duration).
    static void Darken(eng::Image* blackscreen, float alpha, float duration);
    // The backdrop fades out and lets presses through; the panel flies to `to` and is switched off there.
    static void FlyOut(eng::RectTransform* panel, eng::Image* blackscreen, eng::Vec2 to, float duration,
                       eng::Ease ease);

    void Start() override { Initialise(); }
    void Update() override;

private:
    bool initialised_ = false;
    eng::Vec2 outsidePos_{};
};
