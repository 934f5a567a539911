/*
 * Stores what a reward row shows and pushes it into whichever labels and images exist. The fields
 * are written first, so they hold the row's state even without drawn parts.
 */
#include "Tickets/Scripts/TicketRewardInfoGroup.h"

#include "Tickets/Scripts/TicketSprites.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"

void TicketRewardInfoGroup::UpdateData(const std::string& _icon, const std::string& _chance,
                                       const std::string& _value, int countNeeded, bool _isDisabled,
                                       bool _enableCountNeededLabel) {
    disabled = _isDisabled;
    countNeededVisible = _enableCountNeededLabel;
    countNeededText = std::to_string(countNeeded) + "<space=0.8>x";
    // A disabled row blanks its odds but still shows the value.
    chanceText = _isDisabled ? std::string() : _chance;
    valueText = _value;
    iconName = _icon;
    if (eng::GameObject* overlay = disabledOverlay.Get()) overlay->SetActive(disabled);
    if (eng::Label* l = countNeededLabel.Get()) {
        // The text is set even while the badge is hidden, so the label is current when it is
        // shown.
        l->gameObject()->SetActive(countNeededVisible);
        l->SetText(countNeededText);
    }
    if (eng::Label* l = chanceLabel.Get()) l->SetText(chanceText);
    if (eng::Label* l = valueLabel.Get()) l->SetText(valueText);
    if (eng::Image* img = icon.Get()) {
        img->sprite = TicketSprites::Find(iconName);
        // A missing icon shows as a plain tile rather than nothing.
        img->color = img->sprite ? eng::Color::White() : eng::Color::FromRGBA8(236, 200, 90);
    }
}
