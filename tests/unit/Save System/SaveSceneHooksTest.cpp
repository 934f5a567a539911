/*
 * Checks the hooks that tie the save to a live scene: items in the player's list become records,
 * and a scene object that is absent leads to a logged error instead of a crash. The first test
 * fills the player's list by hand; the second runs on an empty scene.
 */
#include "Save System/SaveSceneHooks.h"

#include <gtest/gtest.h>

#include "Player/Player.h"
#include "Tickets/Scripts/TableItem.h"
#include "engine/backends/null/TestWorld.h"
#include "engine/core/GameObject.h"

using namespace eng;

namespace {

TEST(SaveSceneHooksTest, TheTableIsWrittenInTableOrderWithoutItemsDestroyedSince) {
    TestWorld w;
    w.EmptyScene();
    Player* player = GameObject::Create("Player")->AddComponent<Player>();
    std::vector<TableItem*> items;
    for (const char* id : {"Day Job", "Lucky Seven", "Loan"}) {
        GameObject* g = GameObject::Create(id);
        // The x position is the item's index, so Loan, the third, lies at 2 and its record can be
        // recognised by it.
        g->transform().SetPosition(Vec2{static_cast<float>(items.size()), -1.5f});
        TableItem* item = g->AddComponent<TableItem>();
        item->Data.id = id;
        player->TableItems().push_back(item);
        items.push_back(item);
    }
    // The test does not take the item out of the player's list itself; collecting must leave it
    // out and keep the others in order.
    GameObject::Destroy(items[1]->gameObject());
    w.Step();

    SaveSceneHooks hooks;
    std::vector<TableItemSave> out;
    hooks.CollectTableItemSaves(out);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].id, "Day Job");
    EXPECT_EQ(out[1].id, "Loan");
    EXPECT_FLOAT_EQ(out[1].posX, 2.0f);
    EXPECT_FLOAT_EQ(out[1].posY, -1.5f);

    hooks.ClearTableItems();
    EXPECT_TRUE(player->TableItems().empty());
}

TEST(SaveSceneHooksTest, AManagerMissingFromTheSceneIsSkippedWithALogLine) {
    TestWorld w;
    w.EmptyScene();
    SaveSceneHooks hooks;
    hooks.LoadTicketShop();
    hooks.SpawnTableItem(TableItemSave("Day Job"));
    hooks.ResumeDeath(false);
    EXPECT_TRUE(w.log().Contains(LogType::Error, "Save rebuild: no ticket shop in the scene"));
    EXPECT_TRUE(w.log().Contains(LogType::Error, "Save rebuild: no item spawner in the scene"));
    EXPECT_TRUE(w.log().Contains(LogType::Error, "Save rebuild: no prestige manager in the scene"));
    std::vector<TableItemSave> out;
    // Without a player there is nothing to gather, and the list stays empty.
    hooks.CollectTableItemSaves(out);
    EXPECT_TRUE(out.empty());
}

}  // namespace
