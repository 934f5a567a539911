#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/tween/Ease.h"

namespace eng {
class Button;
class GameObject;
}  // namespace eng

// Shown when the cloud copy of the save has replaced the local file: the game still runs on the
// older document, so the one button reloads the game scene, which then loads the file.
class SaveConflictPopup : public eng::Component {
public:
    // Its canvas: over the table, the menus and the popups, under the scene wipe (10000).
    static constexpr int CANVAS_SORTING_ORDER = 5000;

    eng::Weak<eng::GameObject> panel;
    eng::Weak<eng::GameObject> inputblocker;  // full screen, keeps the pointer off everything behind
    eng::Weak<eng::Button> button;
    float scaleInDuration = 0.4f;
    eng::Ease scaleInEase = eng::Ease::OutBack;
    float scaleOutDuration = 0.4f;               // designer field; nothing uses it
    eng::Ease scaleOutEase = eng::Ease::InSine;  // designer field; nothing uses it
    eng::Vec2 startingScale{1, 1};

    void Awake() override;
    void Show();
    void OnButtonPress();
    bool IsShown() const;

    // The popup under `parent` (a canvas): blocker, panel with the cloud icon, title, text and the
    // reload button; hidden until the save manager reports a replaced save.
    static SaveConflictPopup* Create(eng::GameObject* parent);
};
