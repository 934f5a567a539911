// The soul machine in the booted game scene, on a three-tier table of its own: feeds through its
// button, processing, the power-down and the tier it pays out, the income factor on tickets, the
// button's texts, the souls that save lost Final Chance cards, and its state across reloads.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "General/AudioManager.h"
#include "General/BigNumFormatter.h"
#include "General/GlobalEvents.h"
#include "General/StaticData.h"
#include "Localization/LocalizationManager.h"
#include "Player/Player.h"
#include "Player/PlayerScratching.h"
#include "Prestige/PrestigeManager.h"
#include "GameSceneGadgetKit.h"
#include "Table Objects/The Machine/TarnwickButton.h"
#include "Table Objects/The Machine/TheMachine.h"
#include "Tickets/Scripts/Ticket.h"
#include "UI/ProgressBar.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"

namespace {

const std::vector<MachineTierData> THREE_TIERS{{100, 2, 1, 1.5f}, {1000, 1, 2, 2.0f}, {5000, 1, 1, 3.0f}};

// The price as the button shows it: the big-number form with K and half spacing.
std::string Price(double price) {
    return "<color=#FFC800>$" + BigNumFormatter::ToFormattedString(price, true, 0.5f);
}
std::string FeedText(double price) {
    return "<size=10>Feed </size>" + Price(price);
}

class TheMachineScene : public GameSceneGadgetKit {
protected:
    TheMachine* machine = nullptr;

    void SetUp() override {
        GameSceneGadgetKit::SetUp();
        Show();
        PlayerWallet::Current()->SetMoney(10000);
    }
    void Show() {
        machine = TheMachine::Current();
        ASSERT_NE(machine, nullptr);
        machine->tiers = THREE_TIERS;
        Buy("The Machine");
        ASSERT_TRUE(machine->gameObject()->activeInHierarchy());
    }
    TarnwickButton* Button() { return machine->feedButton.Get(); }
    std::string ButtonText() { return Button()->label.Get()->text; }
    bool ButtonEnabled() { return Button()->button.Get()->IsInteractable(); }
    void PressFeed() { ClickAt(ScreenOf(Button()->gameObject())); }
    float Bar() { return machine->progressBar.Get()->Current; }
    // A card of the lost Final Chance, opened and fully scratched by the player.
    Ticket* LoseFinalChance(const std::string& id = "Final Chance") {
        TableItem* item = Put(id, {0.2f, 0});
        Player::Current()->OpenTicket(item, false);
        Ticket* card = PlayerScratching::Current()->CurrentTicket.Get();
        if (card) card->Scratch();
        w.Step();
        return card;
    }
};

TEST_F(TheMachineScene, FeedsProcessAndPowerDownIntoTheNextTierWithItsSoulsAndIncome) {
    EXPECT_FLOAT_EQ(machine->IncomeMult(), 1.0f);
    EXPECT_EQ(machine->moneyMultLabel.Get()->text, "x1");
    EXPECT_EQ(ButtonText(), FeedText(100));
    ClearPlayed();
    PressFeed();
    EXPECT_DOUBLE_EQ(Money(), 9900);
    EXPECT_TRUE(PlayedClipOf("machineFeed"));
    EXPECT_EQ(Run().machineFeedCount, 1);
    EXPECT_FLOAT_EQ(Bar(), 0.5f);

    // The last feed of the tier starts processing at once; the button refuses until it is done.
    PressFeed();
    EXPECT_TRUE(PlayedClipOf("machinePowerUp"));
    EXPECT_TRUE(machine->IsProcessing());
    EXPECT_EQ(ButtonText(), TheMachine::PROCESSING_BUTTON_TEXT);
    EXPECT_FALSE(ButtonEnabled());
    machine->TryFeed();
    EXPECT_DOUBLE_EQ(Money(), 9800);
    w.StepSeconds(15);
    EXPECT_NEAR(Bar(), 0.5f, 0.02f);

    // Processing ends in the power-down, which is still no time to feed.
    w.StepSeconds(15.1f);
    EXPECT_TRUE(machine->IsPoweringDown());
    EXPECT_TRUE(PlayedClipOf("machinePowerDown"));
    EXPECT_EQ(ButtonText(), TheMachine::PROCESSING_BUTTON_TEXT);
    machine->TryFeed();
    EXPECT_DOUBLE_EQ(Money(), 9800);
    EXPECT_EQ(Run().machineTier, 0);

    ASSERT_TRUE(w.StepUntil([&] { return !machine->IsPoweringDown(); }, 4));
    EXPECT_TRUE(PlayedClipOf("machineLevelUp"));
    EXPECT_EQ(Run().machineTier, 1);
    EXPECT_EQ(Run().souls, 1);
    EXPECT_EQ(Run().machineFeedCount, 0);
    EXPECT_FLOAT_EQ(machine->IncomeMult(), 1.5f);
    w.Step();
    EXPECT_EQ(machine->soulsLabel.Get()->text, "1");
    EXPECT_EQ(machine->moneyMultLabel.Get()->text, "x1.5");
    EXPECT_TRUE(ButtonEnabled());
    EXPECT_EQ(ButtonText(), FeedText(1000));

    // Every ticket pays with the factor, and its label says so.
    TableItem* item = Put("Pocket Change", {0.2f, 0});
    Player::Current()->OpenTicket(item, false);
    Ticket* card = PlayerScratching::Current()->CurrentTicket.Get();
    ASSERT_NE(card, nullptr);
    EXPECT_NE(card->multLabelText.find("x1.5"), std::string::npos) << card->multLabelText;
}

TEST_F(TheMachineScene, AFeedTheWalletCannotPayIsRefusedWithAnError) {
    PlayerWallet::Current()->SetMoney(99);
    ClearPlayed();
    PressFeed();
    EXPECT_TRUE(PlayedClipOf("error"));
    EXPECT_FALSE(PlayedClipOf("machineFeed"));
    EXPECT_DOUBLE_EQ(Money(), 99);
    EXPECT_EQ(Run().machineFeedCount, 0);
}

TEST_F(TheMachineScene, PastTheLastTierTheButtonIsMaxedAndTheFactorStaysAtTheLastBonus) {
    Run().machineTier = 3;
    machine->UpdateButton();
    EXPECT_TRUE(machine->Maxed());
    EXPECT_EQ(ButtonText(), "Maxed");
    EXPECT_FALSE(ButtonEnabled());
    EXPECT_FLOAT_EQ(machine->IncomeMult(), 3.0f);
    Run().machineTier = 7;
    EXPECT_FLOAT_EQ(machine->IncomeMult(), 3.0f);
    machine->TryFeed();
    EXPECT_EQ(Run().machineFeedCount, 0);
}

TEST_F(TheMachineScene, TheButtonTextFollowsTheLanguageAndTheState) {
    struct Case {
        const char* language;
        int tier;
        float timeLeft;
        std::string text;
    };
    const std::vector<Case> cases{
        {"en", 0, 0, FeedText(100)},  {"de", 0, 0, Price(100)},
        {"ja", 1, 0, Price(1000)},    {"de", 0, 12, TheMachine::PROCESSING_BUTTON_TEXT},
        {"en", 3, 0, "Maxed"},        {"de", 3, 0, "Maximal"},
        {"en", 2, 0, FeedText(5000)},
    };
    LocalizationManager* localization = LocalizationManager::Current();
    ASSERT_NE(localization, nullptr);
    for (const Case& c : cases) {
        localization->SetLocale(c.language);
        ASSERT_TRUE(w.StepUntil([&] { return LocalizationManager::LanguageCode() == c.language; }, 2));
        Run().machineTier = c.tier;
        Run().machineProcessingTimeLeft = c.timeLeft;
        Run().machineFeedCount = 0;
        w.Step();
        machine->UpdateButton();
        EXPECT_EQ(ButtonText(), c.text) << c.language << " tier " << c.tier;
    }
    localization->SetLocale("en");
    w.Step(2);
}

// Saved in the middle of the power-down: all feeds paid, no time left, the old tier. The load
// finishes that tier instead of asking for the feed again.
TEST_F(TheMachineScene, ALoadDuringThePowerDownFinishesTheTierWithoutAnotherFeed) {
    PressFeed();
    PressFeed();
    w.StepSeconds(30.1f);
    ASSERT_TRUE(machine->IsPoweringDown());
    EXPECT_EQ(Run().machineFeedCount, 2);
    EXPECT_EQ(Run().machineTier, 0);
    Reload();
    machine = TheMachine::Current();
    machine->tiers = THREE_TIERS;
    const double money = Money();
    ASSERT_TRUE(w.StepUntil([] { return SaveData::Current()->layerOne.machineTier == 1; }, 5));
    EXPECT_EQ(Run().souls, 1);
    EXPECT_EQ(Run().machineFeedCount, 0);
    EXPECT_DOUBLE_EQ(Money(), money);
}

TEST_F(TheMachineScene, ProcessingResumesAfterAReload) {
    PressFeed();
    PressFeed();
    w.StepSeconds(10);
    Reload();
    machine = TheMachine::Current();
    machine->tiers = THREE_TIERS;
    EXPECT_TRUE(machine->gameObject()->activeInHierarchy());
    EXPECT_NEAR(Run().machineProcessingTimeLeft, 20, 0.2f);
    EXPECT_EQ(machine->feedButton.Get()->label.Get()->text, TheMachine::PROCESSING_BUTTON_TEXT);
    ASSERT_TRUE(w.StepUntil([] { return SaveData::Current()->layerOne.machineTier == 1; }, 25));
}

// Every lost card needs a soul of its own: one soul covers the first card scratched, not the second
// one lost before the first is cashed out.
TEST_F(TheMachineScene, OneSoulSavesOneLostFinalChanceAndNotTwo) {
    Run().souls = 1;
    Ticket* first = LoseFinalChance();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->CanCashOut());
    EXPECT_EQ(first->cashOutButtonText, TheMachine::SOUL_BUTTON_TEXT);
    // Asked again for the same card, the reservation is reused.
    EXPECT_TRUE(machine->TryConsumeSoul(first));
    EXPECT_EQ(machine->ReservedSouls(), 1);

    Player::Current()->HideTicket();
    w.Step();
    Ticket* second = LoseFinalChance("Final Chance_2");
    ASSERT_NE(second, nullptr);
    ASSERT_NE(second, first);
    EXPECT_FALSE(second->CanCashOut()) << "no soul is left for a second lost card";
    EXPECT_FALSE(machine->TryConsumeSoul(second));
    EXPECT_EQ(Run().souls, 1);

    // Without a soul the second card ends the run.
    EXPECT_TRUE(PrestigeManager::IsDying());
}

TEST_F(TheMachineScene, ALostFinalChanceCashedOutWithItsSoulSpendsItAndTheRunGoesOn) {
    Run().souls = 1;
    Ticket* first = LoseFinalChance();
    ASSERT_NE(first, nullptr);
    eng::Weak<Ticket> firstW(first);
    ASSERT_EQ(PlayerScratching::Current()->CurrentTicket.Get(), first);
    first->RequestCashOut();
    w.Step();
    EXPECT_EQ(Run().souls, 0);
    EXPECT_FALSE(firstW.Get() && !firstW.Get()->IsMarkedForDestroy());
    EXPECT_EQ(machine->soulsLabel.Get()->text, "0");
    EXPECT_FALSE(PrestigeManager::IsDying());
}

// Souls only count while the machine stands on the table.
TEST_F(TheMachineScene, AHiddenMachineSavesNoLostCard) {
    Run().souls = 3;
    machine->gameObject()->SetActive(false);
    Ticket* card = LoseFinalChance();
    ASSERT_NE(card, nullptr);
    EXPECT_FALSE(card->CanCashOut());
    EXPECT_FALSE(machine->TryConsumeSoul(card));
    EXPECT_EQ(machine->ReservedSouls(), 0);
}

TEST_F(TheMachineScene, AddedSoulsShowOnTheLabelAndOtherCashOutsSpendNone) {
    machine->AddSouls(5);
    w.Step();
    EXPECT_EQ(machine->soulsLabel.Get()->text, "5");
    TableItem* item = Put("Pocket Change", {0.2f, 0});
    Player::Current()->OpenTicket(item, false);
    Ticket* card = PlayerScratching::Current()->CurrentTicket.Get();
    ASSERT_NE(card, nullptr);
    card->Scratch();
    Player::Current()->CashOutTicket(card, false, true);
    w.Step();
    EXPECT_EQ(Run().souls, 5);
}

TEST_F(TheMachineScene, TheIncomeFactorIsTheLastCompletedTiersBonus) {
    struct Case {
        int tier;
        float income;
        bool maxed;
    };
    for (const Case& c :
         std::vector<Case>{{0, 1, false}, {1, 1.5f, false}, {2, 2, false}, {3, 3, true}, {9, 3, true}}) {
        Run().machineTier = c.tier;
        EXPECT_FLOAT_EQ(machine->IncomeMult(), c.income) << c.tier;
        EXPECT_FLOAT_EQ(TheMachine::CurrentIncomeMult(), c.income) << c.tier;
        EXPECT_EQ(machine->Maxed(), c.maxed) << c.tier;
    }
}

// The design table: rows in order, a row that asks for no feed asks for one, and a table without rows
// is a maxed machine that pays nothing, with a line in the log.
TEST_F(TheMachineScene, TheTierTableIsReadInOrderAndBadRowsFallBackSafely) {
    StaticData* registry = StaticData::Current();
    ASSERT_GT(registry->machineTiersData.size(), 0u);
    for (const auto& [key, tier] : registry->machineTiersData) EXPECT_GE(tier.paymentCount, 1) << key;
    registry->machineTiersData.clear();
    registry->machineTiersData.Set("0", MachineTierData(10, 0, 1, 1.25f));
    registry->machineTiersData.Set("1", MachineTierData(20, 2, 1, 2));
    machine->tiers.clear();
    Run().machineTier = 1;
    EXPECT_FLOAT_EQ(machine->IncomeMult(), 1.25f);
    ASSERT_EQ(machine->tiers.size(), 2u);
    EXPECT_EQ(machine->tiers[0].paymentCount, 1);
    EXPECT_TRUE(w.log().Contains(eng::LogType::Error, "Machine tier 0 needs 0 feeds"));

    registry->machineTiersData.clear();
    machine->tiers.clear();
    Run().machineTier = 0;
    EXPECT_TRUE(machine->Maxed());
    EXPECT_FLOAT_EQ(machine->IncomeMult(), 1.0f);
    machine->UpdateButton();
    EXPECT_EQ(ButtonText(), "Maxed");
    machine->TryFeed();
    EXPECT_DOUBLE_EQ(Money(), 10000);
    EXPECT_TRUE(w.log().Contains(eng::LogType::Error, "no tiers"));
}

TEST(TheMachineSounds, ThePowerDownSetsAWaitOfAboutTwoAndAHalfSeconds) {
    eng::TestWorld w;
    RegisterGameScenes(w.scenes());
    w.LoadScene("Game");
    w.Step(3);
    AudioManager* audio = AudioManager::Current();
    ASSERT_NE(audio, nullptr);
    for (const char* id : {"machineFeed", "machinePowerUp", "machineLevelUp"})
        EXPECT_FALSE(audio->GetClips(id).empty()) << id;
    eng::ClipPtr down = audio->GetAudioFromID("machinePowerDown");
    ASSERT_TRUE(down);
    EXPECT_NEAR(down->LengthSeconds(), 2.5, 0.3);
    SaveData::SetCurrent(nullptr);
}

}  // namespace
