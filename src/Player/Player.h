#pragma once
#include "engine/core/Math.h"
#include "engine/core/SceneSingleton.h"

// The table controller. What the tickets and slots ask of it for now: where the pointer is on the
// table, whether a full-screen panel covers it, and whether scratch input is active.
class Player : public eng::SceneSingleton<Player> {
public:
    // The pointer in world units, updated at the start of the player's frame step.
    eng::Vec2 mouseWorldPos{};
    // Set while a full-screen panel is open (pause, settings, skill tree, loans, ...).
    bool panelOverlayActive = false;

    static eng::Vec2 MouseWorldPos();
    static bool PanelOverlayActive();
    // Pointer pressed, or the Hover input mode.
    static bool IsScratchInputActive();
};
