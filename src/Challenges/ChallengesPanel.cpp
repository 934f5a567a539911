/*
 * Runs the challenges tab: creates an entry for each registry row, tracks the selected one and
 * starts its challenge. EnsureInitialised does the building once, whether Start or ResetSelection
 * comes first. A press on an entry fills the info panel, and its hold button leads to
 * StartChallenge, which writes the id to the save and asks PrestigeManager for the next run. A
 * start is possible only while the tree is in prestige mode; otherwise the tab is for browsing.
 */
#include "Challenges/ChallengesPanel.h"

#include "Challenges/ChallengeData.h"
#include "Challenges/ChallengeInfoPanel.h"
#include "Challenges/ChallengeManager.h"
#include "Challenges/ChallengePanel.h"
#include "General/StaticData.h"
#include "Prestige/PrestigeManager.h"
#include "Prestige/PrestigePanel.h"
#include "Save System/SaveData.h"
#include "UI/ButtonProgressBar.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"

bool ChallengesPanel::IsUnlocked() {
    return SaveData::HasSaveFileLoaded() && SaveData::Current()->boughtPrestigeUpgrades.Contains(CHALLENGES_NODE);
}

bool ChallengesPanel::InPrestigeMode() {
    PrestigePanel* tree = PrestigePanel::Current();
    return tree && tree->IsPrestige;
}

void ChallengesPanel::Start() {
    EnsureInitialised();
}

void ChallengesPanel::EnsureInitialised() {
    if (initialised_) return;
    // Set before the checks, so a failed attempt logs its error once and is not repeated by later
    // calls.
    initialised_ = true;
    StaticData* registry = StaticData::Current();
    eng::GameObject* parent = challengePanelParent.Get();
    if (!registry || !parent || !challengePanelPrefab) {
        eng::Log::Error("Challenges tab: no registry, entry parent or entry template; the list stays empty");
    } else {
        for (const auto& [id, data] : registry->challengeData) {
            ChallengePanel* panel = challengePanelPrefab(parent);
            if (!panel) continue;
            // The entry keeps this pointer into the registry's table, so the row must stay in
            // place while the entry uses it.
            panel->UpdateData(&data);
            eng::Weak<ChallengesPanel> self(this);
            eng::Weak<ChallengePanel> weak(panel);
            if (eng::Button* b = panel->button.Get())
                subscriptions += b->onClick.Subscribe([self, weak] {
                    if (ChallengesPanel* me = self.Get()) me->OnPanelPressed(weak.Get());
                });
            // Added only after the template has run, because the template reads the list's size as
            // the new entry's index.
            panels.emplace_back(panel);
        }
    }
    if (ButtonProgressBar* start = startChallengeButton.Get()) {
        eng::Weak<ChallengesPanel> self(this);
        subscriptions += start->OnAction.Subscribe([self] {
            if (ChallengesPanel* me = self.Get()) me->StartChallenge();
        });
    }
    if (ChallengeInfoPanel* info = infoPanel.Get()) info->gameObject()->SetActive(false);
}

void ChallengesPanel::ResetSelection() {
    EnsureInitialised();
    selectedPanel = nullptr;
    for (const auto& weak : panels)
        if (ChallengePanel* p = weak.Get()) {
            p->SetSelected(false);
            // Completions may have been added since the entries were last drawn, so each reads the
            // save again.
            p->UpdateState();
        }
    if (ChallengeInfoPanel* info = infoPanel.Get()) info->gameObject()->SetActive(false);
}

void ChallengesPanel::Init() {
    ResetSelection();
    // Forgets the previous choice, so the next run is an ordinary one unless StartChallenge sets
    // an id afterwards.
    if (SaveData::HasSaveFileLoaded()) SaveData::Current()->activeChallenge.reset();
}

void ChallengesPanel::OnPanelPressed(ChallengePanel* panel) {
    if (!panel) return;
    selectedPanel = panel;
    for (const auto& weak : panels)
        if (ChallengePanel* p = weak.Get()) p->SetSelected(p == panel);
    ChallengeInfoPanel* info = infoPanel.Get();
    if (!info) return;
    info->UpdateInfo(panel->Data, panel->Hidden, panel->defaultSprite);
    // Must follow UpdateInfo, which shows the button for any unlocked challenge and would undo
    // this.
    if (!InPrestigeMode()) info->SetButtonShown(false);
    info->gameObject()->SetActive(true);
}

void ChallengesPanel::StartChallenge() {
    ChallengePanel* panel = selectedPanel.Get();
    if (!panel || !panel->Data) return;
    if (!InPrestigeMode()) {
        eng::Log::Warning("A challenge starts only from the skill tree after a death; \"" + panel->Data->id +
                          "\" is not started");
        return;
    }
    if (!ChallengeManager::IsChallengeUnlocked(*panel->Data)) {
        eng::Log::Warning("Challenge \"" + panel->Data->id + "\" is still locked; it is not started");
        return;
    }
    PrestigeManager* prestige = PrestigeManager::Current();
    // All checks come before the first change, so a refused start leaves the save and the tree as
    // they were. A prestige already under way is refused too.
    if (!prestige || prestige->isPrestiging || !SaveData::HasSaveFileLoaded()) {
        eng::Log::Error("Challenge \"" + panel->Data->id + "\": no next run to start it in");
        return;
    }
    // The id must be in the save before Prestige is called, since ChallengeManager finds the
    // active challenge only there.
    SaveData::Current()->activeChallenge = panel->Data->id;
    if (PrestigePanel* tree = PrestigePanel::Current()) tree->Hide();
    prestige->Prestige();
}
