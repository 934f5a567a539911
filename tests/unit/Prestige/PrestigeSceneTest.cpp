// Runs ending and starting in the booted game scene with the shipped tables: a lost Final Chance
// brings the act's death call and then the skill tree, the next run starts in the next act after the
// white flash, a total bankruptcy ends the run both before and after the first prestige, the pause
// menu abandons a run, and quitting at any step of a death comes back into the tree.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "General/GlobalEvents.h"
#include "General/ItemSpawner.h"
#include "General/StaticData.h"
#include "Loans/LoanPanel.h"
#include "Perks/PerkManager.h"
#include "Player/Player.h"
#include "Player/PlayerScratching.h"
#include "Player/PlayerWallet.h"
#include "Prestige/PrestigeManager.h"
#include "Prestige/PrestigePanel.h"
#include "Prestige/PrestigeUpgradeInfoPanel.h"
#include "Prestige/PrestigeUpgradePanel.h"
#include "Save System/SaveData.h"
#include "Save System/SaveManager.h"
#include "Scenes/GameScenes.h"
#include "Table Objects/Phone/Phone.h"
#include "Tickets/Scripts/SymbolSlot.h"
#include "Tickets/Scripts/TableItem.h"
#include "Tickets/Scripts/Ticket.h"
#include "UI/ButtonProgressBar.h"
#include "UI/Dialogue/DialogueManager.h"
#include "UI/Pause Menu/PauseMenu.h"
#include "UI/Popup.h"
#include "UI/Vignette.h"
#include "engine/audio/AudioSystem.h"
#include "engine/backends/null/TestWorld.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "unit/Dialogue/CallDriver.h"

namespace {

// The tests act through the scene's own managers, panels and buttons, then step the headless world
// until a flag in the save or a rebuilt scene shows how far the sequence has got. StepUntilStored
// waits for the death to be in the document, StepUntilReloaded for the next run. A failed ASSERT
// inside a helper leaves only that helper, so the test itself goes on after it.
class PrestigeScene : public ::testing::Test {
protected:
    eng::TestWorld w;
    int deathsHeard = 0;
    eng::Subscription deathListener;

    void SetUp() override {
        RegisterGameScenes(w.scenes());
        Load();
        // There must be a hub to subscribe to, so the listener goes in after the scene has loaded.
        // It counts deaths from here on.
        deathListener = GlobalEvents::Current()->OnDeathByFinalChance.Subscribe([this] { ++deathsHeard; });
    }
    // The current document is static state and would otherwise still be set when the next test
    // starts.
    void TearDown() override { SaveData::SetCurrent(nullptr); }

    void Load() {
        w.LoadScene("Game");
        ASSERT_TRUE(Settled(5));
        // Half a second more after the rebuild, so the tests begin on a table that has run for
        // some frames.
        w.StepSeconds(0.5f);
    }
    bool Settled(float budget) {
        // The null check comes first because the condition is asked at each step, also while a
        // scene has no manager yet.
        return w.StepUntil([] { return SaveManager::Current() && !SaveManager::Current()->IsRebuilding(); },
                           budget);
    }
    // The document as stored, written and read back through a scene load: what a quit leaves.
    void QuitAndLoad() { Load(); }
    // These accessors look the object up at each call, so after a reload they answer the new
    // scene's one. A pointer or reference kept across a reload would not.
    static SaveData& Save() { return *SaveData::Current(); }
    static PrestigeManager& Manager() { return *PrestigeManager::Current(); }
    static PrestigePanel* Tree() { return PrestigePanel::Current(); }

    // A lost Final Chance, as the player scratches one: every window of an opened "Final Chance".
    void LoseFinalChance() {
        TableItem* item = ItemSpawner::Current()->SpawnTableItem("Final Chance", nullptr, false);
        ASSERT_NE(item, nullptr);
        Player::Current()->OpenTicket(item, false);
        Ticket* ticket = Player::Current()->Scratching()->CurrentTicket.Get();
        ASSERT_NE(ticket, nullptr);
        // Reveals the windows in order within a single call. Empty references are skipped.
        for (auto& slot : ticket->symbolSlots)
            if (SymbolSlot* s = slot.Get()) s->Reveal();
    }
    bool StepUntilStored(float budget = 5) {
        // The flag is read from the current document at each step, and the death sequence needs
        // world time to set it. Tests that look at the currency paid or at the emptied jackpot
        // list wait here first.
        return w.StepUntil([] { return SaveData::Current()->isPrestiging; }, budget);
    }
    // Steps until the scene has been built again (a new manager, the save rebuilt).
    bool StepUntilReloaded(float budget) {
        // Remembers the manager that is alive now. Without it the condition would hold at once,
        // since the old scene also has a manager and a finished save. Call this before the reload
        // happens: if the new scene is already up, its manager is the one remembered and the wait
        // runs out.
        eng::Weak<PrestigeManager> old(PrestigeManager::Current());
        // The extra step after the wait runs only if the reload came in time, and the comma
        // expression then answers true. On a timeout the result is false without a further step.
        return w.StepUntil(
                   [&] {
                       return !old.Get() && PrestigeManager::Current() && SaveManager::Current() &&
                              !SaveManager::Current()->IsRebuilding();
                   },
                   budget) &&
               (w.Step(), true);
    }
    // Two presses without a step between them: the tree's button, then the popup that asks for
    // confirmation. The world is not stepped here, so callers can start StepUntilReloaded right
    // after it.
    void ConfirmNextRun() {
        PrestigePanel* tree = Tree();
        tree->prestigeButton.Get()->Press();
        Popup* confirm = tree->prestigeConfirmPopup.Get();
        ASSERT_NE(confirm, nullptr);
        confirm->OnButtonPress();
    }
    std::vector<std::string> Played() { return eng::Audio::Get().Recorder().ClipNames(); }
};

TEST_F(PrestigeScene, JackpotsPayByCatalogAndTheButtonLabelShowsTheSum) {
    const StaticData& data = *StaticData::Current();
    // Catalogs 0 and 1 are worth 1, then five times more per catalog; a super jackpot twice that.
    const std::vector<std::pair<std::string, int>> worth{
        {"Day Job", 1}, {"Pocket Change", 1}, {"Pearl Diver", 5}, {"Storm Front", 25}, {"Dragon Hoard", 125}};
    for (const auto& [id, amount] : worth) {
        const TicketData* t = data.ticketData.Find(id);
        ASSERT_NE(t, nullptr) << id;
        EXPECT_EQ(PrestigeManager::GetPrestigeCurrencyAmountForTicket(*t, false), amount) << id;
        EXPECT_EQ(PrestigeManager::GetPrestigeCurrencyAmountForTicket(*t, true), 2 * amount) << id;
    }
    // With no ticket the answer is 0, even when asked for a super jackpot.
    EXPECT_EQ(PrestigeManager::GetPrestigeCurrencyAmountForTicket(nullptr, true), 0);

    // "Retired Ticket" stands for an id the tables do not know. It must add nothing and must not
    // upset the sum.
    Save().layerOne.jackpotsGotten = {"Pocket Change", "Storm Front", "Retired Ticket"};
    Save().layerOne.superJackpotsGotten = {"Pearl Diver"};
    // Pocket Change 1, Storm Front 25, and Pearl Diver as a super jackpot 2 x 5 = 10, together 36.
    EXPECT_EQ(Manager().GetPrestigeCurrencyAmountToGain(), 1 + 25 + 10);
    // "Jackpot Power" at two levels adds its value to every type.
    Save().boughtPrestigeUpgrades.Set("Jackpot Power", 2);
    // The scene is not reloaded here, so the perk is switched on by hand as well as written into
    // the save.
    PerkManager::Current()->ActivatePerk(PerkType::JackpotPower, 2);
    // Three known types get 2 each, 36 + 6 = 42. The bonus is added after the doubling: Pearl
    // Diver gives 10 + 2, not 2 x (5 + 2).
    EXPECT_EQ(Manager().GetPrestigeCurrencyAmountToGain(), 36 + 3 * 2);

    // The table's button, once its goal shows it, reads the sum.
    Manager().UpdatePrestigeButtonLabel();
    EXPECT_EQ(Manager().prestigeButtonLabel.Get()->text, "Prestige (42)");
    // The first jackpot's popup shows the real amount.
    Save().layerOne.jackpotsGotten.clear();
    TableItem* item = ItemSpawner::Current()->SpawnTableItem("Storm Front", nullptr, false);
    Player::Current()->OpenTicket(item, false);
    Player::Current()->ShowJackpotPopup(Player::Current()->Scratching()->CurrentTicket.Get());
    // 25 for the ticket's catalog plus 2 from the perk, which is still on.
    EXPECT_EQ(Player::Current()->jackpotPopupJPCountLabel.Get()->text, "+27");
}

// Follows one death from the last scratch to the next run. The order matters: the state is checked
// first while the death is not yet stored, then during the call, then on the tree, and last in the
// new scene.
TEST_F(PrestigeScene, ALostFinalChanceInAct2CallsThenOpensTheTreeAndTheNextRunIsAct3) {
    Save().currentAct = 2;
    Save().layerOne.jackpotsGotten = {"Pocket Change", "Pearl Diver"};
    // Far from the starting money, so the check after the reload proves that the new run does not
    // inherit the wallet.
    Save().layerOne.money = 5000;
    const int currency = Save().prestigeCurrency;

    LoseFinalChance();
    // No step has been taken since the last window was revealed, so the dying state, the event and
    // the count are all set within that same call.
    EXPECT_TRUE(PrestigeManager::IsDying());
    EXPECT_EQ(deathsHeard, 1);
    EXPECT_EQ(Save().deathByFinalChanceCount, 1);
    EXPECT_TRUE(Save().deathByFinalChance);
    // No way out to the menu before the death is stored; no ticket opens on the dying table.
    PauseMenu::Current()->Show();
    EXPECT_FALSE(PauseMenu::Current()->IsActive());
    TableItem* other = ItemSpawner::Current()->SpawnTableItem("Pocket Change", nullptr, false);
    Player::Current()->OpenTicket(other, false);
    // The refused ticket stays on the table and does not become the active item.
    EXPECT_NE(Player::Current()->CurrentActiveTableItem.Get(), other);

    ASSERT_TRUE(StepUntilStored());
    // Pocket Change pays 1 and Pearl Diver 5. The list that earned them is emptied by the time the
    // death is stored, so it cannot pay again.
    EXPECT_EQ(Save().prestigeCurrency, currency + 1 + 5);
    EXPECT_TRUE(Save().layerOne.jackpotsGotten.empty());
    EXPECT_FALSE(PrestigePanel::IsActive());  // the call comes first

    DialogueManager* dm = DialogueManager::Current();
    // Nothing here clicks the phone: the call has to open by itself within the ten seconds.
    ASSERT_TRUE(w.StepUntil([dm] { return dm->PanelActive(); }, 10)) << "the death call was never picked up";
    // The number in the dialogue id follows the act, which is 2 here.
    EXPECT_EQ(dm->currentDialogue->id, "death2");
    calls::Finish(dm);
    w.StepSeconds(1);
    ASSERT_TRUE(PrestigePanel::IsActive());
    EXPECT_TRUE(Tree()->IsPrestige);
    EXPECT_TRUE(Player::PanelOverlayActive());
    // While a death is being settled the tree can only be left by starting the next run.
    EXPECT_FALSE(Tree()->backButton.Get()->gameObject()->activeSelf());
    // Stored now: the tree's settings may open the pause menu.
    Tree()->settingsButton.Get()->Press();
    EXPECT_TRUE(PauseMenu::Current()->IsActive());
    PauseMenu::Current()->Hide();

    ConfirmNextRun();
    ASSERT_TRUE(StepUntilReloaded(5));
    EXPECT_EQ(Save().currentAct, 3);
    EXPECT_EQ(Save().prestigeCount, 1);
    EXPECT_FALSE(Save().isPrestiging);
    EXPECT_DOUBLE_EQ(PlayerWallet::Current()->Money(), SaveData::STARTING_MONEY);
    EXPECT_FALSE(PrestigeManager::IsDying());
    // The new run comes out of the white; the table can be read again.
    EXPECT_FALSE(Save().fadeInFromWhite);
    // Long enough for the white screen to fade out and be switched off.
    w.StepSeconds(1.5f);
    EXPECT_FALSE(Manager().whiteScreen.Get()->gameObject()->activeSelf());
    EXPECT_TRUE(Manager().prestigePanelButton.Get()->activeSelf());
    EXPECT_FALSE(PrestigePanel::IsActive());
}

// The death is interrupted twice, first before the call and then on the open tree. Each time the
// scene must resume from the stored flags and leave the currency at 25.
TEST_F(PrestigeScene, QuittingDuringTheCallOrOnTheTreeComesBackIntoTheTreeWithoutPayingTwice) {
    Save().layerOne.jackpotsGotten = {"Storm Front"};
    LoseFinalChance();
    ASSERT_TRUE(StepUntilStored());
    const int paid = Save().prestigeCurrency;
    ASSERT_EQ(paid, 25);
    w.StepSeconds(1);  // the phone is about to ring

    QuitAndLoad();
    ASSERT_TRUE(PrestigePanel::IsActive());
    EXPECT_TRUE(Tree()->IsPrestige);
    EXPECT_TRUE(PrestigeManager::IsDying());
    EXPECT_EQ(Save().prestigeCurrency, paid);
    // The reload goes straight to the tree, so the death call must not be asked for again, neither
    // now nor in the seconds stepped below.
    EXPECT_TRUE(calls::Requested(DialogueManager::Current()).empty());
    EXPECT_EQ(deathsHeard, 1);                     // the same death, not a second one
    EXPECT_EQ(Save().deathByFinalChanceCount, 1);  // capped by the act
    w.StepSeconds(8);
    EXPECT_TRUE(calls::Requested(DialogueManager::Current()).empty());

    // Again from the tree: still the tree, still paid once; the next run still moves on an act.
    QuitAndLoad();
    ASSERT_TRUE(PrestigePanel::IsActive());
    EXPECT_EQ(Save().prestigeCurrency, paid);
    ConfirmNextRun();
    ASSERT_TRUE(StepUntilReloaded(5));
    // The act moves on by one although the death was resumed from a save twice.
    EXPECT_EQ(Save().currentAct, 2);
    EXPECT_EQ(Save().prestigeCurrency, paid);
}

TEST_F(PrestigeScene, AbandoningTheRunFromThePauseMenuPaysNothingAndOpensTheTree) {
    // Hidden in the first run: there is no tree to fall back to.
    PauseMenu::Current()->Show();
    EXPECT_FALSE(PauseMenu::Current()->abandonRunButton.Get()->gameObject()->activeSelf());
    PauseMenu::Current()->Hide();

    // The button's visibility is settled when the menu is shown, so the menu is hidden, the count
    // changed and the menu shown again.
    Save().prestigeCount = 1;
    Save().layerOne.jackpotsGotten = {"Storm Front"};
    PauseMenu::Current()->Show();
    ButtonProgressBar* abandon = PauseMenu::Current()->abandonRunButton.Get();
    ASSERT_TRUE(abandon->gameObject()->activeSelf());
    // Fires the finished action directly, with no pointer input on the bar.
    abandon->OnAction.Invoke();
    EXPECT_FALSE(PauseMenu::Current()->IsActive());
    EXPECT_TRUE(PrestigeManager::IsDying());
    ASSERT_TRUE(StepUntilStored());
    w.StepSeconds(1);
    EXPECT_TRUE(PrestigePanel::IsActive());
    EXPECT_TRUE(Tree()->IsPrestige);
    // The Storm Front jackpot would have been worth 25. An abandoned run pays none of it, and the
    // checks below show that it does not count as a Final Chance death either.
    EXPECT_EQ(Save().prestigeCurrency, 0);
    EXPECT_EQ(deathsHeard, 0);
    EXPECT_FALSE(Save().deathByFinalChance);
}

// Adds the way into a total bankruptcy. What follows depends on prestigeCount, which the tests set
// before calling the helper.
class BankruptcyScene : public PrestigeScene {
protected:
    // Three loans, broke with an empty table, and the lender's last call heard out.
    void GoTotallyBankrupt() {
        // The same loan may be taken twice with a different second argument; the size check makes
        // sure that all three are held as separate entries.
        LoanPanel* loans = LoanPanel::Current();
        loans->ActivateLoan("Ticket price increase", 1, 10);
        loans->ActivateLoan("Smaller scratch size", 1, 10);
        loans->ActivateLoan("Ticket price increase", 2, 10);
        ASSERT_EQ(Save().layerOne.loans.size(), 3u);
        // Set after the loans, so the wallet is empty when CheckDefeat looks, whatever the loans
        // did to it.
        PlayerWallet::Current()->SetMoney(0);
        Player::Current()->CheckDefeat();
        // AnswerAll reports the calls it went through. Exactly one is expected, so an offer of
        // rescue beside it would fail the test.
        EXPECT_EQ(calls::AnswerAll(w, DialogueManager::Current()),
                  std::vector<std::string>{"totalBankruptcy"});
    }
};

TEST_F(BankruptcyScene, BeforeTheFirstPrestigeTheRunStartsOverInTheSameAct) {
    Save().currentAct = 2;
    Save().prestigeCurrency = 7;
    Save().layerOne.jackpotsGotten = {"Storm Front"};
    GoTotallyBankrupt();
    // Gives the death time to begin after the call has ended, but not enough to reload:
    // StepUntilReloaded below must still find the old manager.
    w.StepSeconds(1.1f);
    EXPECT_TRUE(PrestigeManager::IsDying());
    // A second death asked for meanwhile changes nothing.
    Manager().BankruptcyDeath();
    ASSERT_TRUE(StepUntilReloaded(8));
    // Act, prestige count and currency keep their values, while loans, jackpots and money are
    // those of a new run. The 25 of the Storm Front jackpot is lost.
    EXPECT_EQ(Save().currentAct, 2);
    EXPECT_EQ(Save().prestigeCount, 0);
    EXPECT_EQ(Save().prestigeCurrency, 7);
    EXPECT_TRUE(Save().layerOne.loans.empty());
    EXPECT_TRUE(Save().layerOne.jackpotsGotten.empty());
    EXPECT_DOUBLE_EQ(PlayerWallet::Current()->Money(), SaveData::STARTING_MONEY);
    EXPECT_FALSE(Save().isPrestiging);
    w.StepSeconds(1.5f);
    EXPECT_FALSE(PrestigePanel::IsActive());
    EXPECT_FALSE(PrestigeManager::IsDying());
}

TEST_F(BankruptcyScene, AfterAPrestigeItIsADeathWithoutCurrency) {
    Save().prestigeCount = 1;
    Save().prestigeCurrency = 7;
    Save().layerOne.jackpotsGotten = {"Storm Front"};
    GoTotallyBankrupt();
    w.StepSeconds(1.1f);
    EXPECT_TRUE(PrestigeManager::IsDying());
    ASSERT_TRUE(StepUntilStored());
    w.StepSeconds(1);
    EXPECT_TRUE(PrestigePanel::IsActive());
    // Still the 7 from before; the jackpot is not paid out.
    EXPECT_EQ(Save().prestigeCurrency, 7);
    // Cash-outs of the dying table ask for no rescue.
    EXPECT_FALSE(Player::Current()->CheckDefeat());
    EXPECT_TRUE(calls::Requested(DialogueManager::Current()).empty());
}

// Puts two ordinary calls in the queue between the stored death and its call, then checks that the
// death call takes over on time.
TEST_F(PrestigeScene, ACallWaitingWhenTheDeathCallStartsDoesNotHoldItBack) {
    LoseFinalChance();
    ASSERT_TRUE(StepUntilStored());
    // Requests wait when the death call is queued: clearing them starts the spacing delay, which
    // must not hold the death call back.
    DialogueManager* dm = DialogueManager::Current();
    dm->QueueDialogue("notBankrupt", false, nullptr, false);
    dm->QueueDialogue("tooManyLoans", false, nullptr, false);
    // The delay is read from the manager, so the test follows its setting; the 0.2 seconds are
    // slack for the frames. A further spacing delay would show as a missing current dialogue.
    w.StepSeconds(Manager().phoneRingingDelay + 0.2f);
    ASSERT_TRUE(dm->currentDialogue.has_value());
    EXPECT_EQ(dm->currentDialogue->id, "death1");
    // The two waiting calls were thrown away, not put behind the death call.
    EXPECT_TRUE(dm->dialogueQueue.empty());
    ASSERT_TRUE(w.StepUntil([dm] { return dm->PanelActive(); }, Manager().pickupPhoneDelay + 1));
    calls::Finish(dm);
    w.StepSeconds(1);
    EXPECT_TRUE(PrestigePanel::IsActive());
}

// ---- the tree ----

class TreeScene : public PrestigeScene {
protected:
    // Answers a value, so it can only use EXPECT, not ASSERT. A missing id is reported with its
    // name, but the null pointer still reaches the caller.
    PrestigeUpgradePanel* Node(const std::string& id) {
        PrestigeUpgradePanel* node = Tree()->FindNode(id);
        EXPECT_NE(node, nullptr) << id;
        return node;
    }
    void OpenAfterDeath() {
        // At least one prestige is needed, but a higher count set by the test is kept.
        Save().prestigeCount = std::max(Save().prestigeCount, 1);
        // This death queues no call in the tests' use, so the tree is open one second after the
        // death is stored.
        Manager().Death(false, false, false, nullptr, false);
        ASSERT_TRUE(StepUntilStored());
        w.StepSeconds(1);
        ASSERT_TRUE(PrestigePanel::IsActive());
    }
    // Goes through the button, with its selecting and double press. Calling Buy() on the node
    // skips both.
    void Press(PrestigeUpgradePanel* node) { node->button.Get()->Press(); }
};

// The nodes are looked at without opening the tree, so their visibility has to be right from the
// load on.
TEST_F(TreeScene, EveryPerkHasOneNodeAndOnlyTheRootShowsInAFreshTree) {
    std::vector<std::string> shown;
    for (const auto& weak : Tree()->UpgradePanels()) {
        const PrestigeUpgradePanel* node = weak.Get();
        ASSERT_NE(node, nullptr);
        ASSERT_NE(node->Data, nullptr);
        if (node->IsShown()) shown.push_back(node->Data->id);
    }
    EXPECT_EQ(Tree()->UpgradePanels().size(), StaticData::Current()->perkData.size());
    // Comparing the whole list names any extra node in the failure message.
    EXPECT_EQ(shown, std::vector<std::string>{"Muscle Memory"});
}

TEST_F(TreeScene, LevelsCostMoreEachTimeAndBuyingSwitchesThePerkOn) {
    OpenAfterDeath();
    PrestigeUpgradePanel* node = Node("Muscle Memory");
    // A copy with round numbers, so the shipped record stays as it is and the expected prices do
    // not depend on its tuning.
    PerkData priced = *node->Data;
    priced.price = 10;
    priced.priceIncrease = 1.5f;
    node->UpdateData(&priced);
    Save().prestigeCurrency = 100;
    std::vector<int> prices;
    for (int i = 0; i < 4; ++i) {
        prices.push_back(node->CurrentPrice);
        node->Buy();
    }
    // Each level costs 1.5 times the one before with the fraction dropped: 10, 15, 22 (from 22.5),
    // 33. Together that is 80.
    EXPECT_EQ(prices, (std::vector<int>{10, 15, 22, 33}));
    EXPECT_EQ(Save().prestigeCurrency, 100 - 80);
    EXPECT_EQ(Save().totalPrestigeCurrencySpent, 80);
    EXPECT_EQ(Save().GetPrestigeUpgradeBuyCount("Muscle Memory"), 4);
    // Four levels bought out of the ten the shipped record allows; the copy changed only the
    // prices.
    EXPECT_EQ(node->countLabel.Get()->text, "4/10");
    EXPECT_TRUE(PerkManager::TryGetActivePerk(PerkType::MuscleMemory));
    EXPECT_EQ(Tree()->prestigeCurrencyLabel.Get()->text, "20");
    // The first purchase showed its children.
    EXPECT_TRUE(Node("Honest Work")->IsShown());

    // Too little: "error", the price bounces, nothing changes.
    Save().prestigeCurrency = 3;
    node->Buy();
    EXPECT_EQ(Save().GetPrestigeUpgradeBuyCount("Muscle Memory"), 4);
    EXPECT_EQ(Save().prestigeCurrency, 3);
    const std::vector<std::string> played = Played();
    EXPECT_NE(std::find(played.begin(), played.end(), "error"), played.end());
}

// The first press selects, the second comes 0.25 seconds later and is too late, the third follows
// 0.15 seconds after the second and buys. The window therefore lies between the two times, and a
// late press starts a new one.
TEST_F(TreeScene, ADoublePressBuysALevelAndSlowPressesOnlySelect) {
    OpenAfterDeath();
    Save().prestigeCurrency = 100;
    PrestigeUpgradePanel* node = Node("Muscle Memory");
    Press(node);
    EXPECT_TRUE(node->IsSelected());
    EXPECT_EQ(Tree()->infoPanel.Get()->titleLabel.Get()->text, "Muscle Memory");
    w.StepSeconds(0.25f);
    Press(node);
    EXPECT_EQ(Save().GetPrestigeUpgradeBuyCount("Muscle Memory"), 0);
    w.StepSeconds(0.15f);
    Press(node);
    EXPECT_EQ(Save().GetPrestigeUpgradeBuyCount("Muscle Memory"), 1);
    // The info box follows: the next level's change, the next price.
    EXPECT_EQ(Tree()->infoPanel.Get()->effectIncreaseLabel.Get()->text, "5% -> 10%");
    EXPECT_EQ(Tree()->infoPanel.Get()->priceLabel.Get()->text, std::to_string(node->CurrentPrice));
}

TEST_F(TreeScene, DeathNodesAreGrantedByTheDeathsAndOutliveARespecWithTheNightMarket) {
    // Both values are written before the tree opens, because the death nodes are handed out on the
    // way there. Two deaths are enough for Starter Kit and Air Condition but not for Pet Lover.
    Save().deathByFinalChanceCount = 2;
    Save().tokens = 30;
    OpenAfterDeath();
    EXPECT_EQ(Save().GetPrestigeUpgradeBuyCount("Starter Kit"), 1);
    EXPECT_EQ(Save().GetPrestigeUpgradeBuyCount("Air Condition"), 1);
    EXPECT_EQ(Save().GetPrestigeUpgradeBuyCount("Pet Lover"), 0);
    EXPECT_TRUE(Node("Starter Kit")->IsShown());
    EXPECT_FALSE(Node("Pet Lover")->IsShown());
    EXPECT_TRUE(PerkManager::TryGetActivePerk(PerkType::AirCondition));
    std::vector<std::string> played = Played();
    EXPECT_EQ(std::find(played.begin(), played.end(), "error"), played.end()) << "nothing was pressed";

    // Spend currency on two nodes and tokens on the night market.
    Save().prestigeCurrency = 200;
    // The order matters, as buying a node is what shows the ones behind it. These purchases lead
    // to the night market, whose visibility is asserted below.
    for (int i = 0; i < 3; ++i) Node("Muscle Memory")->Buy();
    Node("Shopping Spree")->Buy();
    Node("Hotkeys")->Buy();
    Node("Challenges")->Buy();
    PrestigeUpgradePanel* market = Node("Night Market");
    ASSERT_TRUE(market->IsShown());
    Press(market);
    // Selecting a node that costs tokens switches the balance display to the 30 tokens and their
    // icon.
    EXPECT_EQ(Tree()->prestigeCurrencyLabel.Get()->text, "<color=#BE9C7E>30");
    EXPECT_EQ(Tree()->prestigeCurrencyIcon.Get()->sprite, Tree()->tokenSprite);
    market->Buy();
    EXPECT_EQ(Save().GetPrestigeUpgradeBuyCount("Night Market"), 1);
    EXPECT_DOUBLE_EQ(Save().GetTokens(), 30 - market->Data->price);
    const int spent = Save().totalPrestigeCurrencySpent;
    // Guards the checks after the reset: without real spending, a balance of 200 would prove
    // nothing.
    EXPECT_GT(spent, 0);

    Tree()->resetButton.Get()->OnAction.Invoke();
    // All the currency comes back, while the token purchase and the nodes given for deaths stay,
    // and no tokens are returned.
    EXPECT_EQ(Save().prestigeCurrency, 200);
    EXPECT_EQ(Save().totalPrestigeCurrencySpent, 0);
    EXPECT_EQ(Save().GetPrestigeUpgradeBuyCount("Muscle Memory"), 0);
    EXPECT_EQ(Save().GetPrestigeUpgradeBuyCount("Night Market"), 1);
    EXPECT_EQ(Save().GetPrestigeUpgradeBuyCount("Starter Kit"), 1);
    EXPECT_DOUBLE_EQ(Save().GetTokens(), 30 - market->Data->price);
    // Emptied prerequisites hide their children again.
    EXPECT_FALSE(Node("Honest Work")->IsShown());
    EXPECT_TRUE(PerkManager::TryGetActivePerk(PerkType::NightMarket));
    EXPECT_FALSE(PerkManager::TryGetActivePerk(PerkType::MuscleMemory));
}

TEST_F(TreeScene, ANodeWithTwoPrerequisitesShowsAfterEither) {
    OpenAfterDeath();
    // Plenty, so that only the tree's order and not the price can stop a purchase.
    Save().prestigeCurrency = 10000;
    PrestigeUpgradePanel* collector = Node("Collector");
    ASSERT_EQ(collector->unlockedAfter.size(), 2u);
    EXPECT_FALSE(collector->IsShown());
    // The chain is bought from the root outward, since each node has to be shown before the next
    // one can be bought.
    for (const char* id : {"Muscle Memory", "Soft Hands", "Recycling", "Refund"}) Node(id)->Buy();
    EXPECT_TRUE(collector->IsShown());
    EXPECT_FALSE(Node("Learn by Doing")->IsShown());
}

TEST_F(TreeScene, ViewModeReadsTheTreeAndCannotBuy) {
    Save().prestigeCount = 1;
    Save().prestigeCurrency = 50;
    // Written out by hand because QuitAndLoad has no save call of its own, and the scene must
    // start with these values for the tree's button to appear.
    SaveManager::Current()->Save();
    QuitAndLoad();
    eng::Button* open = Tree()->prestigePanelButton.Get();
    ASSERT_TRUE(open->gameObject()->activeSelf());
    open->Press();
    ASSERT_TRUE(PrestigePanel::IsActive());
    EXPECT_FALSE(Tree()->IsPrestige);
    EXPECT_FALSE(Tree()->prestigeButton.Get()->gameObject()->activeSelf());
    EXPECT_FALSE(Tree()->resetButton.Get()->gameObject()->activeSelf());
    Press(Node("Muscle Memory"));
    EXPECT_FALSE(Tree()->infoPanel.Get()->IsButtonShown());
    // Called directly, past the hidden button: the purchase itself is refused too, although there
    // are 50 to spend.
    Node("Muscle Memory")->Buy();
    EXPECT_EQ(Save().GetPrestigeUpgradeBuyCount("Muscle Memory"), 0);
    EXPECT_EQ(Save().prestigeCurrency, 50);
    Tree()->backButton.Get()->Press();
    // Closing takes a moment, so the panel is checked only afterwards.
    w.StepSeconds(0.6f);
    EXPECT_FALSE(PrestigePanel::IsActive());
}

TEST_F(TreeScene, APerkBoughtOnTheTreePaysInTheNextRun) {
    OpenAfterDeath();
    Save().prestigeCurrency = 5;
    PrestigeUpgradePanel* node = Node("Muscle Memory");
    // The info panel's button buys the selected node, so the node has to be pressed first.
    Press(node);
    Tree()->InfoPanelButtonPressed();
    ASSERT_EQ(Save().GetPrestigeUpgradeBuyCount("Muscle Memory"), 1);
    ConfirmNextRun();
    ASSERT_TRUE(StepUntilReloaded(5));

    // A card of the next run pays 5 % more than its symbols say.
    TableItem* item = ItemSpawner::Current()->SpawnTableItem("Pocket Change", nullptr, false);
    Player::Current()->OpenTicket(item, false);
    Ticket* ticket = Player::Current()->Scratching()->CurrentTicket.Get();
    ASSERT_NE(ticket, nullptr);
    // One level at 5 % gives 1 + 0.05. The perk was bought in the old scene, so this also shows
    // that the new one switched it on from the save.
    EXPECT_FLOAT_EQ(PerkManager::GetTicketMult(*ticket), 1.05f);
}

}  // namespace
