/*
 * Draws one shop entry from its cosmetic row. UpdateData stores the row and UpdateState derives
 * the look from the current unlocked, bought and equipped state, so it must be called again after
 * any of these change; selection is separate and touches the outline alone.
 */
#include "Night Market/NightMarketPanel.h"

#include "General/StaticData.h"
#include "Night Market/CosmeticManager.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"

bool NightMarketPanel::Bought() const {
    return CosmeticManager::IsBought(Data.id);
}

bool NightMarketPanel::Equipped() const {
    return CosmeticManager::IsEquipped(Data.id);
}

void NightMarketPanel::UpdateData(const CosmeticData& row) {
    Data = row;
    UpdateState();
}

void NightMarketPanel::UpdateState() {
    const bool unlocked = CosmeticManager::IsUnlocked(Data);
    if (eng::Image* i = icon.Get()) {
        // A picture once found is kept; while it is missing, each call tries the registry again.
        if (!i->sprite)
            if (StaticData* registry = StaticData::Current()) i->sprite = registry->SpriteAsset(Data.id);
        i->color = unlocked ? eng::Color::White() : eng::Color{0, 0, 0, 1};
    }
    if (eng::Image* b = bg.Get()) b->color = unlocked ? eng::Color::White() : notUnlockedColor;
    if (eng::Image* marker = equippedIcon.Get()) {
        const bool bought = Bought();
        marker->gameObject()->SetActive(bought);
        // The picture matters only while the marker is visible, so it is left alone for skins not
        // bought.
        if (bought) marker->sprite = Equipped() ? equippedSprite : unequippedSprite;
    }
}

void NightMarketPanel::SetSelected(bool selected) {
    if (eng::Image* o = outline.Get()) o->gameObject()->SetActive(selected);
}
