// The badge collection in the shipped game scene: opened from its table item, one badge per
// achievement, a quick second press claims an earned badge's tokens once.
#include "unit/Badge Collection/CollectionFixture.h"

#include "Badge Collection/BadgeCollection.h"
#include "Badge Collection/BadgeInfoPanel.h"
#include "Badge Collection/BadgePanel.h"
#include "General/StaticData.h"
#include "Player/Player.h"
#include "Progression/ProgressionManager.h"
#include "UI/PopInPanel.h"
#include "engine/core/GameObject.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"

namespace {

class BadgeCollectionTest : public CollectionFixture {
protected:
    BadgeCollection* badges = nullptr;

    void SetUp() override {
        // "Take Loan" (5 tokens) and "Big win" (20) earned, "Big win" already claimed.
        Boot(R"({"tokens": 3.0, "achievementsGotten": ["Take Loan", "Big win", "Broken Plates"],
                 "achievementsClaimed": ["Big win"]})");
        badges = BadgeCollection::Current();
        ASSERT_NE(badges, nullptr);
    }
    BadgePanel* Badge(const std::string& id) {
        for (const auto& weak : badges->badgePanels)
            if (BadgePanel* b = weak.Get(); b && b->Data.id == id) return b;
        ADD_FAILURE() << "no badge " << id;
        return nullptr;
    }
    BadgeInfoPanel& Info() { return *badges->infoPanel.Get(); }
    void Open() {
        bool remove = true;
        ProgressionManager::Current()->OnCustomTableItemOpened("Badge Collection", false, remove);
        EXPECT_FALSE(remove);  // the item stays on the table to be opened again
        w.StepSeconds(0.8f);
    }
    std::string TokensText() { return badges->popIn->tokensLabel->text; }
};

TEST_F(BadgeCollectionTest, TheTableItemOpensOneBadgePerAchievementInTableOrderAsAnOverlay) {
    EXPECT_FALSE(BadgeCollection::IsActive());
    Open();
    EXPECT_TRUE(BadgeCollection::IsActive());
    EXPECT_TRUE(Player::PanelOverlayActive());
    const auto& rows = StaticData::Current()->achievementData;
    ASSERT_EQ(badges->badgePanels.size(), rows.size());
    size_t i = 0;
    for (const auto& [id, row] : rows) EXPECT_EQ(badges->badgePanels[i++]->Data.id, id);
    EXPECT_EQ(TokensText(), "3");
    EXPECT_FALSE(Info().gameObject()->activeSelf());

    // Earned badges show their own picture, the rest the locked twin; the dot only while unclaimed.
    BadgePanel* loan = Badge("Take Loan");
    BadgePanel* win = Badge("Big win");
    BadgePanel* nap = Badge("Nap time");
    EXPECT_EQ(loan->icon->sprite->name, "Take Loan");
    EXPECT_EQ(nap->icon->sprite->name, "Nap time_unachieved");
    EXPECT_TRUE(loan->notificationIcon->gameObject()->activeSelf());
    EXPECT_FALSE(win->notificationIcon->gameObject()->activeSelf());
    EXPECT_FALSE(nap->notificationIcon->gameObject()->activeSelf());

    badges->Hide();
    w.StepSeconds(0.5f);
    EXPECT_FALSE(BadgeCollection::IsActive());
    EXPECT_FALSE(Player::PanelOverlayActive());
}

// A second press on the selected badge within 0.2 s of real time presses its claim button; a later
// one only selects it again. Badges not earned or already claimed have no button to press.
TEST_F(BadgeCollectionTest, ASecondPressWithinTheDoublePressTimeClaimsOnlyAnEarnedUnclaimedBadge) {
    Open();
    struct Case {
        const char* id;
        float gap;
        bool claims;
    };
    const Case cases[] = {
        {"Take Loan", 0.25f, false},  // too slow: selected again
        {"Nap time", 0.15f, false},   // not earned
        {"Big win", 0.15f, false},    // claimed already
        {"Take Loan", 0.15f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.id) + " after " + std::to_string(c.gap));
        BadgePanel* badge = Badge(c.id);
        const double tokens = Save().GetTokens();
        const size_t sounds = Plays(BadgeCollection::CLAIM_SOUND);
        badges->OnPanelPressed(badge);
        EXPECT_EQ(badges->selectedPanel.Get(), badge);
        EXPECT_TRUE(badge->outline->gameObject()->activeSelf());
        w.StepSeconds(c.gap);
        badges->OnPanelPressed(badge);
        w.Step();
        EXPECT_EQ(Save().GetTokens() > tokens, c.claims);
        EXPECT_EQ(Plays(BadgeCollection::CLAIM_SOUND) > sounds, c.claims);
        w.StepSeconds(0.5f);
    }
    BadgePanel* loan = Badge("Take Loan");
    EXPECT_EQ(Save().GetTokens(), 3 + 5);
    EXPECT_EQ(Save().achievementsClaimed, (std::vector<std::string>{"Big win", "Take Loan"}));
    EXPECT_FALSE(loan->notificationIcon->gameObject()->activeSelf());
    EXPECT_FALSE(Info().IsButtonShown());
    EXPECT_TRUE(Info().claimedLabel->gameObject()->activeSelf());
    EXPECT_EQ(TokensText(), "8");
    EXPECT_EQ(LastVolume(BadgeCollection::CLAIM_SOUND), 1.0f);

    // Asked directly, a claim of a badge not earned is refused too.
    badges->OnPanelPressed(Badge("Nap time"));
    badges->ClaimReward();
    EXPECT_FALSE(Holds(Save().achievementsClaimed, "Nap time"));
    EXPECT_EQ(Save().GetTokens(), 8);
}

TEST_F(BadgeCollectionTest, TheInfoPanelReadsOutTheBadgeAndItsRewardInTheTokenColour) {
    Open();
    badges->OnPanelPressed(Badge("Nap time"));
    EXPECT_TRUE(Info().gameObject()->activeSelf());
    EXPECT_EQ(Info().titleLabel->text, "Nap time");
    EXPECT_EQ(Info().rewardLabel->text, "Reward: <color=#BE9C7E>20");
    EXPECT_FALSE(Info().IsButtonShown());  // not earned: name, text and reward, no button
    EXPECT_FALSE(Info().claimedLabel->gameObject()->activeSelf());
    EXPECT_EQ(Info().icon->sprite->name, "Nap time_unachieved");
    badges->OnPanelPressed(Badge("Take Loan"));
    EXPECT_TRUE(Info().IsButtonShown());
    EXPECT_FALSE(Badge("Nap time")->outline->gameObject()->activeSelf());
}

// A badge worth nothing can be claimed all the same: the sound plays, the dot goes out, the balance
// and its label stay as they are (no bounce); a paying claim bounces the label.
TEST_F(BadgeCollectionTest, AClaimOfNoTokensChangesNoBalanceAndAPayingOneBouncesTheLabel) {
    Open();
    eng::Transform& group = badges->popIn->tokensGroup->transform();
    BadgePanel* plates = Badge("Broken Plates");
    plates->Data.tokens = 0;
    const size_t sounds = Plays(BadgeCollection::CLAIM_SOUND);
    badges->OnPanelPressed(plates);
    badges->ClaimReward();
    EXPECT_FLOAT_EQ(PeakScale(group, 0.5f), 1.0f);
    EXPECT_EQ(Plays(BadgeCollection::CLAIM_SOUND), sounds + 1);
    EXPECT_EQ(Save().GetTokens(), 3);
    EXPECT_FALSE(plates->notificationIcon->gameObject()->activeSelf());

    badges->OnPanelPressed(Badge("Take Loan"));
    badges->ClaimReward();
    EXPECT_GT(PeakScale(group, 0.5f), 1.05f);
    EXPECT_FLOAT_EQ(group.localScale.x, 1.0f);
    EXPECT_EQ(Save().GetTokens(), 8);
}

}  // namespace
