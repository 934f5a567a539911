#pragma once
// The booted game scene with its pause and settings menus, and clicks and holds on their controls
// through the event system.
#include <gtest/gtest.h>

#include "Scenes/GameScenes.h"
#include "UI/Pause Menu/PauseMenu.h"
#include "UI/Settings/SettingsMenu.h"
#include "engine/backends/null/TestWorld.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

struct MenuFixture : ::testing::Test {
    eng::TestWorld w;

    void SetUp() override { Boot(); }

    // Loads (or reloads) the game scene and lets its first frames run.
    void Boot() {
        if (!registered_) {
            RegisterGameScenes(w.scenes());
            registered_ = true;
        }
        w.LoadScene("Game");
        w.StepSeconds(0.5f);
    }

    PauseMenu* Pause() { return PauseMenu::Current(); }
    SettingsMenu* Settings() { return SettingsMenu::Current(); }

    eng::Vec2 ScreenOf(eng::Component* control) {
        auto* rt = control->GetComponent<eng::RectTransform>();
        eng::Canvas* canvas = control->gameObject()->GetComponentInParent<eng::Canvas>();
        return canvas->CanvasToScreen(rt->WorldRect().Center());
    }
    void Click(eng::Component* control) {
        eng::Vec2 at = ScreenOf(control);
        w.PointerMove(at);
        w.Step();
        w.PointerDown(at);
        w.Step();
        w.PointerUp(at);
        w.Step();
    }
    // Holds the pointer on the control for `seconds` (real time), then lets go.
    void Hold(eng::Component* control, float seconds) {
        eng::Vec2 at = ScreenOf(control);
        w.PointerMove(at);
        w.Step();
        w.PointerDown(at);
        w.StepSeconds(seconds);
        w.PointerUp(at);
        w.Step();
    }

private:
    bool registered_ = false;
};
