// The game scene's table drawn for real: felt, items, money label.
#include <gtest/gtest.h>

#include "General/ItemSpawner.h"
#include "Player/Player.h"
#include "engine/render/RenderPipeline.h"
#include "sdl/SdlGameScene.h"

namespace {

TEST(GameTableSmoke, TheTableDrawsWithItsItems) {
    SdlGameScene scene("scratch-table-table-smoke");
    ASSERT_TRUE(scene.Ok());
    scene.Frames(5);
    ItemSpawner* spawner = ItemSpawner::Current();
    ASSERT_NE(spawner, nullptr);
    for (const char* id : {"Pocket Change", "Clover Patch", "Day Job", "Cherry Drop", "Pocket Change"})
        spawner->SpawnTableItem(id, spawner->GetTableItemSprite(id), true);
    scene.Frames(90);
    EXPECT_EQ(Player::Current()->TableItemCount(), 5);
    EXPECT_TRUE(scene.Capture("scratch-table-table.png"));
    EXPECT_GT(eng::RenderPipeline::Get().RenderersDrawn(), 10);
}

}  // namespace
