// The game scene's table drawn for real: felt, items, money label.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "General/ItemSpawner.h"
#include "Player/Player.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "engine/ui/Image.h"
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

// The table's art is rasterized at the size it shows: no fewer texture pixels than screen pixels
// (sharp, not an enlarged small picture) and not many more, in the default window and in a larger one.
TEST(GameTableSmoke, TableArtHasAsManyPixelsAsItShowsInAnyWindow) {
    SdlGameScene scene("scratch-table-table-raster");
    ASSERT_TRUE(scene.Ok());
    scene.Frames(5);
    ItemSpawner* spawner = ItemSpawner::Current();
    ASSERT_NE(spawner, nullptr);
    for (const char* id : {"Pocket Change", "Clover Patch", "Day Job", "Cherry Drop"})
        spawner->SpawnTableItem(id, spawner->GetTableItemSprite(id), true);
    for (auto [w, h] : {std::pair{1280, 720}, std::pair{2560, 1440}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        scene.Engine().Backend().SetResolution(w, h, false);
        scene.Frames(90);
        eng::Camera* cam = eng::Camera::Main();
        ASSERT_NE(cam, nullptr);
        ASSERT_EQ(cam->ScreenSize().y, static_cast<float>(h));
        // A sprite shown by several renderers is rasterized for the largest of them.
        std::map<const eng::Sprite*, float> largest;
        for (eng::SpriteRenderer* r : scene.Engine().FindAll<eng::SpriteRenderer>(false)) {
            if (!r->enabled() || !r->sprite || !r->sprite->texture || !r->sprite->texture->IsLazy() ||
                !r->sprite->texture->IsMade() || r->drawMode != eng::SpriteRenderer::DrawMode::Simple)
                continue;
            // On-screen width: the sprite's world width through its transform's scale.
            const eng::Vec2 x = r->transform().TransformVector({1, 0});
            float& shown = largest[r->sprite.get()];
            shown = std::max(shown, r->sprite->WorldSize().x * x.Length() * cam->PixelsPerUnit());
        }
        int checked = 0;
        for (auto [sprite, shown] : largest) {
            if (shown < 8) continue;
            const float texels = static_cast<float>(sprite->rect.w);
            EXPECT_GE(texels, shown * 0.98f) << sprite->name << " is blurred";
            EXPECT_LE(texels, shown * 1.35f) << sprite->name << " has more pixels than it shows";
            ++checked;
        }
        EXPECT_GT(checked, 3);
    }
}

// Art that shows nothing holds no pixels: the ending's full-screen door light sits over the table with
// an empty fill until the finale, and is rasterized only once it starts to fill in.
TEST(GameTableSmoke, AnEmptyFillHoldsNoPixelsUntilItFillsIn) {
    SdlGameScene scene("scratch-table-empty-fill");
    ASSERT_TRUE(scene.Ok());
    scene.Frames(120);
    eng::Image* door = nullptr;
    for (eng::Image* image : scene.Engine().FindAll<eng::Image>(false))
        if (image->gameObject()->name() == "Door Light") door = image;
    ASSERT_NE(door, nullptr);
    ASSERT_TRUE(door->sprite && door->sprite->texture);
    ASSERT_TRUE(door->gameObject()->activeInHierarchy());
    EXPECT_EQ(door->type, eng::Image::Type::Filled);
    EXPECT_EQ(door->fillAmount, 0.0f);
    EXPECT_FALSE(door->sprite->texture->IsMade());
    EXPECT_FALSE(door->sprite->texture->IsPending());

    door->fillAmount = 0.5f;
    bool made = false;
    for (int i = 0; i < 120 && !made; ++i) {
        scene.Frames(1);
        made = door->sprite->texture->IsMade();
    }
    EXPECT_TRUE(made) << "the door light never got its pixels once it filled in";
}

}  // namespace
