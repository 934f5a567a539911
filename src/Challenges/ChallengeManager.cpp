/*
 * Answers what the active challenge forbids, records its completion and prepares a run in Start.
 * The rule queries go through TryGetActiveChallenge, which matches the id in the save with its
 * registry row on every call, so no active row is cached here. CheckChallengeCompleted compares
 * the saved act with the goal and passes a reached one to CompleteChallenge, which moves the id
 * from active to completed. A flag in the save's layerOne keeps Start from repeating the one-time
 * loans and rewards.
 */
#include "Challenges/ChallengeManager.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "Challenges/ChallengeData.h"
#include "General/GlobalEvents.h"
#include "General/GoogleSheetsImporter.h"
#include "General/StaticData.h"
#include "Loans/LoanPanel.h"
#include "Localization/LocalizationManager.h"
#include "Perks/PerkManager.h"
#include "Player/PlayerScratching.h"
#include "Player/PlayerWallet.h"
#include "Prestige/PrestigeManager.h"
#include "Save System/SaveData.h"
#include "Table Objects/Fan/Fan.h"
#include "UI/ButtonProgressBar.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Label.h"

namespace {

SaveData* Document() {
    return SaveData::HasSaveFileLoaded() ? SaveData::Current() : nullptr;
}

std::string Trim(const std::string& s) {
    size_t a = 0, b = s.size();
    while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
    while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
    return s.substr(a, b - a);
}

bool Completed(const SaveData* save, const std::string& id) {
    return save && std::find(save->completedChallenges.begin(), save->completedChallenges.end(), id) !=
                       save->completedChallenges.end();
}

// Slots ask for every card; a broken id in the save is worth one line, not one per window.
void LogMissingOnce(StaticData& registry, const std::string& id) {
    // Only the last id is remembered: a different broken id gets its own line, and going back to
    // an earlier one logs it again.
    static std::string logged;
    if (logged == id) return;
    logged = id;
    registry.GetChallengeData(id);  // the registry's own miss line
}

}  // namespace

// ---- rules ---------------------------------------------------------------------------------------

bool ChallengeManager::TryGetActiveChallenge(const ChallengeData*& challenge) {
    // Cleared first, so every false return leaves the caller with null and not with an old
    // pointer.
    challenge = nullptr;
    const SaveData* save = Document();
    if (!save || !save->activeChallenge || save->activeChallenge->empty()) return false;
    StaticData* registry = StaticData::Current();
    if (!registry) return false;
    challenge = registry->challengeData.Find(*save->activeChallenge);
    if (!challenge) LogMissingOnce(*registry, *save->activeChallenge);
    return challenge != nullptr;
}

bool ChallengeManager::IsCurrentChallenge(const std::string& id) {
    const ChallengeData* active = nullptr;
    return TryGetActiveChallenge(active) && active->id == id;
}

bool ChallengeManager::IsSymbolHiddenUntilScratched() {
    return IsCurrentChallenge(ZERO_WASTE) || IsCurrentChallenge(HARD_MODE);
}

bool ChallengeManager::CantUseTrashCan() {
    return IsCurrentChallenge(ZERO_WASTE) || IsCurrentChallenge(HARD_MODE);
}

// The fallback repeats the default of questionMarkSymbol, so scenes without a manager get the same
// sprite name; change the two together.
std::string ChallengeManager::QuestionMarkSprite() {
    ChallengeManager* cm = Current();
    return cm ? cm->questionMarkSymbol : std::string("QuestionMark");
}

// ---- completion and unlocking --------------------------------------------------------------------

std::optional<int> ChallengeManager::GoalAct(const std::string& goal) {
    if (goal.find("act") == std::string::npos) return std::nullopt;
    std::string rest;
    // Drops each "act" and keeps the other characters in order: "act3" leaves "3", and "act 2"
    // leaves " 2", which the trim below turns into "2".
    for (size_t i = 0; i < goal.size();) {
        if (goal.compare(i, 3, "act") == 0) {
            i += 3;
        } else {
            rest += goal[i++];
        }
    }
    rest = Trim(rest);
    int n = 0;
    const char* end = rest.data() + rest.size();
    auto [ptr, ec] = std::from_chars(rest.data(), end, n);
    // The number must use up the whole rest. "act2b" leaves "2b", where parsing stops before the
    // "b", so the result is 1 and not 2; a bare "act" and a number too large for int also give 1.
    if (rest.empty() || ec != std::errc() || ptr != end) return 1;
    return n;
}

void ChallengeManager::CheckChallengeCompleted() {
    const ChallengeData* active = nullptr;
    if (!TryGetActiveChallenge(active)) return;
    const std::optional<int> act = GoalAct(active->goal);
    const SaveData* save = Document();
    if (!act || !save) return;
    // An act past the goal counts as well: with the goal "act3", a currentAct of 4 completes the
    // challenge.
    if (save->currentAct >= *act) CompleteChallenge(*active);
}

void ChallengeManager::CompleteChallenge(const ChallengeData& challenge) {
    SaveData* save = Document();
    if (!save) {
        eng::Log::Error("Challenge \"" + challenge.id + "\" completed without a save document to keep it");
        return;
    }
    // A challenge can be played again after it was completed, so its id is added only if it is not
    // in the list yet. The save is changed before the event goes out, so listeners that read it
    // find the challenge completed and no longer active.
    if (!Completed(save, challenge.id)) save->completedChallenges.push_back(challenge.id);
    save->activeChallenge.reset();
    eng::Log::Info("Challenge completed: " + challenge.id);
    if (GlobalEvents* hub = GlobalEvents::Current()) hub->OnChallengeCompleted.Invoke(&challenge);
}

bool ChallengeManager::IsChallengeUnlocked(const std::string& id) {
    StaticData* registry = StaticData::Current();
    const ChallengeData* row = registry ? registry->GetChallengeData(id) : nullptr;
    return row && IsChallengeUnlocked(*row);
}

// Walks the comma-separated condition and stops at the first known challenge that is not
// completed. For "a,b" the first pass takes "a" and sets start to 2; the second finds no comma,
// takes "b" and sets start to 4, past the size of 3, which ends the loop. An empty condition gives
// one empty part, which is skipped, and the result is true.
bool ChallengeManager::IsChallengeUnlocked(const ChallengeData& challenge) {
    const SaveData* save = Document();
    StaticData* registry = StaticData::Current();
    const std::string& condition = challenge.unlockCondition;
    size_t start = 0;
    while (start <= condition.size()) {
        size_t end = condition.find(',', start);
        if (end == std::string::npos) end = condition.size();
        const std::string part = Trim(condition.substr(start, end - start));
        start = end + 1;
        if (part.empty()) continue;
        // A name the table lacks is ignored (after the registry's miss line).
        if (!registry || !registry->GetChallengeData(part)) continue;
        // Without a save nothing counts as completed, so any condition naming a known challenge
        // keeps this one locked.
        if (!Completed(save, part)) return false;
    }
    return true;
}

// ---- the run's first frame -----------------------------------------------------------------------

void ChallengeManager::Start() {
    const ChallengeData* active = nullptr;
    const bool hasChallenge = TryGetActiveChallenge(active);
    if (eng::GameObject* panel = activeChallengePanel.Get()) panel->SetActive(hasChallenge);
    UpdateLabel();

    if (ButtonProgressBar* abandon = abandonChallengeButton.Get()) {
        subscriptions += abandon->OnAction.Subscribe([] {
            if (PrestigeManager* prestige = PrestigeManager::Current())
                prestige->Death(false, false, false, nullptr, false);
            else
                eng::Log::Error("Abandon challenge: no prestige manager in the scene");
        });
    }

    SaveData* save = Document();
    if (save) {
        if (hasChallenge) {
            // Read before the flag is set on the next line; the other way round, first would
            // always be false and the hard mode loans would never be opened.
            const bool first = !save->layerOne.initializedChallenge;
            save->layerOne.initializedChallenge = true;
            if (active->id == HARD_MODE) StartHardMode(*save, first);
        } else if (!save->layerOne.initializedChallenge) {
            // An ordinary run uses the same flag, so the rewards are given at its first Start and
            // not again while the flag stays set.
            save->layerOne.initializedChallenge = true;
            GiveLastingRewards(*save);
        }
    }

    if (LocalizationManager* localization = LocalizationManager::Current()) {
        // The handler holds a weak reference, so a locale change after the manager is gone does
        // nothing.
        eng::Weak<ChallengeManager> self(this);
        subscriptions += localization->OnLocaleChanged.Subscribe([self] {
            if (ChallengeManager* me = self.Get()) me->UpdateLabel();
        });
    }
}

void ChallengeManager::UpdateLabel() {
    eng::Label* label = activeChallengePanelChallengeLabel.Get();
    const ChallengeData* active = nullptr;
    if (label && TryGetActiveChallenge(active)) label->SetText(LocalizationManager::GetName(active->id));
}

void ChallengeManager::StartHardMode(SaveData& /*save*/, bool firstTimeThisRun) {
    // Every scene of the run plays one luck level lower; the reduction starts at 0 in each scene.
    if (PlayerScratching* scratching = PlayerScratching::Current())
        scratching->LuckReduction += 1;
    else
        eng::Log::Error("Hard mode: no scratching in the scene to take the luck from");
    // The luck reduction above is applied at every call, but a later Start in the same run must
    // not activate the three loans again.
    if (!firstTimeThisRun) return;
    LoanPanel* loans = LoanPanel::Current();
    if (!loans) {
        eng::Log::Error("Hard mode: no loan panel in the scene to open the loans on");
        return;
    }
    const double amount = GoogleSheetsImporter::ParseDouble(HARD_MODE_LOAN_AMOUNT);
    for (const char* kind : {"Income reduction", "Ticket price increase", "Wrong delivery"})
        loans->ActivateLoan(kind, HARD_MODE_LOAN_SEVERITY, amount);
}

void ChallengeManager::GiveLastingRewards(SaveData& save) {
    // A copy: nothing below should change the list, but the rewards must not depend on that.
    const std::vector<std::string> completed = save.completedChallenges;
    for (const std::string& id : completed) {
        if (id == ZERO_WASTE) {
            if (Fan* fan = Fan::Current()) fan->gameObject()->SetActive(true);
            // Set even when the scene has no Fan to switch on, because the two parts of the reward
            // do not depend on each other.
            PerkManager::SetUpgradeStartingCount("Fan", 1);
        } else if (id == HARD_MODE) {
            PlayerWallet* wallet = PlayerWallet::Current();
            if (!wallet) {
                eng::Log::Error("Hard mode reward: no wallet in the scene");
                continue;
            }
            const double money = wallet->Money();
            // Tops the wallet up to the starting amount instead of adding all of it: with 30 in
            // the wallet 70 is added, with 100 or more nothing.
            if (money < HARD_MODE_START_MONEY) wallet->AddMoney(HARD_MODE_START_MONEY - money, "Reward");
        }
    }
}
