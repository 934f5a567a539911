// The developer tools in the real game scene: the shortcut matrix, the Money series, skipping to an
// act, the loan button's refusals, and, without --dev-tools, a game scene with no trace of them.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "General/DebugTools.h"
#include "General/ItemSpawner.h"
#include "Player/Player.h"
#include "Player/PlayerScratching.h"
#include "Player/PlayerWallet.h"
#include "Save System/SaveData.h"
#include "Save System/SaveManager.h"
#include "Scenes/GameScenes.h"
#include "Tickets/Scripts/TableItem.h"
#include "Tickets/Scripts/Ticket.h"
#include "UI/Ticket Shop/Scripts/ShopPanel.h"
#include "UI/Ticket Shop/Scripts/TicketShop.h"
#include "engine/backends/null/TestWorld.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Platform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Label.h"

#if SCRATCH_TABLE_DEV_TOOLS
#include "General/DebugToolsBuilder.h"
#endif

namespace fs = std::filesystem;
using eng::Key;

namespace {

// The first object of the loaded scenes with that name that carries a T.
template <class T>
T* Named(const std::string& name) {
    // The match is on the exact name, and objects that are switched off are found too: the tests
    // get the hidden "Unlock Tickets" button this way. Null means there is no such object.
    for (T* c : eng::Engine::Instance()->FindAll<T>())
        if (c->gameObject()->name() == name) return c;
    return nullptr;
}

// Base of the tests here: it loads the real game scene with the developer tools on or off and
// offers the few player actions they need. A test calls Boot before anything else, since the other
// helpers rely on the singletons of the loaded scene.
struct GameWithFlag : ::testing::Test {
    eng::TestWorld w;
    fs::path cache;

    void Boot(bool devTools) {
#if SCRATCH_TABLE_DEV_TOOLS
        // Set before the scene is loaded, because the flag decides whether the panel is put into
        // the scene at all.
        DebugTools::SetDebugToolsEnabled(devTools);
#else
        (void)devTools;
#endif
        RegisterGameScenes(w.scenes());
        w.LoadScene("Game");
        w.StepSeconds(0.5f);
        // The screenshots' folder, after the sounds have come from the shared cache.
        cache = fs::path(w.DataPath()) / "own-cache";
        eng::Platform::SetCachePath(cache.string());
    }
    void TearDown() override {
#if SCRATCH_TABLE_DEV_TOOLS
        // The flags are static and outlive this test's world, so they are put back for the next
        // test. TearDown also runs when a fatal assertion has cut the test body short.
        DebugTools::SetDebugToolsEnabled(false);
        DebugTools::SetHideTicketMultLabel(false);
#endif
    }

    // Spawns a Day Job ticket, opens it and lets one frame pass before reading the current ticket.
    // Null when the spawn gives no item, so callers assert on the result before using it.
    Ticket* OpenDayJob() {
        ItemSpawner* spawner = ItemSpawner::Current();
        TableItem* item = spawner->SpawnTableItem("Day Job", spawner->GetTableItemSprite("Day Job"), false);
        if (!item) return nullptr;
        item->transform().SetPosition(eng::Vec3{0, 0, 0});
        Player::Current()->OpenTicket(item, false);
        w.Step();
        return Player::Current()->Scratching()->CurrentTicket.Get();
    }

    // The modifiers held, then the key pressed for one frame, then everything let go.
    void Chord(std::vector<Key> held, Key key) {
        for (Key k : held) w.KeyDown(k);
        // This frame makes the modifiers count as held before the key goes down. They are released
        // after the key, so no frame sees the key without them.
        w.Step();
        w.PressKey(key);
        for (Key k : held) w.KeyUp(k);
        w.Step();
    }

    // A press on the first ticket row with no money, Ctrl and Shift held: the Day Job level after it
    // and the items on the table.
    std::pair<int, int> CtrlShiftBuyWithoutMoney() {
        // With an empty wallet an ordinary purchase cannot be paid for, so a change in level or
        // items must come from the tools.
        PlayerWallet::Current()->SetMoney(0);
        ShopPanel* row = TicketShop::Current()->shopPanelList.front().Get();
        w.KeyDown(Key::LeftCtrl);
        w.KeyDown(Key::LeftShift);
        w.Step();
        // Called while both modifiers are still down, since they are what turns the press into a
        // free purchase when the tools are on.
        row->TryBuy(-1);
        w.KeyUp(Key::LeftCtrl);
        w.KeyUp(Key::LeftShift);
        // A second of game time gives a delivery the chance to reach the table before the items
        // are counted.
        w.StepSeconds(1);
        int items = 0;
        // The list holds handles that can be empty; the comparison adds 1 for a live item and 0
        // for an empty one.
        for (auto& item : Player::Current()->TableItems()) items += item.Get() != nullptr;
        return {SaveData::Current()->layerOne.ticketProgressionDict.Find("Day Job")->level, items};
    }
};

// Without --dev-tools (or in a build without the tools) the game scene is the player's own.
TEST_F(GameWithFlag, WithoutTheFlagNothingOfTheToolsExistsOrAnswers) {
    Boot(false);
    EXPECT_FALSE(DebugTools::DebugToolsEnabled());
    EXPECT_EQ(Named<eng::Canvas>("Debug Tools"), nullptr);
    EXPECT_EQ(Named<eng::Button>("Act 1"), nullptr);
    EXPECT_EQ(Named<eng::Button>("Money"), nullptr);
#if SCRATCH_TABLE_DEV_TOOLS
    EXPECT_EQ(DebugTools::Current(), nullptr);
#endif
    // Read before the chords: if Shift+M still answered, it would add money and the comparison
    // below would fail.
    const double money = PlayerWallet::Current()->Money();
    Chord({Key::LeftShift}, Key::R);
    Chord({Key::LeftShift}, Key::M);
    w.PressKey(Key::F4);
    w.Step(3);
    EXPECT_FALSE(fs::exists(cache / "Screenshots"));
    EXPECT_EQ(PlayerWallet::Current()->Money(), money);

    Ticket* ticket = OpenDayJob();
    ASSERT_NE(ticket, nullptr);
    w.PressKey(Key::S);
    EXPECT_FALSE(ticket->AllScratched) << "S scratches only with the developer tools";

    const int level = SaveData::Current()->layerOne.ticketProgressionDict.Find("Day Job")->level;
    // Counted after the ticket was opened, so that ticket cannot be mistaken for a delivery by the
    // purchase that follows.
    int itemsBefore = 0;
    for (auto& item : Player::Current()->TableItems()) itemsBefore += item.Get() != nullptr;
    auto [levelAfter, items] = CtrlShiftBuyWithoutMoney();
    EXPECT_EQ(levelAfter, level);
    EXPECT_EQ(items, itemsBefore);
    EXPECT_EQ(PlayerWallet::Current()->Money(), 0);
}

#if SCRATCH_TABLE_DEV_TOOLS

// The counterpart of the test above, with the same key and the same purchase. With the flag on, S
// scratches the whole ticket, and the purchase raises the level by one while the number of items
// stays the same.
TEST_F(GameWithFlag, WithTheFlagSScratchesAndCtrlShiftLevelsUpWithoutPaying) {
    Boot(true);
    Ticket* ticket = OpenDayJob();
    ASSERT_NE(ticket, nullptr);
    w.PressKey(Key::S);
    EXPECT_TRUE(ticket->AllScratched);
    // Puts the open ticket away before the items are counted and the shop is used, so both counts
    // are taken in the same state.
    Player::Current()->HideTicket();
    w.Step();

    const int level = SaveData::Current()->layerOne.ticketProgressionDict.Find("Day Job")->level;
    int itemsBefore = 0;
    for (auto& item : Player::Current()->TableItems()) itemsBefore += item.Get() != nullptr;
    auto [levelAfter, items] = CtrlShiftBuyWithoutMoney();
    EXPECT_EQ(levelAfter, level + 1) << "a free purchase levels the type up instead of delivering";
    EXPECT_EQ(items, itemsBefore);
}

// Adds a booted scene with the tools on and the panel open. If the tools are missing, the
// assertion in SetUp fails and the test body is not run, so tests can use the pointer at once.
// After a scene reload it is stale and has to be read again from DebugTools::Current().
struct DebugPanel : GameWithFlag {
    DebugTools* tools = nullptr;
    bool shownAtStart = true;
    void SetUp() override {
        Boot(true);
        tools = DebugTools::Current();
        ASSERT_NE(tools, nullptr);
        // Saved before the toggle below, which would otherwise hide the fact that the panel starts
        // closed.
        shownAtStart = tools->debugButtonsParent.Get()->activeSelf();
        // Shown, so its buttons can be pressed.
        tools->ToggleDebugPanel();
    }
    eng::Button* ButtonNamed(const std::string& name) { return Named<eng::Button>(name); }
};

TEST_F(DebugPanel, ShiftRShowsAndHidesTheColumnOfFifteenButtonsAndFiveActs) {
    eng::GameObject* panel = tools->debugButtonsParent.Get();
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(shownAtStart) << "hidden until Shift+R";
    // SetUp left the panel open; this closes it again so that the first Shift+R has something to
    // show.
    tools->ToggleDebugPanel();
    Chord({Key::LeftShift}, Key::R);
    EXPECT_TRUE(panel->activeSelf());
    Chord({Key::RightShift}, Key::R);
    EXPECT_FALSE(panel->activeSelf());
    // Pressed while the panel is hidden, so an R that ignored the missing Shift would show it and
    // be caught.
    w.PressKey(Key::R);
    EXPECT_FALSE(panel->activeSelf()) << "R alone";

    ASSERT_EQ(tools->skipToActButtons.size(), 5u);
    for (const char* name : {"Money", "Reset Money", "JP", "Tokens", "Instant Death", "Add Super Jackpot",
                             "Unlock Tickets", "Simulate Ticket", "Cycle Language", "Reset Achievements",
                             "Hide mult label", "Start Ending", "Souls", "Add loan", "All Achievements"}) {
        eng::Button* button = ButtonNamed(name);
        ASSERT_NE(button, nullptr) << name;
        // The true makes the search include inactive children, which the hidden buttons need. It
        // also ties each object name to the text the user sees.
        EXPECT_EQ(button->gameObject()->GetComponentInChildren<eng::Label>(true)->text, name);
    }
    EXPECT_FALSE(ButtonNamed("Unlock Tickets")->gameObject()->activeSelf());
    EXPECT_FALSE(ButtonNamed("Reset Achievements")->gameObject()->activeSelf());
    EXPECT_TRUE(ButtonNamed("Money")->gameObject()->activeSelf());
    // Three fewer than the buttons: "Hide mult label", "Add loan" and "All Achievements" have no
    // shortcut, as the name list in the next test shows.
    EXPECT_EQ(tools->shortcuts.size(), 12u);
}

// Replaces the real actions with recorders, so that rows such as "Instant Death" or "Start Ending"
// test the key matching without changing the game. The names are matched to the shortcuts by
// position, so reordering the shortcuts means reordering the list below.
TEST_F(DebugPanel, ShortcutMatrix) {
    // The shortcuts in button order, each callback swapped for a recorder.
    const std::vector<std::string> names = {"Money",
                                            "Reset Money",
                                            "JP",
                                            "Tokens",
                                            "Instant Death",
                                            "Add Super Jackpot",
                                            "Unlock Tickets",
                                            "Simulate Ticket",
                                            "Cycle Language",
                                            "Reset Achievements",
                                            "Start Ending",
                                            "Souls"};
    // Fatal on purpose: the loop below indexes shortcuts with the positions of names.
    ASSERT_EQ(tools->shortcuts.size(), names.size());
    std::vector<std::string> fired;
    // The recorder refers to the shared list but takes its own copy of the name, so each callback
    // reports the shortcut it was given.
    for (size_t i = 0; i < names.size(); ++i)
        tools->shortcuts[i].callback = [&fired, n = names[i]] { fired.push_back(n); };

    using V = std::vector<std::string>;
    const Key Sh = Key::LeftShift, Ct = Key::LeftCtrl, RSh = Key::RightShift, RCt = Key::RightCtrl;
    struct Row {
        std::vector<Key> held;
        Key key;
        V expected;
    };
    // An empty list means that nothing may fire. Shift+M and Ctrl+Shift+M show why Ctrl has to be
    // checked for money: without that check the second would reset the wallet and add to it as
    // well. Left and right modifiers count the same.
    const std::vector<Row> rows = {
        {{Sh}, Key::M, {"Money"}},
        {{Sh, Ct}, Key::M, {"Reset Money"}},  // and no money on top
        {{RSh, RCt}, Key::M, {"Reset Money"}},
        {{}, Key::M, {}},
        {{Ct}, Key::M, {}},
        {{Sh}, Key::G, {"JP"}},
        {{Sh, Ct}, Key::G, {"JP"}},  // a modifier it does not name is not looked at
        {{Sh}, Key::H, {"Tokens"}},
        {{Sh}, Key::K, {}},
        {{Sh, Ct}, Key::K, {"Instant Death"}},
        {{Ct}, Key::K, {}},
        {{Sh}, Key::J, {"Add Super Jackpot"}},
        {{Sh, Ct}, Key::A, {"Unlock Tickets"}},  // hidden, still answers
        {{Sh}, Key::A, {}},
        {{Sh}, Key::I, {"Simulate Ticket"}},
        {{Sh}, Key::U, {"Cycle Language"}},
        {{Sh}, Key::F7, {"Reset Achievements"}},
        {{}, Key::F7, {}},
        {{Sh, Ct}, Key::W, {"Start Ending"}},
        {{Sh}, Key::W, {}},
        {{RSh}, Key::L, {"Souls"}},
        {{Sh}, Key::R, {}},
        {{Sh}, Key::X, {}},
    };
    for (const Row& row : rows) {
        fired.clear();
        Chord(row.held, row.key);
        // Builds the failure message from key codes, since the keys have no printable names here.
        std::string held;
        for (Key k : row.held) held += std::to_string(static_cast<int>(k)) + " ";
        EXPECT_EQ(fired, row.expected) << "held " << held << "key " << static_cast<int>(row.key);
    }

    // Typing into the loan field is not a run of shortcuts (Shift+R above hid the panel).
    ASSERT_FALSE(tools->debugButtonsParent.Get()->activeSelf());
    tools->ToggleDebugPanel();
    eng::EventSystem::Get().SetSelected(tools->inputField.Get()->gameObject());
    tools->inputField.Get()->ActivateInputField();
    fired.clear();
    Chord({Sh}, Key::I);
    EXPECT_TRUE(fired.empty());
    // Leaves typing mode first, so that the silence checked next can be put down to the flag and
    // not to the field.
    tools->inputField.Get()->DeactivateInputField();
    eng::EventSystem::Get().SetSelected(nullptr);

    // Off, nothing answers.
    DebugTools::SetDebugToolsEnabled(false);
    fired.clear();
    Chord({Sh}, Key::M);
    Chord({Sh, Ct}, Key::K);
    EXPECT_TRUE(fired.empty());
}

// The button and Shift+M share one amount that grows tenfold with each use: 10, then 100, then
// 1000 give 10, 110 and 1110, with 10000 waiting next.
TEST_F(DebugPanel, MoneyAddsTenfoldUntilResetRestartsTheSeries) {
    PlayerWallet* wallet = PlayerWallet::Current();
    wallet->SetMoney(0);
    eng::Button* money = ButtonNamed("Money");
    ASSERT_NE(money, nullptr);
    money->Press();
    EXPECT_EQ(wallet->Money(), 10);
    Chord({Key::LeftShift}, Key::M);
    EXPECT_EQ(wallet->Money(), 110);
    money->Press();
    EXPECT_EQ(wallet->Money(), 1110);
    EXPECT_EQ(tools->moneyToAdd, 10000);

    // Must empty the wallet and put the next amount back to 10. If the plain Shift+M action ran as
    // well, the wallet would not end at 0.
    Chord({Key::LeftShift, Key::LeftCtrl}, Key::M);
    EXPECT_EQ(wallet->Money(), 0) << "reset, with nothing added";
    EXPECT_EQ(tools->moneyToAdd, 10);
    money->Press();
    EXPECT_EQ(wallet->Money(), 10);
}

// Skipping to act n writes a save that is in the middle of a death in act n - 1 and then reloads
// the scene. The currency is entry n - 1 of the list counting from 0, so act 3 gets 30 and act 5
// gets 810.
TEST_F(DebugPanel, SkipToActWritesTheDeathInProgressAndReloads) {
    struct Case {
        int act;
        std::vector<int> list;
        int expectedCurrency;
    };
    const std::vector<Case> cases = {
        {3, {0, 5, 30, 160, 810}, 30},
        {5, {0, 5, 30, 160, 810}, 810},
        {7, {0, 5, 30, 160, 810}, 810},  // past the list: its last entry
        {4, {}, 0},                      // an empty list grants nothing, with a warning
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("act " + std::to_string(c.act));
        // Fetched anew on each pass, because the reload at the end of the previous case destroyed
        // the panel that tools pointed to.
        tools = DebugTools::Current();
        ASSERT_NE(tools, nullptr);
        tools->settings.SkipToActJP = c.list;
        // Planted so that a save that was edited in place, instead of replaced, would still show 4
        // below.
        SaveData::Current()->prestigeCount = 4;
        // Drops the messages of earlier cases, so the warning is tied to the list of this one.
        w.log().Clear();
        // A weak handle turns null when its object is destroyed, which lets the test see the
        // reload without touching a dead pointer.
        eng::Weak<DebugTools> before(tools);
        tools->SkipToAct(c.act);
        // Read after the skip, since the call starts a new document and a pointer taken earlier
        // could refer to the old one.
        SaveData* save = SaveData::Current();
        EXPECT_EQ(save->prestigeCount, 0) << "a fresh document";
        EXPECT_EQ(save->currentAct, c.act - 1);
        EXPECT_EQ(save->deathByFinalChanceCount, c.act - 1);
        EXPECT_TRUE(save->isPrestiging);
        EXPECT_TRUE(save->deathByFinalChance);
        EXPECT_EQ(save->prestigeCurrency, c.expectedCurrency);
        EXPECT_EQ(w.log().Contains(eng::LogType::Warning, "no prestige currency"), c.list.empty());
        // What is stored is what the reload will read.
        auto stored = SaveManager::Current()->Export();
        // Stops here if the export gave nothing, as the checks below read through the optional.
        ASSERT_TRUE(stored.has_value());
        EXPECT_NE(stored->find("\"currentAct\": " + std::to_string(c.act - 1)), std::string::npos);
        EXPECT_NE(stored->find("\"isPrestiging\": true"), std::string::npos);
        // The save is checked before these steps and the old panel after them: the data has to be
        // stored by the time the scene goes away.
        w.Step(2);
        EXPECT_EQ(before.Get(), nullptr) << "the game scene was loaded again";
        w.StepSeconds(0.5f);
    }
}

// Act 1 has no earlier act to die in, so its button gives a clean first run: no death in progress,
// no currency and a prestige count of 0.
TEST_F(DebugPanel, TheFirstActButtonStartsAFreshFirstRun) {
    SaveData::Current()->prestigeCount = 3;
    SaveData::Current()->currentAct = 4;
    SaveData::Current()->prestigeCurrency = 77;
    // Writes the planted values to storage as well, so that a reload that merely read the old save
    // would bring them back and fail.
    SaveManager::Current()->Save();
    eng::Weak<DebugTools> before(tools);
    tools->skipToActButtons[0].Get()->Press();
    w.StepSeconds(0.5f);
    EXPECT_EQ(before.Get(), nullptr);
    SaveData* save = SaveData::Current();
    EXPECT_EQ(save->currentAct, 1);
    EXPECT_EQ(save->prestigeCount, 0);
    EXPECT_EQ(save->prestigeCurrency, 0);
    EXPECT_FALSE(save->isPrestiging);
    EXPECT_NE(DebugTools::Current(), nullptr) << "the reloaded scene has the panel again";
}

TEST_F(DebugPanel, AddLoanRefusesAnUnknownIdAndAFourthLoan) {
    eng::InputField* field = tools->inputField.Get();
    eng::Button* add = ButtonNamed("Add loan");
    ASSERT_TRUE(field && add);
    // A reference to the live list, so the sizes below follow the button presses. It holds as long
    // as the save document is not replaced, and nothing in this test reloads the scene.
    auto& loans = SaveData::Current()->layerOne.loans;
    ASSERT_TRUE(loans.empty());

    field->SetText("No such loan");
    add->Press();
    EXPECT_TRUE(loans.empty());
    EXPECT_TRUE(w.log().Contains(eng::LogType::Error, "Could not find loan with id: No such loan"));
    field->SetText("");
    add->Press();
    EXPECT_TRUE(loans.empty());

    field->SetText("Income reduction");
    // The same id three times is accepted, so the limit concerns the number of loans and not
    // repeats.
    for (int i = 0; i < 3; ++i) add->Press();
    ASSERT_EQ(loans.size(), 3u);
    for (const auto& loan : loans) {
        EXPECT_EQ(loan.id, "Income reduction");
        // The severity is not given by the field; the test fixes its range of 1 to 3 and not a
        // particular value.
        EXPECT_GE(loan.severity, 1);
        EXPECT_LE(loan.severity, 3);
    }
    // With the log emptied, the refusal has to come from the fourth press and not from one of the
    // first three.
    w.log().Clear();
    add->Press();
    EXPECT_EQ(loans.size(), 3u);
    EXPECT_TRUE(w.log().Contains(eng::LogType::Error, "already holds 3 loans"));
}

TEST_F(DebugPanel, TheFirstF4MakesTheScreenshotsFolderInTheCache) {
    // The folder must not be there just because the tools are on; it is the key press that creates
    // it.
    EXPECT_FALSE(fs::exists(cache / "Screenshots"));
    w.PressKey(Key::F4);
    EXPECT_TRUE(fs::is_directory(cache / "Screenshots"));
}

TEST_F(DebugPanel, HideMultLabelHidesItOnTheOpenTicketAndOnTheNextOne) {
    Ticket* ticket = OpenDayJob();
    ASSERT_NE(ticket, nullptr);
    ButtonNamed("Hide mult label")->Press();
    EXPECT_TRUE(DebugTools::HideTicketMultLabel());
    EXPECT_FALSE(ticket->multLabelEnabled);
    // Refreshing the ticket's data sets up its labels again, and the static flag has to win over
    // that; otherwise the label would return with the next update.
    ticket->UpdateData(ticket->Data());
    EXPECT_FALSE(ticket->multLabelEnabled);
    ButtonNamed("Hide mult label")->Press();
    EXPECT_TRUE(ticket->multLabelEnabled);
}

TEST_F(DebugPanel, TheSimulationPaysChargesAndAveragesOnlyWhileEnabled) {
    Ticket* ticket = OpenDayJob();
    ASSERT_NE(ticket, nullptr);
    // A starting sum that the simulation must throw away. If it were kept, the balance checked
    // below would be 500 too high.
    PlayerWallet::Current()->SetMoney(500);
    tools->simulationCount = 4;
    Chord({Key::LeftShift}, Key::I);
    EXPECT_TRUE(tools->IsSimulating);
    // The chord lets more frames pass after the start, so more than one batch may have run. The
    // count is therefore at least 4 and a multiple of 4, not exactly 4.
    const size_t counted = tools->simulatedTicketValues.size();
    EXPECT_GE(counted, 4u);
    EXPECT_EQ(counted % 4, 0u);
    double paid = 0;
    for (double v : tools->simulatedTicketValues) paid += v;
    const double price = ticket->Data()->price;
    // Each simulated ticket is paid for and its winnings are added. With a price of 1 and four
    // tickets worth 0, 3, 0 and 5, the wallet would hold 8 - 4 = 4.
    EXPECT_DOUBLE_EQ(PlayerWallet::Current()->Money(), paid - price * counted)
        << "the wallet was reset first";
    EXPECT_EQ(tools->simulateCountLabel.Get()->text, "Count: " + std::to_string(counted));

    // Switched off in the middle of a run: the count has to stand still over the next three
    // frames, although nobody stopped the simulation itself.
    DebugTools::SetDebugToolsEnabled(false);
    w.Step(3);
    EXPECT_EQ(tools->simulatedTicketValues.size(), counted) << "no simulation with the tools off";
}

#endif

}  // namespace
