/*
 * Runs one skill tree node, from its perk record to the purchase of a level. UpdateData attaches
 * the record, UpdateState decides from the save whether the node is revealed, and Buy charges the
 * price and raises the level. Bought levels are not cached but read from the save each time, while
 * the price is cached in CurrentPrice. The visibility flags are shared: the setters change them
 * and Apply turns them into visible images.
 */
#include "Prestige/PrestigeUpgradePanel.h"

#include <string>

#include "General/AudioManager.h"
#include "General/Helper.h"
#include "Localization/LocalizationManager.h"
#include "Perks/PerkData.h"
#include "Perks/PerkManager.h"
#include "Prestige/PrestigePanel.h"
#include "Save System/SaveData.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/SpriteAssets.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"

namespace {
constexpr const char* NIGHT_MARKET_ID = "Night Market";

void Show(eng::Graphic* g, bool shown) {
    if (g) g->gameObject()->SetActive(shown);
}
}  // namespace

void PrestigeUpgradePanel::Start() {
    if (subscribed_) return;
    subscribed_ = true;
    if (LocalizationManager* localization = LocalizationManager::Current()) {
        // The callback holds only a weak reference, so a locale change after the node is gone does
        // nothing. The refresh is needed because the maxed text is localized.
        eng::Weak<PrestigeUpgradePanel> self(this);
        subscriptions += localization->OnLocaleChanged.Subscribe([self] {
            if (PrestigeUpgradePanel* me = self.Get(); me && me->Data) me->UpdateCount();
        });
    }
}

// Keeps the bare pointer, so the record must outlive its use here. Null leaves the icon as it was
// and sets the price to 0.
void PrestigeUpgradePanel::UpdateData(const PerkData* data) {
    Data = data;
    if (eng::Image* i = icon.Get(); i && data) {
        i->sprite = eng::SpriteAssets::Find("Perks", data->id);
        if (!i->sprite) eng::Log::Error("Skill tree: no sprite for the perk " + data->id);
    }
    UpdateCount();
    UpdatePrice();
}

bool PrestigeUpgradePanel::HasIcon() const {
    // An icon image without its sprite would draw as a white square.
    eng::Image* i = icon.Get();
    return i && i->sprite;
}

int PrestigeUpgradePanel::BoughtCount() const {
    SaveData* save = SaveData::CurrentOrNull();
    return Data && save ? save->GetPrestigeUpgradeBuyCount(Data->id) : 0;
}

bool PrestigeUpgradePanel::IsMaxed() const {
    return Data && BoughtCount() >= Data->count;
}

void PrestigeUpgradePanel::UpdateState() {
    if (!Data) {
        SetHidden(true, false);
        return;
    }
    UpdateCount();
    UpdatePrice();
    bool shown = false;
    // Tested before the prerequisites, because a death node without any would otherwise always be
    // shown.
    if (IsDeathNode()) {
        PrestigePanel* panel = PrestigePanel::Current();
        shown =
            panel ? panel->IsUnlockedDeathPerk(*this) : PrestigePanel::DeathUnlockReached(deathPrestigeNum);
    } else if (unlockedAfter.empty()) {
        shown = true;
    } else {
        // One prerequisite with a single level is enough. Expired references are skipped, so a
        // node whose prerequisites are all gone stays hidden.
        for (const auto& weak : unlockedAfter)
            if (const PrestigeUpgradePanel* before = weak.Get(); before && before->BoughtCount() > 0)
                shown = true;
    }
    SetHidden(!shown, false);
}

// A lock is sticky here: passing `locked` false does not lift an earlier one, only
// SetLocked(false) does. A locked node therefore never gets the question mark from this call, even
// when UpdateState hides it again.
void PrestigeUpgradePanel::SetHidden(bool hidden, bool locked) {
    const bool alreadyLocked = locked_;
    locked_ = locked || alreadyLocked;
    questionMark_ = hidden && !locked && !alreadyLocked;
    hidden_ = hidden;
    countShown_ = !hidden && !IsDeathNode();
    Apply();
    Show(icon.Get(), !hidden && HasIcon());
    if (eng::Image* b = bg.Get()) b->color = hidden ? bgLockedColor : bgDefaultColor;
}

void PrestigeUpgradePanel::SetLocked(bool locked) {
    locked_ = locked;
    countShown_ = !locked && !IsDeathNode();
    Apply();
    Show(icon.Get(), !locked && HasIcon());
    if (eng::Image* b = bg.Get()) b->color = locked ? bgLockedColor : bgDefaultColor;
}

void PrestigeUpgradePanel::SetSelected(bool selected) {
    selected_ = selected;
    Show(outline.Get(), selected);
}

// goldOutline_ only records that the perk is maxed. Hiding or locking suppresses the image without
// clearing the flag, so it returns when the node is shown again.
void PrestigeUpgradePanel::Apply() {
    Show(lockImage.Get(), locked_);
    Show(questionMarkIcon.Get(), questionMark_);
    Show(goldOutline.Get(), goldOutline_ && !hidden_ && !locked_);
    Show(countLabel.Get(), countShown_);
    Show(outline.Get(), selected_);
}

void PrestigeUpgradePanel::UpdateCount() {
    eng::Label* label = countLabel.Get();
    if (IsMaxed()) {
        goldOutline_ = true;
        if (label) label->SetText(maxStringShort.GetLocalizedString());
    } else {
        goldOutline_ = false;
        if (label && Data) label->SetText(std::to_string(BoughtCount()) + "/" + std::to_string(Data->count));
    }
    Apply();
}

void PrestigeUpgradePanel::UpdatePrice() {
    // Only prices: a death node gets its level from opening the tree and from the respec, never from
    // here, so nothing is spent and nothing sounds without a press.
    CurrentPrice = Data ? Helper::GetPredictedValueInt(Data->price, Data->priceIncrease, BoughtCount()) : 0;
}

// Charges the stored CurrentPrice without recomputing it, so UpdatePrice must have run since the
// level last changed. A node already at its maximum returns silently, without the error sound.
void PrestigeUpgradePanel::Buy() {
    if (!Data) return;
    PrestigePanel* panel = PrestigePanel::Current();
    if (!panel || !panel->IsPrestige) return;
    SaveData* save = SaveData::CurrentOrNull();
    if (!save) return;
    const int bought = BoughtCount();
    if (bought >= Data->count) return;
    AudioManager* audio = AudioManager::Current();
    bool paid = false;
    if (Data->id == NIGHT_MARKET_ID) {
        paid = save->TrySubtractTokens(CurrentPrice);
    } else if (CurrentPrice <= save->prestigeCurrency) {
        save->prestigeCurrency -= CurrentPrice;
        save->totalPrestigeCurrencySpent += CurrentPrice;
        paid = true;
    }
    if (!paid) {
        if (audio) audio->PlaySound("error");
        OnCouldNotAfford.Invoke();
        return;
    }
    const int count = bought + 1;
    // Stored before the refreshes below, since UpdatePrice and UpdateCount read the level back
    // from the save. ActivatePerk receives the new total, so going from 1 to 2 passes 2.
    save->boughtPrestigeUpgrades.Set(Data->id, count);
    if (audio) audio->PlaySound("buy", 0.7f);
    if (PerkManager* perks = PerkManager::Current())
        perks->ActivatePerk(Data->type, count, Data);
    else
        eng::Log::Error("Skill tree: no perk manager to switch on " + Data->id);
    UpdatePrice();
    UpdateCount();
    // Fired last, so listeners see the new level and price. Nodes waiting on this one are not
    // revealed here; that takes an UpdateState call on each.
    OnBought.Invoke(this);
}
