#pragma once
#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"

namespace eng {

class ToggleGroup;

// An on/off switch. `graphic` (the check mark) shows while on. In a group, a click on the toggle
// that is on does nothing unless the group allows all off.
class Toggle : public Selectable, public IPointerClickHandler {
public:
    Weak<Graphic> graphic;
    Event<bool> onValueChanged;

    bool isOn() const { return isOn_; }
    void SetIsOn(bool value);
    void SetIsOnWithoutNotify(bool value);
    void SetGroup(ToggleGroup* group);
    ToggleGroup* group() const { return group_.Get(); }

    void OnPointerClick(PointerEventData& e) override;
    void OnEnable() override;
    void OnDestroy() override;

private:
    void Set(bool value, bool notify);
    void ShowGraphic();
    bool isOn_ = false;
    Weak<ToggleGroup> group_;
};

}  // namespace eng
