// The cloud mirror in the game that ships: two installs on two data folders share one cloud folder
// through the local games service. The second finds more progress there, shows the conflict popup,
// and its button reloads into the first install's save; a reset there survives the next reload.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "General/Platforms/GooglePlayManager.h"
#include "Player/PlayerWallet.h"
#include "Save System/CloudSaveQueue.h"
#include "Save System/SaveData.h"
#include "Save System/SaveManager.h"
#include "Scenes/GameScenes.h"
#include "UI/Pause Menu/PauseMenu.h"
#include "UI/Pause Menu/WarningPopup.h"
#include "UI/ButtonProgressBar.h"
#include "UI/SaveConflictPopup.h"
#include "engine/backends/null/TestWorld.h"
#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Files.h"
#include "engine/platform/Prefs.h"
#include "engine/services/GamesService.h"
#include "engine/services/Services.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace {

namespace fs = std::filesystem;

// One install: its own data folder, the shared cloud folder set as the player would.
struct Install {
    eng::TestWorld w;
    // `hoursLater`: the second computer is started later than the first (the test clock is frozen).
    Install(const std::string& cloud, int hoursLater) {
        eng::Clock::Freeze(std::chrono::system_clock::time_point(std::chrono::hours(491000 + hoursLater)));
        GooglePlayManager::SetCurrent(nullptr);
        eng::Prefs::SetString(eng::LocalGamesService::CLOUD_FOLDER_PREF, cloud);
        RegisterGameScenes(w.scenes());
        w.LoadScene("Game");
    }
    ~Install() { GooglePlayManager::SetCurrent(nullptr); }

    // Cloud work and the service's file work, both done.
    bool Settled() {
        if (auto* local = dynamic_cast<eng::LocalGamesService*>(&eng::Services::GamesService()))
            local->WaitForFileWork();
        return CloudSaveQueue::Current() && CloudSaveQueue::Current()->IsIdle();
    }
    bool Settle(float seconds = 10.0f) {
        return w.StepUntil([this] { return GooglePlayManager::Current().IsInitialized && Settled(); },
                           seconds);
    }
    eng::Vec2 ScreenOf(eng::Component* control) {
        auto* rt = control->GetComponent<eng::RectTransform>();
        eng::Canvas* canvas = control->gameObject()->GetComponentInParent<eng::Canvas>();
        return canvas->CanvasToScreen(rt->WorldRect().Center());
    }
    void Press(eng::Component* control, float seconds = 0.0f) {
        eng::Vec2 at = ScreenOf(control);
        w.PointerMove(at);
        w.Step();
        w.PointerDown(at);
        if (seconds > 0)
            w.StepSeconds(seconds);
        else
            w.Step();
        w.PointerUp(at);
        w.Step();
    }
    std::shared_ptr<SaveData> Stored() {
        auto text = eng::Files::ReadText(eng::Files::Join(w.DataPath(), "save.json"));
        return text ? SaveData::FromJson(*text, nullptr) : nullptr;
    }
};

SaveConflictPopup* Popup() {
    return eng::Engine::Instance()->FindFirst<SaveConflictPopup>();
}

TEST(CloudScene, TwoInstallsOnOneCloudFolderHandProgressAcrossAndAResetSurvivesTheReload) {
    const fs::path cloud = fs::temp_directory_path() / ("scratch-table-cloud-" + std::to_string(::getpid()));
    fs::remove_all(cloud);
    {
        Install a(cloud.string(), 0);
        ASSERT_TRUE(a.Settle());
        EXPECT_FALSE(Popup()->IsShown());
        SaveData::Current()->currentAct = 3;
        PlayerWallet::Current()->SetMoney(5000);
        ASSERT_TRUE(SaveManager::Current()->Save());
        ASSERT_TRUE(a.Settle());
        EXPECT_TRUE(fs::exists(cloud / "save.savedgame"));
    }
    {
        Install b(cloud.string(), 5);
        ASSERT_NE(Popup(), nullptr);
        EXPECT_FALSE(Popup()->IsShown()) << "hidden at the start";
        // The service's file work runs on its own thread: wait for it in each frame.
        ASSERT_TRUE(b.w.StepUntil(
            [&b] {
                b.Settled();
                return Popup()->IsShown();
            },
            10.0f))
            << "the popup shows";
        ASSERT_TRUE(b.Settle());
        // The file holds install A's save; the game still runs on the fresh one and saves nothing.
        ASSERT_NE(b.Stored(), nullptr);
        EXPECT_EQ(b.Stored()->currentAct, 3);
        EXPECT_EQ(SaveData::Current()->currentAct, 1);
        const std::string file = eng::Files::ReadText(eng::Files::Join(b.w.DataPath(), "save.json")).value();
        EXPECT_FALSE(SaveManager::Current()->Save());
        EXPECT_EQ(eng::Files::ReadText(eng::Files::Join(b.w.DataPath(), "save.json")).value(), file);
        // The fresh file it replaced is kept aside.
        int backups = 0;
        for (const auto& e : fs::directory_iterator(b.w.DataPath()))
            backups += e.path().extension() == ".bak";
        EXPECT_EQ(backups, 1);

        b.w.StepSeconds(0.5f);  // the popup has scaled in
        b.Press(Popup()->button.Get());
        ASSERT_TRUE(b.w.StepUntil(
            [] { return SaveData::HasSaveFileLoaded() && SaveData::Current()->currentAct == 3; }, 5.0f));
        ASSERT_TRUE(b.Settle());
        EXPECT_EQ(PlayerWallet::Current()->Money(), 5000);
        EXPECT_FALSE(Popup()->IsShown()) << "no second popup after the reload";

        // A reset from the pause menu: the older act-3 copy in the cloud must not come back.
        PauseMenu* menu = PauseMenu::Current();
        ASSERT_NE(menu, nullptr);
        menu->Show();
        b.Press(menu->resetProgressButton.Get(), 2.2f);
        WarningPopup* warning = menu->warningPopup.Get();
        ASSERT_TRUE(warning && warning->IsShown());
        b.Press(warning->proceedButton.Get(), 2.2f);
        b.w.StepSeconds(0.5f);
        ASSERT_TRUE(b.Settle());
        EXPECT_EQ(SaveData::Current()->currentAct, 1);
        EXPECT_FALSE(Popup()->IsShown());
        // And once more after another reload.
        b.w.LoadScene("Game");
        ASSERT_TRUE(b.Settle());
        b.w.Step(5);
        EXPECT_EQ(SaveData::Current()->currentAct, 1);
        EXPECT_FALSE(Popup()->IsShown());
        EXPECT_EQ(b.Stored()->currentAct, 1);
    }
    fs::remove_all(cloud);
}

}  // namespace
