#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace eng {
class Button;
class Image;
class Label;
}  // namespace eng

// One tab of a UITabs group: shows its page while selected and tints its face by state.
class UITabButton : public eng::Component {
public:
    eng::Weak<eng::GameObject> panel;
    eng::Color defaultColor = eng::Color::White();
    eng::Color selectedColor = eng::Color::White();
    eng::Color lockedColor{0.5f, 0.5f, 0.5f, 1};
    eng::Weak<eng::Button> button;
    eng::Weak<eng::Image> image;
    eng::Weak<eng::Label> label;
    bool selected = false;
    bool locked = false;

    void SetSelected(bool value);
    void SetLocked(bool value);
};
