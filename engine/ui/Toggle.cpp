/*
 * Holds an on/off state, mirrors it in the check graphic and settles it with an optional group.
 * Clicks and both setters meet in Set, which stores and shows the state before telling the group
 * or listeners.
 */
#include "engine/ui/Toggle.h"

#include "engine/ui/Graphic.h"
#include "engine/ui/ToggleGroup.h"

namespace eng {

void Toggle::OnEnable() {
    Selectable::OnEnable();
    ShowGraphic();
}

void Toggle::OnDestroy() {
    if (auto* g = group_.Get()) g->Unregister(this);
}

void Toggle::SetGroup(ToggleGroup* group) {
    if (auto* old = group_.Get()) old->Unregister(this);
    group_ = Weak<ToggleGroup>(group);
    if (group) {
        group->Register(this);
        if (isOn_) group->NotifyOn(this);
    }
}

void Toggle::SetIsOn(bool value) {
    Set(value, true);
}
void Toggle::SetIsOnWithoutNotify(bool value) {
    Set(value, false);
}

void Toggle::Set(bool value, bool notify) {
    if (value == isOn_) return;
    ToggleGroup* g = group_.Get();
    // In a group the one that is on stays on until another takes over.
    if (!value && g && !g->allowSwitchOff && g->ActiveToggle() == this) return;
    isOn_ = value;
    ShowGraphic();
    // The group switches the others off here, so their events come before this toggle's own, and
    // come even when this one changes without notifying.
    if (value && g) g->NotifyOn(this);
    if (notify) onValueChanged.Invoke(isOn_);
}

void Toggle::ShowGraphic() {
    if (Graphic* g = graphic.Get()) g->SetEnabled(isOn_);
}

void Toggle::OnPointerClick(PointerEventData&) {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    SetIsOn(!isOn_);
}

}  // namespace eng
