#pragma once
#include <vector>

#include "engine/core/Component.h"

namespace eng {

class Toggle;

// Keeps at most one of its toggles on (exactly one unless `allowSwitchOff`).
class ToggleGroup : public Component {
public:
    bool allowSwitchOff = false;

    void Register(Toggle* t);
    void Unregister(Toggle* t);
    // A toggle of the group turned on: the others go off.
    void NotifyOn(Toggle* t);
    bool AnyOn() const;
    Toggle* ActiveToggle() const;

private:
    std::vector<Weak<Toggle>> toggles_;
};

}  // namespace eng
