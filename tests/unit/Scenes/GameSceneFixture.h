#pragma once
// The shipped "Game" scene booted headless: load and reload it, find where things are drawn on the
// screen, click there, and hear what played. Scene tests build on it.
#include <gtest/gtest.h>

#include <string>

#include "Save System/SaveData.h"
#include "Save System/SaveManager.h"
#include "Scenes/GameScenes.h"
#include "engine/audio/AudioSystem.h"
#include "engine/backends/null/TestWorld.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

class GameSceneFixture : public ::testing::Test {
protected:
    eng::TestWorld w;

    void SetUp() override {
        RegisterGameScenes(w.scenes());
        Load();
    }
    void TearDown() override {
        SaveData::SetCurrent(nullptr);
        eng::Random::ClearForcedValues();
    }

    // Loads the scene and waits for the save to be rebuilt onto it, then lets it settle.
    void Load() {
        w.LoadScene("Game");
        ASSERT_TRUE(w.StepUntil(
            [] {
                SaveManager* saves = SaveManager::Current();
                return saves && !saves->IsRebuilding();
            },
            5));
        Settle();
    }
    // What a load waits for once the save is in; one frame unless a fixture needs more.
    virtual void Settle() { w.Step(); }
    // Saves, loads the scene again and lets the restored items settle.
    void Reload() {
        SaveManager::Current()->Save();
        Load();
        w.Step();
    }

    eng::Vec2 Screen(eng::Vec2 world) const { return eng::Camera::Main()->WorldToScreenPoint(world); }
    // The centre of a control on the screen (screen or world canvas).
    static eng::Vec2 ScreenOf(eng::GameObject* control) {
        eng::RectTransform* rect = eng::RectTransform::Of(control);
        return rect->GetCanvas()->CanvasToScreen(rect->WorldRect().Center());
    }
    // A still click at a screen point.
    void ClickAt(eng::Vec2 screen) {
        w.PointerMove(screen);
        w.Step();
        w.PointerDown(screen);
        w.Step();
        w.PointerUp(screen);
        w.Step();
    }

    static void ClearPlayed() { eng::Audio::Get().Recorder().Clear(); }
    // How often a sound id played (its clips are named id plus a variant number).
    static int TimesPlayed(const std::string& id) {
        int n = 0;
        for (const std::string& name : eng::Audio::Get().Recorder().ClipNames())
            if (name.rfind(id, 0) == 0 &&
                name.find_first_not_of("0123456789", id.size()) == std::string::npos)
                ++n;
        return n;
    }
    static bool PlayedClipOf(const std::string& id) { return TimesPlayed(id) > 0; }
};
