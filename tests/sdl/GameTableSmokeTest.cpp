// The game scene's table drawn for real: felt, items, money label.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "General/ItemSpawner.h"
#include "Player/Player.h"
#include "Scenes/GameScenes.h"
#include "engine/audio/AudioLibrary.h"
#include "engine/backends/sdl/SdlBackend.h"
#include "engine/core/Engine.h"
#include "engine/platform/Platform.h"
#include "engine/render/RenderPipeline.h"
#include "engine/render/Screenshot.h"

namespace {

TEST(GameTableSmoke, TheTableDrawsWithItsItems) {
    eng::SdlBackendOptions o;
    o.width = 1280;
    o.height = 720;
    o.vsync = false;
    auto backend = eng::SdlBackend::Create(o);
    ASSERT_TRUE(backend);
    eng::Engine engine(std::move(backend));
    const std::string dir = (std::filesystem::temp_directory_path() / "scratch-table-table-smoke").string();
    std::filesystem::remove_all(dir);
    eng::Platform::Install(std::make_shared<eng::NullPlatform>(dir));
    RegisterGameScenes(engine.Scenes());
    engine.Scenes().LoadScene("Game");
    for (int i = 0; i < 5; ++i) engine.RunFrame(1.0f / 60.0f);
    ItemSpawner* spawner = ItemSpawner::Current();
    ASSERT_NE(spawner, nullptr);
    for (const char* id : {"Pocket Change", "Clover Patch", "Day Job", "Cherry Drop", "Pocket Change"})
        spawner->SpawnTableItem(id, spawner->GetTableItemSprite(id), true);
    for (int i = 0; i < 90; ++i) engine.RunFrame(1.0f / 60.0f);
    EXPECT_EQ(Player::Current()->TableItemCount(), 5);
    const std::string path = (std::filesystem::temp_directory_path() / "scratch-table-table.png").string();
    bool saved = false;
    eng::Screenshot::CaptureNextFrame(path, [&](bool ok) { saved = ok; });
    engine.RunFrame(1.0f / 60.0f);
    engine.RunFrame(1.0f / 60.0f);
    EXPECT_TRUE(saved);
    EXPECT_GT(eng::RenderPipeline::Get().RenderersDrawn(), 10);
    std::printf("table picture: %s\n", path.c_str());
    // As the game does on quitting: the music renderer must be done before the engine goes.
    eng::AudioLibrary::StopBackgroundWork();
}

}  // namespace
