/*
 * Holds one quantity choice; a click is only announced, and the listener decides which button is
 * selected and reports that back through SetSelected.
 */
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace eng {
class Button;
class Image;
}  // namespace eng

// One quantity button of the multi-buy selector.
class MultiBuyButton : public eng::Component {
public:
    eng::Weak<eng::Button> button;
    int buyCount = 1;
    eng::Weak<eng::Image> bgImage;
    eng::Color selectedColor{0.98f, 0.78f, 0.26f, 1};
    eng::Color notSelectedColor{0.35f, 0.35f, 0.38f, 1};
    // Carries the clicked button, so one handler can serve the whole row.
    eng::Event<MultiBuyButton*> OnButtonClicked;

    int BuyCount() const { return buyCount; }
    void SetSelected(bool selected);
    bool IsSelected() const { return selected_; }

    void Start() override;

private:
    bool selected_ = false;
};
