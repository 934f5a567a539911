// Art made on worker threads while the opening wipe covers the screen: the first frames never wait
// for it, and the scene shows whole from its first uncovered frame.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <set>
#include <string>

#include <stdlib.h>

#include "Scenes/GameScenes.h"
#include "Tarnwick/Shaders/Scene Transition/SceneTransitionManager.h"
#include "UI/Main Menu/MainMenuManager.h"
#include "engine/audio/AudioLibrary.h"
#include "engine/backends/sdl/SdlGraphics.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/platform/Platform.h"
#include "engine/render/BackgroundDecoder.h"
#include "engine/render/Material.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "engine/ui/Image.h"
#include "sdl/SdlGameScene.h"

namespace eng {
namespace {

// Background work a test finishes by hand.
struct FakeJob : Texture::Job {
    IGraphics* graphics = nullptr;
    bool ready = false;
    int finished = 0;
    bool Ready() const override { return ready; }
    TextureId Finish() override {
        ++finished;
        std::vector<uint8_t> px(6 * 4 * 4, 255);
        return graphics->CreateTexture(6, 4, px.data(), TextureAccess::Static);
    }
};

class BackgroundTexture : public ::testing::Test {
protected:
    void SetUp() override {
        engine_ = SdlTestEngine(1280, 720, "Textures");
        ASSERT_TRUE(engine_);
        graphics_ = &engine_->Graphics();
        job_ = std::make_shared<FakeJob>();
        job_->graphics = graphics_;
        texture_ = Texture::Lazy(*graphics_, 6, 4, [this] {
            ++made_;
            std::vector<uint8_t> px(6 * 4 * 4, 128);
            return graphics_->CreateTexture(6, 4, px.data(), TextureAccess::Static);
        });
        texture_->SetBackgroundMaker([this] {
            ++started_;
            return job_;
        });
    }
    void TearDown() override {
        Texture::SetMakeInBackground(false);
        texture_.reset();
        engine_.reset();
    }
    std::unique_ptr<Engine> engine_;
    IGraphics* graphics_ = nullptr;
    std::shared_ptr<FakeJob> job_;
    std::shared_ptr<Texture> texture_;
    int made_ = 0, started_ = 0;
};

// Covered, a first use starts the work and draws a clear texel until the pixels are there; the
// texture keeps the size it will have meanwhile.
TEST_F(BackgroundTexture, PendingWhileCoveredThenTheRealPixels) {
    Texture::SetMakeInBackground(true);
    const TextureId first = texture_->Id();
    ASSERT_NE(first, 0u);
    EXPECT_EQ(graphics_->TextureSize(first).w, 1);
    EXPECT_TRUE(texture_->IsPending());
    EXPECT_FALSE(texture_->IsMade());
    EXPECT_EQ(texture_->Width(), 6);
    EXPECT_EQ(texture_->Id(), first);  // not ready yet: the same stand-in, the work not started again
    EXPECT_EQ(started_, 1);
    job_->ready = true;
    const TextureId real = texture_->Id();
    EXPECT_NE(real, first);
    EXPECT_TRUE(texture_->IsMade());
    EXPECT_FALSE(texture_->IsPending());
    EXPECT_EQ(graphics_->TextureSize(real).w, 6);
    EXPECT_EQ(job_->finished, 1);
    EXPECT_EQ(made_, 0);
}

// Uncovered with the work still running, the next use waits for it: a visible frame never shows
// the stand-in. Not covered at all, the pixels are made at once on the main thread.
TEST_F(BackgroundTexture, UncoveredUseTakesThePixelsAtOnce) {
    Texture::SetMakeInBackground(true);
    texture_->Id();
    Texture::SetMakeInBackground(false);
    const TextureId id = texture_->Id();
    EXPECT_EQ(graphics_->TextureSize(id).w, 6);
    EXPECT_EQ(job_->finished, 1);

    auto plain = Texture::Lazy(*graphics_, 6, 4, [this] {
        ++made_;
        std::vector<uint8_t> px(6 * 4 * 4, 128);
        return graphics_->CreateTexture(6, 4, px.data(), TextureAccess::Static);
    });
    plain->SetBackgroundMaker([this] {
        ++started_;
        return job_;
    });
    EXPECT_EQ(graphics_->TextureSize(plain->Id()).w, 6);
    EXPECT_EQ(made_, 1);
    EXPECT_EQ(started_, 1);  // only the first texture's
}

// A new resolution asked for while the old one is still being made: the old work never becomes
// the texture.
TEST_F(BackgroundTexture, RemakeDropsWorkInFlight) {
    Texture::SetMakeInBackground(true);
    texture_->Id();
    ASSERT_TRUE(texture_->IsPending());
    texture_->Remake(12, 8, [this] {
        ++made_;
        std::vector<uint8_t> px(12 * 8 * 4, 128);
        return graphics_->CreateTexture(12, 8, px.data(), TextureAccess::Static);
    });
    EXPECT_FALSE(texture_->IsPending());
    job_->ready = true;
    Texture::SetMakeInBackground(false);
    EXPECT_EQ(graphics_->TextureSize(texture_->Id()).w, 12);
    EXPECT_EQ(job_->finished, 0);
    EXPECT_EQ(made_, 1);
}

// Released while its pixels are still being made (its atlas page emptied, say): the work is dropped
// with them, and the next use starts it again.
TEST_F(BackgroundTexture, ReleaseDropsWorkInFlight) {
    Texture::SetMakeInBackground(true);
    texture_->Id();
    ASSERT_TRUE(texture_->IsPending());
    texture_->Release();
    EXPECT_FALSE(texture_->IsPending());
    EXPECT_FALSE(texture_->IsMade());
    texture_->Id();
    EXPECT_TRUE(texture_->IsPending());
    EXPECT_EQ(started_, 2);
    EXPECT_EQ(job_->finished, 0);
}

// A cover that never lifts (its owner gone mid-way) cannot keep art away for good.
TEST_F(BackgroundTexture, BackgroundMakingLapses) {
    Texture::SetMakeInBackground(true);
    EXPECT_TRUE(Texture::MakesInBackground());
    for (int i = 0; i < 130; ++i) engine_->RunFrame(1.0f / 60.0f);
    EXPECT_FALSE(Texture::MakesInBackground());
    EXPECT_EQ(graphics_->TextureSize(texture_->Id()).w, 6);
    EXPECT_EQ(made_, 1);
    EXPECT_EQ(started_, 0);
}

// The lazy textures of every sprite drawn in the frame just run.
std::set<Texture*> DrawnTextures(Engine& engine) {
    std::set<Texture*> out;
    auto note = [&](const std::shared_ptr<Sprite>& s) {
        if (s && s->texture && s->texture->IsLazy() && s->texture->LastUsedFrame() == Time::frameCount())
            out.insert(s->texture.get());
    };
    for (Image* i : engine.FindAll<Image>(false)) note(i->sprite);
    for (SpriteRenderer* r : engine.FindAll<SpriteRenderer>(false)) note(r->sprite);
    return out;
}

bool WipeCovers() {
    SceneTransitionManager* t = SceneTransitionManager::Current();
    if (!t) return false;
    const Material& m = t->Material();
    return m.GetFloat(SceneTransitionManager::INVERT_DIRECTION) < 0.5f &&
           m.GetFloat(SceneTransitionManager::PROGRESS) >= t->progressMaxValue;
}

class OpeningLoad : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        engine_ = SdlTestEngine(1280, 720);
        ASSERT_TRUE(engine_);
        std::string pattern = (std::filesystem::temp_directory_path() / "scratch-table-opening-XXXXXX").string();
        ASSERT_TRUE(::mkdtemp(pattern.data()));
        dir_ = pattern;
        Platform::Install(std::make_shared<NullPlatform>(dir_));
        RegisterGameScenes(engine_->Scenes());
    }
    void TearDown() override {
        AudioLibrary::StopBackgroundWork();
        engine_.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    std::unique_ptr<Engine> engine_;
    std::string dir_;
};

// The scene a player starts in (and the table, started straight away): the first frame is drawn
// while the art is still being decoded, the frame after it too (under the cover, it takes input),
// and from the first frame the wipe uncovers any of it, every sprite drawn is there.
TEST_P(OpeningLoad, FirstFramesDoNotWaitAndNothingShowsMissing) {
    engine_->Scenes().LoadScene(GetParam());
    engine_->RunFrame(1.0f / 60.0f);
    auto* sdl = dynamic_cast<SdlGraphics*>(&engine_->Graphics());
    ASSERT_NE(sdl, nullptr);
    EXPECT_EQ(sdl->FramesDrawn(), 1u);
    EXPECT_TRUE(WipeCovers());
    std::set<Texture*> first = DrawnTextures(*engine_);
    int pending = 0;
    for (Texture* t : first) pending += t->IsPending() ? 1 : 0;
    EXPECT_GT(first.size(), 3u);
    EXPECT_GT(pending, 0) << "the first frame waited for the art";

    engine_->RunFrame(1.0f / 60.0f);
    EXPECT_TRUE(WipeCovers()) << "the frame that first takes input is still under the cover";

    int uncoveredAt = -1;
    for (int frame = 3; frame < 240; ++frame) {
        engine_->RunFrame(1.0f / 60.0f);
        if (WipeCovers()) continue;
        if (uncoveredAt < 0) uncoveredAt = frame;
        EXPECT_FALSE(Texture::MakesInBackground());
        for (Texture* t : DrawnTextures(*engine_)) {
            EXPECT_TRUE(t->IsMade() && !t->IsPending()) << t->Name() << " missing in frame " << frame;
            EXPECT_GT(t->Width(), 1) << t->Name();
        }
        if (frame > uncoveredAt + 10) break;
    }
    ASSERT_GT(uncoveredAt, 0) << "the wipe never lifted";
    // The wait for the art is bounded by a second of game time.
    EXPECT_LE(uncoveredAt, 3 + 61);
    for (Texture* t : first) EXPECT_TRUE(t->IsMade()) << t->Name() << " never arrived";
    EXPECT_EQ(BackgroundDecoder::Busy(), 0u);
}

// Play on the menu: the table is built and drawn under the wipe, its art decoded meanwhile, and it
// shows whole from the first frame the wipe uncovers any of it.
TEST_F(OpeningLoad, PlayDecodesTheTableUnderTheCover) {
    engine_->Scenes().LoadScene(StartingSceneName());
    for (int i = 0; i < 200 && (WipeCovers() || i < 3); ++i) engine_->RunFrame(1.0f / 60.0f);
    engine_->RunFrame(1.0f / 60.0f);
    ASSERT_FALSE(WipeCovers());
    MainMenuManager* menu = MainMenuManager::Current();
    ASSERT_NE(menu, nullptr);
    menu->Play();
    bool tableCovered = false, sawPending = false;
    int uncoveredFrames = 0;
    for (int frame = 0; frame < 400 && uncoveredFrames < 10; ++frame) {
        engine_->RunFrame(1.0f / 60.0f);
        Scene* active = engine_->Scenes().GetActiveScene();
        if (!active || active->name() != "Game") continue;
        if (WipeCovers()) {
            tableCovered = true;
            for (Texture* t : DrawnTextures(*engine_)) sawPending = sawPending || t->IsPending();
            continue;
        }
        ++uncoveredFrames;
        EXPECT_FALSE(Texture::MakesInBackground());
        for (Texture* t : DrawnTextures(*engine_))
            EXPECT_TRUE(t->IsMade() && !t->IsPending()) << t->Name() << " missing in frame " << frame;
    }
    EXPECT_TRUE(tableCovered);
    EXPECT_TRUE(sawPending) << "the table's art was made on the main thread, not under the cover";
    EXPECT_EQ(uncoveredFrames, 10) << "the wipe never lifted from the table";
}

INSTANTIATE_TEST_SUITE_P(Scenes, OpeningLoad, ::testing::Values(StartingSceneName(), "Game"),
                         [](const auto& info) { return std::string(info.param) == "Game" ? "Game" : "MainMenu"; });

}  // namespace
}  // namespace eng
