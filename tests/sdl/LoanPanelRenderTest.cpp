// The loan panel of the game scene drawn for real, open with three loans over the table.
#include <gtest/gtest.h>

#include <filesystem>

#include "Loans/LoanPanel.h"
#include "Player/PlayerWallet.h"
#include "Scenes/GameScenes.h"
#include "engine/audio/AudioLibrary.h"
#include "engine/backends/sdl/SdlBackend.h"
#include "engine/core/Engine.h"
#include "engine/platform/Platform.h"
#include "engine/render/RenderPipeline.h"
#include "engine/render/Screenshot.h"

namespace {

TEST(LoanPanelRender, TheOpenPanelDrawsItsRows) {
    eng::SdlBackendOptions o;
    o.width = 1280;
    o.height = 720;
    o.vsync = false;
    auto backend = eng::SdlBackend::Create(o);
    ASSERT_TRUE(backend);
    eng::Engine engine(std::move(backend));
    const std::string dir = (std::filesystem::temp_directory_path() / "scratch-table-loan-render").string();
    std::filesystem::remove_all(dir);
    eng::Platform::Install(std::make_shared<eng::NullPlatform>(dir));
    RegisterGameScenes(engine.Scenes());
    engine.Scenes().LoadScene("Game");
    for (int i = 0; i < 5; ++i) engine.RunFrame(1.0f / 60.0f);
    LoanPanel* loans = LoanPanel::Current();
    ASSERT_NE(loans, nullptr);
    loans->ActivateLoan("Wrong delivery", 2, 300);
    loans->ActivateLoan("Income reduction", 1, 60);
    loans->ActivateLoan("Smaller scratch size", 3, 999.99e12);
    PlayerWallet::Current()->SetMoney(500);
    loans->Show();
    for (int i = 0; i < 60; ++i) engine.RunFrame(1.0f / 60.0f);
    const int before = eng::RenderPipeline::Get().RenderersDrawn();
    const std::string path = (std::filesystem::temp_directory_path() / "scratch-table-loans.png").string();
    bool saved = false;
    eng::Screenshot::CaptureNextFrame(path, [&](bool ok) { saved = ok; });
    engine.RunFrame(1.0f / 60.0f);
    engine.RunFrame(1.0f / 60.0f);
    EXPECT_TRUE(saved);
    EXPECT_GT(before, 0);
    std::printf("loan panel picture: %s\n", path.c_str());
    eng::AudioLibrary::StopBackgroundWork();
}

}  // namespace
