// A story call on the real screen: the phone at the table's rim and the speech panel over the table.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "Scenes/GameScenes.h"
#include "Table Objects/Phone/Phone.h"
#include "UI/Dialogue/DialogueManager.h"
#include "engine/audio/AudioLibrary.h"
#include "engine/backends/sdl/SdlBackend.h"
#include "engine/core/Engine.h"
#include "engine/platform/Platform.h"
#include "engine/render/RenderPipeline.h"
#include "engine/render/Screenshot.h"

namespace {

TEST(DialogueRender, ACallShowsItsPanelOverTheTable) {
    eng::SdlBackendOptions o;
    o.width = 1280;
    o.height = 720;
    o.vsync = false;
    auto backend = eng::SdlBackend::Create(o);
    ASSERT_TRUE(backend);
    eng::Engine engine(std::move(backend));
    const std::string dir = (std::filesystem::temp_directory_path() / "scratch-table-dialogue").string();
    std::filesystem::remove_all(dir);
    eng::Platform::Install(std::make_shared<eng::NullPlatform>(dir));
    RegisterGameScenes(engine.Scenes());
    engine.Scenes().LoadScene("Game");
    // Past the scene's wipe.
    for (int i = 0; i < 150; ++i) engine.RunFrame(1.0f / 60.0f);
    DialogueManager* dm = DialogueManager::Current();
    Phone* phone = Phone::Current();
    ASSERT_TRUE(dm && phone);
    dm->QueueDialogue("firstLoan", false, nullptr, false);
    for (int i = 0; i < 600 && !phone->IsRinging(); ++i) engine.RunFrame(1.0f / 60.0f);
    ASSERT_TRUE(phone->IsRinging());
    for (int i = 0; i < 20; ++i) engine.RunFrame(1.0f / 60.0f);  // the handset up in its ring
    const std::string ringing =
        (std::filesystem::temp_directory_path() / "scratch-table-ringing.png").string();
    bool ringSaved = false;
    eng::Screenshot::CaptureNextFrame(ringing, [&](bool ok) { ringSaved = ok; });
    engine.RunFrame(1.0f / 60.0f);
    engine.RunFrame(1.0f / 60.0f);
    EXPECT_TRUE(ringSaved);
    phone->PickupCall();
    for (int i = 0; i < 120; ++i) engine.RunFrame(1.0f / 60.0f);
    EXPECT_TRUE(DialogueManager::IsActive());
    const std::string path = (std::filesystem::temp_directory_path() / "scratch-table-dialogue.png").string();
    bool saved = false;
    eng::Screenshot::CaptureNextFrame(path, [&](bool ok) { saved = ok; });
    engine.RunFrame(1.0f / 60.0f);
    engine.RunFrame(1.0f / 60.0f);
    EXPECT_TRUE(saved);
    std::printf("dialogue picture: %s\n", path.c_str());
    eng::AudioLibrary::StopBackgroundWork();
}

}  // namespace
