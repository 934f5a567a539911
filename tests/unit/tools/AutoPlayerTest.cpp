// The headless player's tries at table items in the real game scene. A try steps frames, and the
// game may take the item away meanwhile (the machine eats it, the scratch bot or the cat takes it):
// the player must then forget it, never touch what is left of it.
#include <gtest/gtest.h>

#include <string>

#include "General/ItemSpawner.h"
#include "Player/Player.h"
#include "Player/PlayerScratching.h"
#include "Save System/SaveData.h"
#include "Table Objects/Scratch Bot/ScratchBot.h"
#include "Scenes/GameScenes.h"
#include "Tickets/Scripts/TableItem.h"
#include "engine/backends/null/TestWorld.h"
#include "engine/core/GameObject.h"
#include "tools/autoplayer/AutoPlayer.h"

namespace {

const eng::Vec2 kScreen{1920, 1080};  // the test world's screen

// Takes its item off the table after a few frames, as the game does when something consumes it.
class TakenAway : public eng::Component {
public:
    int framesLeft = 3;
    void Update() override {
        if (--framesLeft == 0) eng::GameObject::Destroy(gameObject());
    }
};

class AutoPlayerItems : public ::testing::Test {
protected:
    eng::TestWorld w;
    void SetUp() override {
        RegisterGameScenes(w.scenes());
        w.LoadScene("Game");
        w.StepSeconds(2.0f);
    }
    void TearDown() override { SaveData::SetCurrent(nullptr); }

    // Puts an item down on the table (no fall from above) and lets it settle.
    TableItem* Lay(const std::string& id) {
        ItemSpawner* spawner = ItemSpawner::Current();
        if (!spawner) return nullptr;
        TableItem* item = spawner->SpawnTableItem(id, spawner->GetTableItemSprite(id), false);
        w.StepSeconds(1.0f);
        return item;
    }

    bool CardOpen() const {
        Player* player = Player::Current();
        return player && player->State == PlayerState::Scratching && player->Scratching() &&
               player->Scratching()->CurrentTicket.Get();
    }
};

TEST_F(AutoPlayerItems, ATicketItemLyingStillIsOpened) {
    TableItem* item = Lay("Day Job");
    ASSERT_NE(item, nullptr);
    AutoPlayer player(w, 60, false, kScreen);
    EXPECT_TRUE(player.TryTicketItem(item));
    EXPECT_TRUE(CardOpen());
}

// A card the scratch bot finished opens on the press alone, and a card lying where the usual nudge
// would let go of it over the bot's intake is opened, not fed to the bot.
TEST_F(AutoPlayerItems, AFinishedCardAndACardBesideTheBotAreOpened) {
    ScratchBot* bot = ScratchBot::Current();
    ASSERT_NE(bot, nullptr);
    bot->gameObject()->SetActive(true);
    for (const bool finished : {true, false}) {
        SCOPED_TRACE(finished ? "finished by the bot" : "beside the bot");
        TableItem* item = Lay("Day Job");
        ASSERT_NE(item, nullptr);
        if (finished) {
            item->AutoScratched = true;
        } else {
            // Where a nudge of (0.15, -0.1) ends in the middle of the intake.
            const eng::Vec2 intake = bot->boxCollider.WorldRect(bot->transform()).Center();
            item->transform().SetPosition(eng::Vec3{intake - eng::Vec2{0.15f, -0.1f}, 0});
            w.Step();
        }
        AutoPlayer player(w, 60, false, kScreen);
        EXPECT_TRUE(player.TryTicketItem(item));
        EXPECT_TRUE(CardOpen());
        EXPECT_EQ(bot->GetCurrentTicketCount(), 0);
        if (Player* p = Player::Current()) p->HideTicket();
        w.Step();
    }
}

// Under the address sanitizer a read of the item after it went fails the test.
TEST_F(AutoPlayerItems, AnItemTakenAwayDuringTheTryIsForgotten) {
    struct Case {
        const char* id;
        bool custom;
        int framesLeft;  // in the drag, or in the click after it
    };
    // (A custom item gone during the click counts as opened: opening one takes it off the table.)
    for (const Case& c : {Case{"Day Job", false, 3}, Case{"Day Job", false, 13}, Case{"Upgrade Catalog", true, 3}}) {
        SCOPED_TRACE(std::string(c.id) + " gone after " + std::to_string(c.framesLeft) + " frames");
        TableItem* item = Lay(c.id);
        ASSERT_NE(item, nullptr);
        item->gameObject()->AddComponent<TakenAway>()->framesLeft = c.framesLeft;
        AutoPlayer player(w, 60, false, kScreen);
        EXPECT_FALSE(c.custom ? player.TryCustomItem(item) : player.TryTicketItem(item));
        EXPECT_FALSE(CardOpen());
    }
}

}  // namespace
