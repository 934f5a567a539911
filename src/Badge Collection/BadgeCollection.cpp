/*
 * Fills the badge grid from the achievement table, tracks the selected badge and pays out its
 * tokens. Start and Show both go through EnsureInitialised, so whichever comes first builds the
 * badges. A press on a badge reaches OnPanelPressed, which selects it or, on a double press,
 * claims it. The info panel's button leads to the same ClaimReward, where the save document's
 * achievementsClaimed list keeps a badge from paying twice.
 */
#include "Badge Collection/BadgeCollection.h"

#include <algorithm>

#include "Badge Collection/BadgeInfoPanel.h"
#include "Badge Collection/BadgePanel.h"
#include "General/AudioManager.h"
#include "General/StaticData.h"
#include "Save System/SaveData.h"
#include "UI/PopInPanel.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"

namespace {
// Subscribes a button to an action on the collection. The handler holds a weak handle, so the
// action is skipped once the collection is gone, and a missing button is passed over.
template <class F>
void OnClick(BadgeCollection* owner, eng::Button* button, F action) {
    if (!button) return;
    eng::Weak<BadgeCollection> self(owner);
    owner->subscriptions += button->onClick.Subscribe([self, action] {
        if (BadgeCollection* me = self.Get()) action(*me);
    });
}
}  // namespace

bool BadgeCollection::IsActive() {
    BadgeCollection* c = Current();
    return c && c->PanelActive();
}

bool BadgeCollection::PanelActive() const {
    PopInPanel* p = popIn.Get();
    return p && p->IsActive();
}

void BadgeCollection::Start() {
    EnsureInitialised();
}

void BadgeCollection::EnsureInitialised() {
    if (initialised_) return;
    // Set before the work, so the build runs once; a second pass would subscribe the back and
    // claim buttons again and make them act twice per press.
    initialised_ = true;
    if (PopInPanel* p = popIn.Get()) p->Initialise();
    badgePanels.clear();
    StaticData* registry = StaticData::Current();
    eng::GameObject* parent = badgePanelParent.Get();
    if (!registry || !parent || !badgePanelPrefab) {
        eng::Log::Error("Badge collection: no achievement table, badge parent or badge template; no badges");
    } else {
        for (const auto& [id, row] : registry->achievementData) {
            BadgePanel* badge = badgePanelPrefab(parent);
            if (!badge) continue;
            badge->gameObject()->SetName("Badge " + id);
            badge->UpdateData(row);
            eng::Weak<BadgeCollection> self(this);
            // Should the badge be gone by the time of the press, OnPanelPressed receives null and
            // returns.
            eng::Weak<BadgePanel> weak(badge);
            if (eng::Button* b = badge->button.Get())
                subscriptions += b->onClick.Subscribe([self, weak] {
                    if (BadgeCollection* me = self.Get()) me->OnPanelPressed(weak.Get());
                });
            badge->SetSelected(false);
            badgePanels.emplace_back(badge);
        }
    }
    OnClick(this, backButton.Get(), [](BadgeCollection& me) { me.Hide(); });
    if (BadgeInfoPanel* info = infoPanel.Get()) {
        OnClick(this, info->button.Get(), [](BadgeCollection& me) { me.ClaimReward(); });
        info->gameObject()->SetActive(false);
    }
}

// Badges may have been earned since the last opening, so each one refreshes its state here. The
// selection is dropped and the info panel hidden, so the screen opens with no badge chosen.
void BadgeCollection::Show() {
    EnsureInitialised();
    if (PopInPanel* p = popIn.Get()) p->Show();
    for (const auto& weak : badgePanels)
        if (BadgePanel* badge = weak.Get()) {
            badge->UpdateState();
            badge->SetSelected(false);
        }
    selectedPanel = nullptr;
    if (BadgeInfoPanel* info = infoPanel.Get()) info->gameObject()->SetActive(false);
    UpdateTokensLabel(false);
}

void BadgeCollection::Hide() {
    if (PopInPanel* p = popIn.Get()) p->Hide();
}

void BadgeCollection::UpdateTokensLabel(bool bounce) {
    if (PopInPanel* p = popIn.Get()) p->UpdateTokensLabel(bounce);
}

void BadgeCollection::OnPanelPressed(BadgePanel* badge) {
    if (!badge) return;
    PopInPanel* p = popIn.Get();
    // Pressing badge A selects it, and a second press on A that PopInPanel accepts as a double
    // press claims it. A press on B passes false for the same-badge argument.
    if (p && p->IsDoublePress(badge == selectedPanel.Get())) {
        BadgeInfoPanel* info = infoPanel.Get();
        if (info && info->IsButtonShown()) {
            // Hidden ahead of the claim, so a further double press finds no button to act on.
            info->SetButtonShown(false);
            ClaimReward();
        }
        return;
    }
    Select(badge);
}

// Needs a non-null badge, which both callers check. Claiming also passes through here, to redraw
// the info panel for the badge just claimed.
void BadgeCollection::Select(BadgePanel* badge) {
    selectedPanel = badge;
    for (const auto& weak : badgePanels)
        if (BadgePanel* b = weak.Get()) b->SetSelected(b == badge);
    if (BadgeInfoPanel* info = infoPanel.Get()) {
        eng::Image* icon = badge->icon.Get();
        info->UpdateInfo(badge->Data, icon ? icon->sprite : nullptr);
        info->gameObject()->SetActive(true);
    }
    // Noted for selections made by a claim as well, since ClaimReward calls this method too.
    if (PopInPanel* p = popIn.Get()) p->NoteSinglePress();
}

void BadgeCollection::ClaimReward() {
    BadgePanel* badge = selectedPanel.Get();
    SaveData* save = SaveData::HasSaveFileLoaded() ? SaveData::Current() : nullptr;
    if (!badge || !save) return;
    const std::string& id = badge->Data.id;
    auto& claimed = save->achievementsClaimed;
    // This check and the push_back below are what make the payment happen once, whichever way the
    // claim was asked for.
    if (std::find(claimed.begin(), claimed.end(), id) != claimed.end()) return;
    if (!badge->IsGotten()) {
        // The button only shows for earned badges; anything else asking is refused.
        eng::Log::Warning("Badge collection: " + id + " is not earned yet; nothing to claim");
        return;
    }
    // Recorded before Select, because UpdateInfo reads this list to choose between the claim
    // button and the "claimed" label. In the other order the button would appear again.
    claimed.push_back(id);
    Select(badge);
    if (AudioManager* audio = AudioManager::Current()) audio->PlaySound(CLAIM_SOUND, 1);
    badge->UpdateState();
    // A badge worth 0 tokens is still marked as claimed and plays the sound, but the token label
    // is left alone.
    if (badge->Data.tokens > 0) {
        save->AddTokens(badge->Data.tokens);
        UpdateTokensLabel(true);
    }
}
