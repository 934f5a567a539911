/*
 * Runs the developer panel in builds where SCRATCH_TABLE_DEV_TOOLS is on: buttons and keyboard
 * shortcuts that change the running game. Start wires the buttons and fills the shortcut list, and
 * Update then polls that list each frame and, while simulation is on, samples the open ticket. The
 * actions reach the game through Current() lookups made at the time of the call, so the panel
 * holds no game state beyond its next money amount, its simulated values and two static flags.
 * Callbacks hold the panel weakly, because an action such as SkipToAct can reload the scene that
 * the panel lives in.
 */
#include "General/DebugTools.h"

#if SCRATCH_TABLE_DEV_TOOLS

#include <ctime>
#include <numeric>

#include "Achievements/AchievementManager.h"
#include "General/BigNumFormatter.h"
#include "General/Helper.h"
#include "General/ItemSpawner.h"
#include "General/StaticData.h"
#include "Loans/LoanPanel.h"
#include "Perks/PerkManager.h"
#include "Player/Player.h"
#include "Player/PlayerInputHelper.h"
#include "Player/PlayerScratching.h"
#include "Player/PlayerWallet.h"
#include "Prestige/PrestigeManager.h"
#include "Prestige/PrestigePanel.h"
#include "Save System/SaveData.h"
#include "Save System/SaveManager.h"
#include "Table Objects/The Machine/TheMachine.h"
#include "Tickets/Scripts/SymbolSlot.h"
#include "Tickets/Scripts/Ticket.h"
#include "UI/Settings/LanguageSettings.h"
#include "UI/Ticket Shop/Scripts/ShopPanel.h"
#include "UI/Ticket Shop/Scripts/TicketShop.h"
#include "engine/core/Clock.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/platform/Files.h"
#include "engine/platform/Platform.h"
#include "engine/render/Screenshot.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Label.h"

using eng::Input;
using eng::Key;

// Both flags are static, so they keep their values when a scene reload replaces the panel object.
// They start out false.
bool DebugTools::enabledFlag = false;
bool DebugTools::hideTicketMultLabelFlag = false;

namespace {

// Gives null when the player, the scratching component or the current ticket is absent, so callers
// need a single check. The ticket is looked up afresh on each call, not remembered.
Ticket* OpenTicket() {
    Player* player = Player::Current();
    PlayerScratching* scratching = player ? player->Scratching() : nullptr;
    return scratching ? scratching->CurrentTicket.Get() : nullptr;
}

// A letter or function key went down this frame with Shift held (Ctrl not looked at).
std::function<bool()> ShiftKey(Key key) {
    // Shift is held state while GetKeyDown is true for the frame of the press, so holding the
    // combination does not repeat the action.
    return [key] { return DebugTools::Shift() && Input::GetKeyDown(key); };
}
// A ShiftKey shortcut on the same key would fire as well, since ShiftKey ignores Ctrl. Give a key
// to both helpers only if both actions should run.
std::function<bool()> CtrlShiftKey(Key key) {
    return [key] { return DebugTools::Ctrl() && DebugTools::Shift() && Input::GetKeyDown(key); };
}

std::string ScreenshotFolder() {
    return eng::Files::Join(eng::Platform::CachePath(), "Screenshots");
}

}  // namespace

bool DebugTools::Ctrl() {
    return Input::GetKey(Key::LeftCtrl) || Input::GetKey(Key::RightCtrl);
}
bool DebugTools::Shift() {
    return Input::GetKey(Key::LeftShift) || Input::GetKey(Key::RightShift);
}

void DebugTools::Start() {
    // The position in the list decides the act: index 0 skips to act 1, index 2 to act 3. An empty
    // entry is passed over without shifting the numbers of those after it.
    for (size_t i = 0; i < skipToActButtons.size(); ++i) {
        eng::Button* button = skipToActButtons[i].Get();
        if (!button) continue;
        eng::Weak<DebugTools> self(this);
        const int act = static_cast<int>(i) + 1;
        subscriptions += button->onClick.Subscribe([self, act] {
            if (DebugTools* me = self.Get()) me->SkipToAct(act);
        });
    }
    // A language settings object that is already assigned is kept; the scene is searched only when
    // there is none.
    if (!languageSettings.Get())
        if (eng::Engine* engine = eng::Engine::Instance())
            languageSettings = engine->FindFirst<LanguageSettings>();

    // Turns a member function into a plain callback. It captures a weak handle instead of this, so
    // a click or key that arrives after the panel is gone does nothing.
    auto bind = [this](void (DebugTools::*action)()) {
        eng::Weak<DebugTools> self(this);
        return [self, action] {
            if (DebugTools* me = self.Get()) (me->*action)();
        };
    };
    // Ctrl is ruled out by hand because Ctrl+Shift+M is Reset Money. With ShiftKey here, that
    // combination would add money and reset it in the same frame.
    SpawnDebugButton(
        "Money", bind(&DebugTools::AddMoney), [] { return Shift() && !Ctrl() && Input::GetKeyDown(Key::M); },
        false);
    SpawnDebugButton("Reset Money", bind(&DebugTools::ResetMoney), CtrlShiftKey(Key::M), false);
    SpawnDebugButton("JP", bind(&DebugTools::AddPrestigeCurrency), ShiftKey(Key::G), false);
    SpawnDebugButton("Tokens", bind(&DebugTools::AddTokens), ShiftKey(Key::H), false);
    SpawnDebugButton("Instant Death", bind(&DebugTools::InstantDeath), CtrlShiftKey(Key::K), false);
    SpawnDebugButton("Add Super Jackpot", bind(&DebugTools::AddSuperJackpotChanceToTicket), ShiftKey(Key::J),
                     false);
    // The last argument hides the button only. Its shortcut is registered all the same, so
    // Ctrl+Shift+A works with no visible button.
    SpawnDebugButton("Unlock Tickets", bind(&DebugTools::UnlockAllTickets), CtrlShiftKey(Key::A), true);
    SpawnDebugButton("Simulate Ticket", bind(&DebugTools::ToggleSimulateTicket), ShiftKey(Key::I), false);
    SpawnDebugButton("Cycle Language", bind(&DebugTools::CycleLanguage), ShiftKey(Key::U), false);
    SpawnDebugButton("Reset Achievements", bind(&DebugTools::ResetAchievements), ShiftKey(Key::F7), true);
    SpawnDebugButton("Hide mult label", bind(&DebugTools::ToggleHideMultLabel), nullptr, false);
    SpawnDebugButton("Start Ending", bind(&DebugTools::StartEnding), CtrlShiftKey(Key::W), false);
    SpawnDebugButton("Souls", bind(&DebugTools::AddSouls), ShiftKey(Key::L), false);
    SpawnDebugButton("Add loan", bind(&DebugTools::AddLoan), nullptr, false);
    SpawnDebugButton("All Achievements", bind(&DebugTools::TriggerAllAchievements), nullptr, false);
}

// Makes the button and registers its shortcut independently of each other: without a template or
// parent it logs a warning, returns null and still keeps the shortcut. A null shortcut leaves an
// action that can only be clicked.
eng::Button* DebugTools::SpawnDebugButton(const std::string& text, std::function<void()> callback,
                                          std::function<bool()> shortcut, bool spawnHidden) {
    eng::GameObject* parent = debugButtonsParent.Get();
    eng::Button* button = debugButtonPrefab && parent ? debugButtonPrefab(parent) : nullptr;
    if (button) {
        button->gameObject()->SetName(text);
        if (eng::Label* label = button->gameObject()->GetComponentInChildren<eng::Label>(true))
            label->SetText(text);
        // The click handler must get its copy of callback here, before the move into the shortcut
        // list below empties it.
        subscriptions += button->onClick.Subscribe(callback);
        if (spawnHidden) button->gameObject()->SetActive(false);
    } else {
        eng::Log::Warning("Debug panel: no button template or parent for \"" + text + "\"");
    }
    if (shortcut) shortcuts.push_back(DebugShortcut{std::move(callback), std::move(shortcut)});
    return button;
}

// Shortcuts run first and the simulation step last. A focused text field holds back the shortcuts
// but not the simulation.
void DebugTools::Update() {
    if (!DebugToolsEnabled()) return;
    // Typing into a field (the loan id) is not a run of shortcuts: "Income reduction" starts with
    // Shift+I.
    if (!PlayerInputHelper::TextFieldHasFocus()) {
        if (Shift() && Input::GetKeyDown(Key::R)) ToggleDebugPanel();
        if (Input::GetKeyDown(Key::F4)) SaveScreenshot();
        // A callback may reload the scene; work on a copy so the list can go with this object.
        const std::vector<DebugShortcut> registered = shortcuts;
        // Tells whether a callback has destroyed this panel. Once it has, neither the remaining
        // shortcuts nor IsSimulating below may be touched, hence the check before each entry and
        // again after the loop.
        eng::Weak<DebugTools> self(this);
        for (const DebugShortcut& s : registered) {
            if (!self.Get()) return;
            if (s.shortcut && s.shortcut() && s.callback) s.callback();
        }
        if (!self.Get()) return;
    }
    if (IsSimulating) Simulate();
}

// Adds simulationCount samples per frame, so the average settles as frames pass. The list keeps
// growing until simulation is switched on again.
void DebugTools::Simulate() {
    Ticket* ticket = OpenTicket();
    if (!ticket || !ticket->Data()) return;
    for (int i = 0; i < simulationCount; ++i) simulatedTicketValues.push_back(ticket->Simulate());
    const TicketData* data = ticket->Data();
    if (eng::Label* l = currentLuckEfficiencyLabel.Get())
        l->SetText("Luck efficiency: " +
                   std::to_string(PlayerScratching::CurrentScratchLuck() - data->baseLuck));
    if (eng::Label* l = simulateCountLabel.Get())
        l->SetText("Count: " + std::to_string(simulatedTicketValues.size()));
    if (eng::Label* l = simulateAverageLabel.Get()) {
        const double sum = std::accumulate(simulatedTicketValues.begin(), simulatedTicketValues.end(), 0.0);
        const double average = simulatedTicketValues.empty() ? 0 : sum / simulatedTicketValues.size();
        // Shows the net result per ticket, with the price taken off. Samples of 0 and 30 average
        // 15, and at a price of 10 the label gets 5.
        l->SetText("Average value: " + BigNumFormatter::ToFormattedString(average - data->price, false, 1));
    }
}

void DebugTools::ToggleDebugPanel() {
    if (eng::GameObject* panel = debugButtonsParent.Get()) panel->SetActive(!panel->activeSelf());
}

void DebugTools::SaveScreenshot() {
    const std::string folder = ScreenshotFolder();
    if (!eng::Files::CreateDirectories(folder)) {
        eng::Log::Error("Could not make the screenshot folder " + folder);
        return;
    }
    std::tm tm = eng::Clock::LocalTime(eng::Clock::Now());
    char stamp[32];
    // The time uses dots because Windows does not allow colons in file names. The text is 19
    // characters for a four-digit year, which fits the buffer with its terminator.
    std::strftime(stamp, sizeof(stamp), "%Y-%m-%d %H.%M.%S", &tm);
    const std::string path = eng::Files::Join(folder, std::string(stamp) + ".png");
    // The callback keeps its own copy of path, so it does not depend on this function's locals
    // when the capture reports back.
    eng::Screenshot::CaptureNextFrame(path, [path](bool ok) {
        if (ok)
            eng::Log::Info("Screenshot saved to " + path);
        else
            eng::Log::Error("Could not save the screenshot " + path);
    });
}

// Each use adds ten times as much as the one before: after a reset, 10, then 100, then 1000. The
// amount grows even when there is no wallet to pay into.
void DebugTools::AddMoney() {
    if (PlayerWallet* wallet = PlayerWallet::Current()) wallet->AddMoney(moneyToAdd, "");
    moneyToAdd *= 10;
}

void DebugTools::ResetMoney() {
    if (PlayerWallet* wallet = PlayerWallet::Current()) wallet->ResetMoney();
    moneyToAdd = 10;
}

void DebugTools::AddPrestigeCurrency() {
    if (SaveData* save = SaveData::Current()) save->prestigeCurrency += 100;
    // The currency is written straight into the save, so the label has to be refreshed by hand.
    if (PrestigePanel* skillTree = PrestigePanel::Current()) skillTree->UpdatePrestigeCurrencyLabel(true);
}

void DebugTools::AddTokens() {
    if (SaveData* save = SaveData::Current()) save->AddTokens(100);
}

void DebugTools::InstantDeath() {
    if (PrestigeManager* prestige = PrestigeManager::Current())
        prestige->Death(false, true, true, nullptr, false);
}

void DebugTools::AddSuperJackpotChanceToTicket() {
    Ticket* ticket = OpenTicket();
    if (!ticket || !ticket->Data()) return;
    std::vector<SymbolSlot*> slots;
    // Collects only the slots that still exist, so the random pick below never lands on a dead
    // handle. With none left, nothing is changed.
    for (const auto& slot : ticket->symbolSlots)
        if (SymbolSlot* s = slot.Get()) slots.push_back(s);
    if (slots.empty()) return;
    SymbolChance chance;
    if (!PerkManager::TryGetSuperJackpotChanceChance(ticket->Data()->id, 1, chance) || !chance.data) return;
    Helper::PickRandom(slots)->UpdateData(chance.data, ticket);
}

void DebugTools::UnlockAllTickets() {
    TicketShop* shop = TicketShop::Current();
    if (!shop) return;
    for (const auto& row : shop->shopPanelList)
        if (ShopPanel* panel = row.Get()) panel->SetLocked(false);
    // Catalogs are numbered from 1, so the loop includes CatalogCount() itself.
    for (int n = 1; n <= shop->CatalogCount(); ++n) shop->ShowCatalog(n, true);
}

void DebugTools::ToggleSimulateTicket() {
    IsSimulating = !IsSimulating;
    if (!IsSimulating) return;
    // Old samples go when simulation is switched on, not off, so the last results stay on the
    // labels after stopping. The wallet is reset directly, which leaves moneyToAdd as it was.
    simulatedTicketValues.clear();
    if (PlayerWallet* wallet = PlayerWallet::Current()) wallet->ResetMoney();
}

void DebugTools::CycleLanguage() {
    // CycleLanguage returns a routine, which has to be started to take effect. It runs on the
    // settings object, not on this panel.
    if (LanguageSettings* language = languageSettings.Get())
        language->StartRoutine(language->CycleLanguage(1));
    else
        eng::Log::Warning("Debug panel: no language settings to cycle");
}

void DebugTools::ResetAchievements() {
    if (AchievementManager* achievements = AchievementManager::Current())
        achievements->ResetAllAchievements();
}

void DebugTools::ToggleHideMultLabel() {
    SetHideTicketMultLabel(!HideTicketMultLabel());
    // The flag is set first and then passed to the ticket that is already open. With no open
    // ticket, only the flag changes.
    if (Ticket* ticket = OpenTicket()) ticket->HideTicketMultLabel(HideTicketMultLabel());
}

void DebugTools::StartEnding() {
    ItemSpawner* spawner = ItemSpawner::Current();
    if (!spawner) return;
    spawner->SpawnTableItem(Ticket::FINAL_CHANCE_WIN_ID, spawner->GetTableItemSprite("Final Chance"), true);
}

void DebugTools::AddSouls() {
    if (TheMachine* machine = TheMachine::Current()) machine->AddSouls(5);
}

// Takes the loan id from the input field and checks it against the static data, the loan limit and
// the panel, in that order. Each refusal is logged and leaves the run unchanged. Without a current
// save the limit is not checked.
void DebugTools::AddLoan() {
    const std::string id = inputField.Get() ? inputField.Get()->text() : std::string();
    StaticData* data = StaticData::Current();
    if (!data || !data->GetLoanData(id)) {
        eng::Log::Error("Could not find loan with id: " + id);
        return;
    }
    SaveData* save = SaveData::Current();
    if (save && static_cast<int>(save->layerOne.loans.size()) >= LoanPanel::MAX_LOANS) {
        eng::Log::Error("Debug panel: the run already holds " + std::to_string(LoanPanel::MAX_LOANS) +
                        " loans; \"" + id + "\" is not taken");
        return;
    }
    LoanPanel* loans = LoanPanel::Current();
    if (!loans) {
        eng::Log::Error("Debug panel: no loan panel for \"" + id + "\"");
        return;
    }
    loans->ActivateLoan(id, eng::Random::Range(1, 4), 1);
}

void DebugTools::TriggerAllAchievements() {
    StaticData* data = StaticData::Current();
    if (!data) return;
    std::vector<std::string> ids;
    // The ids are copied out first, so the triggers do not run while achievementData is being
    // iterated.
    for (const auto& entry : data->achievementData) ids.push_back(entry.first);
    for (const std::string& id : ids) AchievementManager::TriggerAchievement(id);
}

// Clears the save, writes the state that leads into the wanted act, and reloads the active scene
// to start from it. Act 1 needs only the cleared save.
void DebugTools::SkipToAct(int act) {
    SaveManager* saves = SaveManager::Current();
    if (!saves) {
        eng::Log::Error("Debug panel: no save manager to skip to act " + std::to_string(act));
        return;
    }
    saves->ClearSave();
    SaveData* save = SaveData::Current();
    if (act != 1 && save) {
        // A death by a final chance in the act before: the prestige that follows starts the run in `act`.
        save->currentAct = act - 1;
        save->deathByFinalChanceCount = act - 1;
        save->isPrestiging = true;
        save->deathByFinalChance = true;
        if (settings.SkipToActJP.empty())
            eng::Log::Warning("Debug panel: no prestige currency listed per act; skipping with none");
        save->prestigeCurrency = settings.GetPrestigeCurrencyForAct(act);
        // Stored as the copy every other must follow, like the cleared one.
        bool stored = false;
        // A failed or throwing write is logged and goes no further, so the scene reload below
        // still happens with the save held in memory.
        try {
            stored = saves->Storage().ReplaceSave(saves->saveName, *save);
        } catch (const std::exception& e) {
            eng::Log::Error(std::string("Save failed: ") + e.what());
        }
        if (!stored) eng::Log::Error("Debug panel: the act " + std::to_string(act) + " save was not stored");
    }
    eng::Engine* engine = eng::Engine::Instance();
    if (!engine) return;
    // The reload comes last because it can take this panel with it; nothing after it may use the
    // members.
    if (eng::Scene* active = engine->Scenes().GetActiveScene())
        engine->Scenes().LoadScene(active->name(), eng::LoadSceneMode::Single);
}

#endif
