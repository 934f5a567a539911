// The night market in the shipped game scene: buying with tokens, wearing and taking off, the
// refund, and the skin reaching the object that wears it.
#include "unit/Badge Collection/CollectionFixture.h"

#include "Achievements/AchievementManager.h"
#include "General/StaticData.h"
#include "Night Market/CosmeticManager.h"
#include "Night Market/NightMarket.h"
#include "Night Market/NightMarketInfoPanel.h"
#include "Night Market/NightMarketPanel.h"
#include "Player/Player.h"
#include "UI/PopInPanel.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"

namespace {

// Fixture for the market tests. It adds lookups on top of the booted collection scene; Start has
// to run first in tests that use them, unless the test sets market itself.
class NightMarketTest : public CollectionFixture {
protected:
    NightMarket* market = nullptr;

    // Boots from a JSON save, opens the market and lets 0.8 s of game time pass, so a test begins
    // with the market already open.
    void Start(const std::string& save) {
        Boot(save);
        market = NightMarket::Current();
        ASSERT_NE(market, nullptr);
        market->Show();
        w.StepSeconds(0.8f);
    }
    // Looks an entry up by cosmetic id through the market's weak handles, skipping those whose
    // object is gone. An unknown id records a failure and returns null.
    NightMarketPanel* Entry(const std::string& id) {
        for (const auto& weak : market->nightMarketPanels)
            if (NightMarketPanel* e = weak.Get(); e && e->Data.id == id) return e;
        ADD_FAILURE() << "no entry " << id;
        return nullptr;
    }
    NightMarketInfoPanel& Info() { return *market->infoPanel.Get(); }
    // Names the sprite on the first renderer whose object is called "Table". An empty result means
    // the renderer has no sprite; "no felt" means there is no such renderer.
    static std::string Felt() {
        for (auto* r : eng::Engine::Instance()->FindAll<eng::SpriteRenderer>(true))
            if (r->gameObject()->name() == "Table") return r->sprite ? r->sprite->name : "";
        return "no felt";
    }
    // Calls the press handler twice, 0.15 s apart, which the market takes as one quick double
    // press. The final step runs a frame before the caller checks the result.
    void DoublePress(NightMarketPanel* entry) {
        market->OnPanelPressed(entry);
        w.StepSeconds(0.15f);
        market->OnPanelPressed(entry);
        w.Step();
    }
};

// Exactly the balance buys (in the affordable colour); one token short plays the error, bounces
// the balance and changes nothing.
TEST_F(NightMarketTest, TheWholeBalanceBuysAndOneTokenShortDoesNot) {
    Start(R"({"tokens": 15.0})");  // velvet_table costs 15
    EXPECT_TRUE(Player::PanelOverlayActive());
    NightMarketPanel* velvet = Entry("velvet_table");
    // One press selects the entry and fills the info panel; nothing is bought until the panel's
    // button handler runs.
    market->OnPanelPressed(velvet);
    EXPECT_EQ(Info().priceLabel->text, "Price: <color=#BE9C7E>15");
    EXPECT_EQ(Info().buttonLabel->text, "Buy");
    market->OnInfoPanelButtonClicked();
    w.Step();
    // 15 - 15 = 0: a balance equal to the price is enough. The purchase also puts the skin on, so
    // the id appears in both lists below.
    EXPECT_EQ(Save().GetTokens(), 0);
    EXPECT_EQ(Save().boughtCosmetics, std::vector<std::string>{"velvet_table"});
    EXPECT_EQ(Save().equippedCosmetics, std::vector<std::string>{"velvet_table"});
    EXPECT_FALSE(Info().priceLabel->gameObject()->activeSelf());
    EXPECT_EQ(Info().buttonLabel->text, "Take off");
    EXPECT_EQ(LastVolume("buy"), 0.7f);
    EXPECT_TRUE(AchievementManager::AchievementGotten(NightMarket::VISIT_ACHIEVEMENT));
    EXPECT_TRUE(velvet->equippedIcon->gameObject()->activeSelf());
    EXPECT_EQ(velvet->equippedIcon->sprite, velvet->equippedSprite);
    EXPECT_EQ(Felt(), "velvet_table_Felt");

    Save().SetTokens(9);  // cork_mat costs 10
    NightMarketPanel* cork = Entry("cork_mat");
    market->OnPanelPressed(cork);
    EXPECT_EQ(Info().priceLabel->text, "Price: <color=#FF3948>10");
    // The count of plays is cumulative, so it is taken before the refused purchase and compared as
    // a difference.
    const size_t errors = Plays("error");
    market->OnInfoPanelButtonClicked();
    // The bounce is brief, so it has to be measured straight after the click. A peak above 1.05
    // means the balance grew by more than 5%.
    EXPECT_GT(PeakScale(market->popIn->tokensGroup->transform(), 0.5f), 1.05f);  // the balance bounces
    EXPECT_EQ(Plays("error"), errors + 1);
    EXPECT_EQ(LastVolume("error"), 1.0f);
    EXPECT_EQ(Save().GetTokens(), 9);
    EXPECT_FALSE(Holds(Save().boughtCosmetics, "cork_mat"));
    EXPECT_EQ(Save().equippedCosmetics, std::vector<std::string>{"velvet_table"});
}

// The quick second press runs the info panel's button: buy and wear, then take off, then wear again.
// A locked skin shows a silhouette and no button, so the second press does nothing; asked directly,
// the purchase is refused.
TEST_F(NightMarketTest, ASecondQuickPressBuysThenTakesOffButALockedSkinStaysUnsold) {
    Start(R"({"tokens": 100.0})");
    NightMarketPanel* retro = Entry("retro_phone");
    DoublePress(retro);
    EXPECT_TRUE(CosmeticManager::IsBought("retro_phone"));
    EXPECT_TRUE(CosmeticManager::IsEquipped("retro_phone"));
    // This pause separates the two pairs of presses, so the next one starts a new pair instead of
    // continuing the last.
    w.StepSeconds(0.3f);
    DoublePress(retro);
    EXPECT_FALSE(CosmeticManager::IsEquipped("retro_phone"));
    EXPECT_EQ(Info().buttonLabel->text, "Wear");
    EXPECT_EQ(LastVolume("buttonClick"), 0.7f);
    EXPECT_EQ(retro->equippedIcon->sprite, retro->unequippedSprite);

    NightMarketPanel* golden = Entry("golden_phone");  // Hard mode not completed
    // A red channel of 0 is part of the black silhouette: the icon is tinted rather than replaced
    // by another picture.
    EXPECT_EQ(golden->icon->color.r, 0.0f);
    EXPECT_EQ(golden->bg->color.r, golden->notUnlockedColor.r);
    DoublePress(golden);
    EXPECT_FALSE(Info().IsButtonShown());
    EXPECT_FALSE(Info().titleLabel->gameObject()->activeSelf());
    EXPECT_EQ(Info().descriptionLabel->text, "Complete the Hard mode challenge");
    // The button is hidden, so the handler is called directly to show that the refusal does not
    // depend on the button being out of reach.
    market->OnInfoPanelButtonClicked();
    EXPECT_FALSE(CosmeticManager::IsBought("golden_phone"));
    // 100 - 10 = 90: the phone bought above is the one thing paid for, and taking it off gave
    // nothing back.
    EXPECT_EQ(Save().GetTokens(), 90);
}

// The refund pays today's price of every distinct skin of the table that was bought, skips
// unknown and repeated ids, takes every skin off and saves once, at once.
TEST_F(NightMarketTest, TheRefundPaysEachKnownSkinOnceTakesAllOffAndSavesAtOnce) {
    struct Case {
        const char* name;
        std::vector<std::string> bought;
        double refund;
    };
    // In the second row "old_skin" has no price in the table and the repeated "velvet_table"
    // counts once, so the sum stays 100 + 250 = 350.
    const Case cases[] = {
        {"100 + 250", {"velvet_table", "cork_mat"}, 350},
        {"unknown and repeated", {"velvet_table", "old_skin", "velvet_table", "cork_mat"}, 350},
        {"nothing", {}, 0},
    };
    Start(R"({"tokens": 0.0, "unlockedCosmetics": ["golden_phone"]})");
    // Prices change after the boot to tell today's price from the shipped one: at 15 and 10 the
    // same two skins would give back 25, not 350.
    StaticData::Current()->cosmeticData.Find("velvet_table")->SetPrice(100);
    StaticData::Current()->cosmeticData.Find("cork_mat")->SetPrice(250);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Save().SetTokens(0);
        Save().boughtCosmetics = c.bought;
        Save().equippedCosmetics = {"velvet_table"};
        // The lists were written straight into the save, past the manager, so the entries have to
        // be refreshed by hand.
        market->UpdatePanelsState();
        int events = 0;
        // events is declared before the subscription object, so it outlives the lambda that refers
        // to it.
        auto counting = CosmeticManager::Current()->OnCosmeticsUpdated.Subscribe([&] { ++events; });
        const std::string file = eng::Files::Join(w.DataPath(), "save.json");
        // With the old file deleted, whatever is read below was written by RespecTokens itself; no
        // frame runs in between that could save later.
        std::remove(file.c_str());
        market->RespecTokens();
        EXPECT_EQ(Save().GetTokens(), c.refund);
        EXPECT_TRUE(Save().boughtCosmetics.empty());
        EXPECT_TRUE(Save().equippedCosmetics.empty());
        // One event per refund, whether two skins, one or none had been bought.
        EXPECT_EQ(events, 1);
        auto text = eng::Files::ReadText(file);
        ASSERT_TRUE(text.has_value());
        EXPECT_NE(text->find("\"tokens\": " + std::to_string(static_cast<int>(c.refund)) + ".0"),
                  std::string::npos);
        EXPECT_FALSE(Entry("velvet_table")->equippedIcon->gameObject()->activeSelf());
    }
    EXPECT_EQ(Felt(), "Table_Felt");
    // The refund empties the bought and worn lists but leaves unlocks alone, so this skin can be
    // bought again without repeating its challenge.
    EXPECT_TRUE(CosmeticManager::IsUnlocked(*StaticData::Current()->GetCosmeticData("golden_phone")));
}

TEST_F(NightMarketTest, BuyingTheLastSkinGrantsTheClosetAndARefundDoesNotTakeItBack) {
    Start(R"({"tokens": 1000.0})");
    auto& rows = StaticData::Current()->cosmeticData;
    // Unlocks every row first, since a locked skin would refuse the purchase and the set could
    // never be completed.
    for (const auto& [id, row] : rows) Save().unlockedCosmetics.push_back(id);
    size_t left = rows.size();
    for (const auto& [id, row] : rows) {
        market->OnPanelPressed(Entry(id));
        market->OnInfoPanelButtonClicked();
        w.StepSeconds(0.3f);
        // left drops by one per purchase, so the expected value is false until the last row brings
        // it to 0. With three rows it runs 2, 1, 0.
        EXPECT_EQ(AchievementManager::AchievementGotten(NightMarket::ALL_BOUGHT_ACHIEVEMENT), --left == 0) << id;
    }
    // One of each type is worn: the last bought of its type.
    EXPECT_EQ(Save().equippedCosmetics.size(), 4u);
    market->RespecTokens();
    // Closing and opening again gives the market a chance to look at the now empty collection; the
    // achievement must survive that too.
    market->Hide();
    w.StepSeconds(0.5f);
    market->Show();
    EXPECT_TRUE(AchievementManager::AchievementGotten(NightMarket::ALL_BOUGHT_ACHIEVEMENT));
    // The prices did not change during the test, so the refund restores the full starting balance.
    EXPECT_EQ(Save().GetTokens(), 1000);
}

TEST_F(NightMarketTest, TheOpenButtonShowsAtAllTimesAndOpensTheMarket) {
    // Boots without Start, which would already have opened the market that the button is meant to
    // open.
    Boot("{}");
    market = NightMarket::Current();
    eng::Button* open = market->openPanelButton.Get();
    ASSERT_NE(open, nullptr);
    EXPECT_TRUE(open->gameObject()->activeInHierarchy());
    EXPECT_FALSE(NightMarket::IsActive());
    open->onClick.Invoke();
    w.StepSeconds(0.8f);
    EXPECT_TRUE(NightMarket::IsActive());
    EXPECT_EQ(market->nightMarketPanels.size(), StaticData::Current()->cosmeticData.size());
}

}  // namespace
