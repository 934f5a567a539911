/*
 * Shows one skin in the info panel and keeps its wording current. UpdateInfo stores a copy of the
 * skin, decides which parts are visible and then has RefreshTexts write them; a change of language
 * calls RefreshTexts alone, which works from that copy. UpdateButtonLabel can also be called by
 * itself after an equip or unequip.
 */
#include "Night Market/NightMarketInfoPanel.h"

#include "General/BigNumFormatter.h"
#include "Localization/LocalizationManager.h"
#include "Night Market/CosmeticManager.h"
#include "Save System/SaveData.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"

namespace {
void Shown(eng::Component* c, bool shown) {
    if (c) c->gameObject()->SetActive(shown);
}
}  // namespace

void NightMarketInfoPanel::UpdateInfo(const CosmeticData& cosmetic, std::shared_ptr<eng::Sprite> iconSprite) {
    currentData = cosmetic;
    const bool unlocked = CosmeticManager::IsUnlocked(cosmetic);
    const bool bought = CosmeticManager::IsBought(cosmetic.id);
    // A locked skin shows the description alone; an unlocked one shows title and button, with the
    // price until it is bought.
    Shown(titleLabel.Get(), unlocked);
    Shown(priceLabel.Get(), unlocked && !bought);
    Shown(button.Get(), unlocked);
    Shown(descriptionLabel.Get(), !unlocked);
    if (eng::Image* i = icon.Get()) {
        i->sprite = std::move(iconSprite);
        i->color = unlocked ? eng::Color::White() : eng::Color{0, 0, 0, 1};
    }
    RefreshTexts();
    // Asks again on the next UpdateInfo as long as registering has not succeeded, and after that
    // never adds a second listener.
    if (!listening_)
        listening_ = LocalizationManager::RefreshOnLocaleChange(*this, [this] { RefreshTexts(); });
}

void NightMarketInfoPanel::RefreshTexts() {
    const CosmeticData& cosmetic = currentData;
    // No skin has been shown yet, so there is nothing to write.
    if (cosmetic.id.empty()) return;
    if (CosmeticManager::IsUnlocked(cosmetic)) {
        if (eng::Label* l = titleLabel.Get()) l->SetText(LocalizationManager::GetName(cosmetic.id));
        if (eng::Label* l = priceLabel.Get()) {
            const SaveData* save = SaveData::HasSaveFileLoaded() ? SaveData::Current() : nullptr;
            // Without a loaded save the price counts as too dear.
            const bool affordable = save && save->GetTokens() >= cosmetic.Price();
            l->SetText(priceString.GetLocalizedString() + " <color=#" +
                       (affordable ? AFFORDABLE_COLOR : TOO_DEAR_COLOR) + ">" +
                       BigNumFormatter::ToFormattedString(cosmetic.Price(), false, 1));
        }
    } else if (eng::Label* l = descriptionLabel.Get()) {
        // The row's own text just tells whether a description exists; the wording shown comes from
        // the localization by id.
        l->SetText(cosmetic.unlockDescription.empty() ? "?"
                                                      : LocalizationManager::GetUnlockDescription(cosmetic.id));
    }
    UpdateButtonLabel();
}

void NightMarketInfoPanel::UpdateButtonLabel() {
    eng::Label* l = buttonLabel.Get();
    if (!l) return;
    // Bought is tested first, so a skin that is not owned offers buying whatever the worn state
    // says.
    if (!CosmeticManager::IsBought(currentData.id))
        l->SetText(buyButtonString.GetLocalizedString());
    else if (CosmeticManager::IsEquipped(currentData.id))
        l->SetText(unequipButtonString.GetLocalizedString());
    else
        l->SetText(equipButtonString.GetLocalizedString());
}

bool NightMarketInfoPanel::IsButtonShown() const {
    eng::Button* b = button.Get();
    // Looks at the button's own switch, the one UpdateInfo sets, and not at whether its parents
    // are active.
    return b && b->gameObject()->activeSelf();
}
