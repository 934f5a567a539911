#pragma once
#include <vector>

#include "engine/core/Object.h"

namespace eng {
class GameObject;
class ScrollRect;
}  // namespace eng
class AutoScrolling;
class CreditsMenu;
class CreditsScroller;

// The credits layout: a full-screen panel with the game's makers and the software and fonts it is
// built with, each with its licence notice. It gives two panels. The final credits roll once
// (CreditsScroller) and nothing closes them; the main menu's credits scroll on their own
// (AutoScrolling), hand over to the player's drag, and close with their back button or Escape.
class CreditsBuilder {
public:
    // Over the table, its HUD and its popups; under the pause menu (which the final screen after the
    // roll may open), the cursor and the wipe.
    static constexpr int FINAL_CREDITS_CANVAS_ORDER = 260;

    struct FinalCredits {
        // On the panel's root object; its creditsPanel is the "Panel" child, hidden when built.
        CreditsMenu* menu = nullptr;
        // The roll: StartScrolling once the panel shows, OnCreditsFinished once it has ended.
        CreditsScroller* scroller = nullptr;
    };

    // The final credits under `canvas` (a 1920 x 1080 reference canvas), or on a canvas of their own
    // at FINAL_CREDITS_CANVAS_ORDER when `canvas` is null. `objectsToDisable` are hidden while they
    // show (and, as the final credits never close, stay hidden).
    static FinalCredits BuildFinalCredits(eng::GameObject* canvas,
                                          std::vector<eng::Weak<eng::GameObject>> objectsToDisable = {});

    // The main menu's credits under `canvas`; `objectsToDisable` (the menu's buttons) are hidden
    // while they show and come back when they close.
    static CreditsMenu* BuildMainMenuCredits(eng::GameObject* canvas,
                                             std::vector<eng::Weak<eng::GameObject>> objectsToDisable);

    // The roll's scroll view of a panel built here (null for anything else).
    static eng::ScrollRect* ScrollViewOf(const CreditsMenu* menu);
};
