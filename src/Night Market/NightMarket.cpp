/*
 * Runs the token shop from one entry per row of the cosmetic table. EnsureInitialised builds the
 * entries and wires the buttons once; after that a press on an entry selects it and fills the info
 * panel, and the info panel's button buys, equips or unequips the selection. Bought skins and
 * tokens live in the save document, while wearing goes through CosmeticManager, so each action
 * ends by refreshing the labels and markers from that state.
 */
#include "Night Market/NightMarket.h"

#include <algorithm>
#include <set>

#include "Achievements/AchievementManager.h"
#include "General/AudioManager.h"
#include "General/StaticData.h"
#include "Night Market/CosmeticManager.h"
#include "Night Market/NightMarketInfoPanel.h"
#include "Night Market/NightMarketPanel.h"
#include "Save System/SaveData.h"
#include "Save System/SaveManager.h"
#include "UI/ButtonProgressBar.h"
#include "UI/PopInPanel.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"

namespace {
constexpr float CLICK_VOLUME = 0.7f;
constexpr float BUY_VOLUME = 0.7f;

// Null until a save file is loaded; callers treat that as nothing to buy, refund or check.
SaveData* Document() {
    return SaveData::HasSaveFileLoaded() ? SaveData::Current() : nullptr;
}

void Play(const char* id, float volume) {
    if (AudioManager* audio = AudioManager::Current()) audio->PlaySound(id, volume);
}

// Hooks a button to an action on the market and skips a missing button. The subscription is kept
// with the owner, and the weak reference makes a late click harmless once the market is gone.
template <class F>
void OnClick(NightMarket* owner, eng::Button* button, F action) {
    if (!button) return;
    eng::Weak<NightMarket> self(owner);
    owner->subscriptions += button->onClick.Subscribe([self, action] {
        if (NightMarket* me = self.Get()) action(*me);
    });
}
}  // namespace

bool NightMarket::IsActive() {
    NightMarket* m = Current();
    return m && m->PanelActive();
}

bool NightMarket::PanelActive() const {
    PopInPanel* p = popIn.Get();
    return p && p->IsActive();
}

void NightMarket::Start() {
    EnsureInitialised();
}

void NightMarket::EnsureInitialised() {
    // Start and Show both come here, whichever runs first. The flag is set before the work, so a
    // second call cannot add the entries or subscriptions twice.
    if (initialised_) return;
    initialised_ = true;
    if (PopInPanel* p = popIn.Get()) p->Initialise();
    nightMarketPanels.clear();
    StaticData* registry = StaticData::Current();
    eng::GameObject* parent = NightMarketPanelParent.Get();
    // Without one of these the list stays empty, but the buttons below are still wired, so the
    // screen can be opened and closed.
    if (!registry || !parent || !NightMarketPanelPrefab) {
        eng::Log::Error("Night market: no cosmetic table, entry parent or entry template; no entries");
    } else {
        for (const auto& [id, row] : registry->cosmeticData) {
            NightMarketPanel* entry = NightMarketPanelPrefab(parent);
            if (!entry) continue;
            entry->gameObject()->SetName("Cosmetic " + id);
            entry->UpdateData(row);
            entry->SetSelected(false);
            // The click handler outlives this loop turn, so it holds both the market and the entry
            // weakly; a vanished entry arrives as null, which OnPanelPressed ignores.
            eng::Weak<NightMarket> self(this);
            eng::Weak<NightMarketPanel> weak(entry);
            if (eng::Button* b = entry->button.Get())
                subscriptions += b->onClick.Subscribe([self, weak] {
                    if (NightMarket* me = self.Get()) me->OnPanelPressed(weak.Get());
                });
            nightMarketPanels.emplace_back(entry);
        }
    }
    OnClick(this, openPanelButton.Get(), [](NightMarket& me) { me.Show(); });
    OnClick(this, backButton.Get(), [](NightMarket& me) { me.Hide(); });
    if (NightMarketInfoPanel* info = infoPanel.Get()) {
        OnClick(this, info->button.Get(), [](NightMarket& me) { me.OnInfoPanelButtonClicked(); });
        // Hidden until Select has something to show in it.
        info->gameObject()->SetActive(false);
    }
    if (ButtonProgressBar* hold = respecTokensButton.Get()) {
        eng::Weak<NightMarket> self(this);
        subscriptions += hold->OnAction.Subscribe([self] {
            if (NightMarket* me = self.Get()) me->RespecTokens();
        });
    }
}

void NightMarket::Show() {
    EnsureInitialised();
    if (PopInPanel* p = popIn.Get()) p->Show();
    // Purchases, unlocks or worn skins may have changed since the last opening, so the states are
    // read afresh and the old selection is dropped together with its info panel.
    for (const auto& weak : nightMarketPanels)
        if (NightMarketPanel* entry = weak.Get()) {
            entry->UpdateState();
            entry->SetSelected(false);
        }
    SelectedPanel = nullptr;
    if (NightMarketInfoPanel* info = infoPanel.Get()) info->gameObject()->SetActive(false);
    UpdateTokensLabel(false);
    // Also checked on opening, so a save that already holds the whole table gets the achievement
    // without a further purchase.
    CheckIfAllCosmeticsBought();
}

void NightMarket::Hide() {
    if (PopInPanel* p = popIn.Get()) p->Hide();
}

void NightMarket::UpdateTokensLabel(bool bounce) {
    if (PopInPanel* p = popIn.Get()) p->UpdateTokensLabel(bounce);
}

void NightMarket::UpdatePanelsState() {
    for (const auto& weak : nightMarketPanels)
        if (NightMarketPanel* entry = weak.Get()) entry->UpdateState();
}

void NightMarket::OnPanelPressed(NightMarketPanel* entry) {
    if (!entry) return;
    PopInPanel* p = popIn.Get();
    // The comparison uses the selection left by the previous press, so it has to happen before
    // Select replaces it. A second press on the same entry acts as the info panel's button, but
    // not while that button is hidden, as it is for a locked skin.
    if (p && p->IsDoublePress(entry == SelectedPanel.Get())) {
        NightMarketInfoPanel* info = infoPanel.Get();
        if (info && info->IsButtonShown()) OnInfoPanelButtonClicked();
        return;
    }
    Select(entry);
}

// Makes one entry the selection: outlines it, clears the other outlines, and fills the info panel
// before showing it. The press is noted last, for the IsDoublePress test of the next one.
void NightMarket::Select(NightMarketPanel* entry) {
    SelectedPanel = entry;
    for (const auto& weak : nightMarketPanels)
        if (NightMarketPanel* e = weak.Get()) e->SetSelected(e == entry);
    FillInfoPanel(entry);
    if (NightMarketInfoPanel* info = infoPanel.Get()) info->gameObject()->SetActive(true);
    if (PopInPanel* p = popIn.Get()) p->NoteSinglePress();
}

void NightMarket::FillInfoPanel(NightMarketPanel* entry) {
    NightMarketInfoPanel* info = infoPanel.Get();
    if (!info || !entry) return;
    eng::Image* icon = entry->icon.Get();
    info->UpdateInfo(entry->Data, icon ? icon->sprite : nullptr);
}

// Acts on the selected skin by its state: bought toggles wearing, locked is refused, and otherwise
// the price is taken and the skin is put on straight away. Without a selection or a loaded save
// nothing happens.
void NightMarket::OnInfoPanelButtonClicked() {
    NightMarketPanel* entry = SelectedPanel.Get();
    SaveData* save = Document();
    if (!entry || !save) return;
    const CosmeticData cosmetic = entry->Data;
    CosmeticManager* manager = CosmeticManager::Current();
    if (entry->Bought()) {
        Play("buttonClick", CLICK_VOLUME);
        if (manager) {
            if (entry->Equipped())
                manager->UnequipCosmetic(cosmetic);
            else
                manager->EquipCosmetic(cosmetic);
        }
    } else if (!CosmeticManager::IsUnlocked(cosmetic)) {
        // The button only shows for unlocked skins; anything else asking is refused.
        eng::Log::Warning("Night market: " + cosmetic.id + " is locked; it cannot be bought");
        // Nothing changed, so the label and state refresh at the end is skipped.
        return;
    } else if (save->TrySubtractTokens(cosmetic.Price())) {
        // The tokens are already gone here, so the purchase must be recorded in this branch.
        auto& bought = save->boughtCosmetics;
        // An id is listed once even if it was somehow there before.
        if (std::find(bought.begin(), bought.end(), cosmetic.id) == bought.end()) bought.push_back(cosmetic.id);
        Play("buy", BUY_VOLUME);
        UpdateTokensLabel(true);
        if (manager) manager->EquipCosmetic(cosmetic);
        // Filled again because the price line must disappear now that the skin is bought.
        FillInfoPanel(entry);
        // This comes with a purchase; Show does not trigger it.
        AchievementManager::TriggerAchievement(VISIT_ACHIEVEMENT);
        CheckIfAllCosmeticsBought();
    } else {
        Play("error", 1);
        // A failed purchase leaves the save's purchases alone and gives feedback by sound and a
        // bounce of the tokens label.
        UpdateTokensLabel(true);
    }
    // Runs after the equip or purchase, since both the button's wording and the entry's marker are
    // read from the new state.
    if (NightMarketInfoPanel* info = infoPanel.Get()) info->UpdateButtonLabel();
    entry->UpdateState();
}

void NightMarket::CheckIfAllCosmeticsBought() {
    StaticData* registry = StaticData::Current();
    // An empty table would pass the loop below without a single purchase and award the
    // achievement, so it is ruled out here.
    if (!registry || registry->cosmeticData.empty() || !Document()) return;
    for (const auto& [id, row] : registry->cosmeticData)
        if (!CosmeticManager::IsBought(id)) return;
    AchievementManager::TriggerAchievement(ALL_BOUGHT_ACHIEVEMENT);
}

// Adds up the refund, takes the skins off, empties the purchases, pays the tokens and saves, in
// that order. The sum must come first because it is read from the list that is cleared later.
void NightMarket::RespecTokens() {
    SaveData* save = Document();
    if (!save) return;
    StaticData* registry = StaticData::Current();
    double refund = 0;
    // Guards against paying twice for one id: a list of A, A, B with prices 5 and 3 refunds 8, not
    // 13.
    std::set<std::string> counted;
    for (const std::string& id : save->boughtCosmetics) {
        const CosmeticData* row = registry ? registry->cosmeticData.Find(id) : nullptr;
        if (!row) {
            eng::Log::Warning("Night market refund: " + id + " is no cosmetic of the table; nothing back for it");
            continue;
        }
        if (!counted.insert(id).second) {
            eng::Log::Warning("Night market refund: " + id + " is listed as bought twice; paid back once");
            continue;
        }
        refund += row->Price();
    }
    // Without a manager there is nobody to take the skins off, so the worn list is cleared
    // directly; otherwise it would still name skins that are no longer bought.
    if (CosmeticManager* manager = CosmeticManager::Current())
        manager->ResetAll();
    else
        save->equippedCosmetics.clear();
    save->boughtCosmetics.clear();
    save->AddTokens(refund);
    // Saved after both the purchases and the tokens have changed, so the two reach the save
    // together.
    if (SaveManager* saves = SaveManager::Current()) saves->Save();
    UpdatePanelsState();
    UpdateTokensLabel(true);
    // The selection survives a refund, so its price and buy button have to come back.
    if (NightMarketPanel* selected = SelectedPanel.Get()) FillInfoPanel(selected);
}
