#pragma once
#include <string>

#include "engine/core/Component.h"

namespace eng {
class Image;
class Label;
}  // namespace eng

// One row of the ticket info panel: a symbol's icon, its odds and what it pays.
class TicketRewardInfoGroup : public eng::Component {
public:
    eng::Weak<eng::Image> icon;
    eng::Weak<eng::Label> chanceLabel;
    eng::Weak<eng::Label> valueLabel;
    eng::Weak<eng::GameObject> disabledOverlay;
    eng::Weak<eng::Label> countNeededLabel;

    // What the row shows (also pushed into the labels when they exist).
    std::string iconName;
    std::string chanceText;
    std::string valueText;
    std::string countNeededText;
    bool disabled = false;
    bool countNeededVisible = false;

    void UpdateData(const std::string& _icon, const std::string& _chance, const std::string& _value,
                    int countNeeded, bool _isDisabled, bool _enableCountNeededLabel);
};
