#pragma once
#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"

namespace eng {

// A push button: onClick fires for a press and release over it while interactable.
class Button : public Selectable, public IPointerClickHandler {
public:
    Event<> onClick;

    void OnPointerClick(PointerEventData& e) override;
    // Clicks it from code (keyboard shortcuts, tests), when interactable.
    void Press();
};

}  // namespace eng
