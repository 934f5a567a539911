/*
 * Holds its toggles weakly and, when one turns on, turns the others off.
 */
#include "engine/ui/ToggleGroup.h"

#include <algorithm>

#include "engine/ui/Toggle.h"

namespace eng {

void ToggleGroup::Register(Toggle* t) {
    for (auto& w : toggles_)
        if (w.Get() == t) return;
    toggles_.emplace_back(t);
}

void ToggleGroup::Unregister(Toggle* t) {
    std::erase_if(toggles_, [t](const Weak<Toggle>& w) { return !w || w.Get() == t; });
}

void ToggleGroup::NotifyOn(Toggle* on) {
    // Iterates over a copy, because listeners run inside SetIsOn and may register or unregister
    // toggles.
    auto list = toggles_;
    for (auto& w : list)
        if (Toggle* t = w.Get(); t && t != on && t->isOn()) {
            // Turning the others off goes through the same notification as a click would.
            bool keep = allowSwitchOff;
            // Without this, Toggle::Set would refuse to switch off the toggle that ActiveToggle
            // still finds first.
            allowSwitchOff = true;
            t->SetIsOn(false);
            allowSwitchOff = keep;
        }
}

bool ToggleGroup::AnyOn() const {
    return ActiveToggle() != nullptr;
}

Toggle* ToggleGroup::ActiveToggle() const {
    for (auto& w : toggles_)
        if (Toggle* t = w.Get(); t && t->isOn()) return t;
    return nullptr;
}

}  // namespace eng
