#pragma once
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/SceneSingleton.h"

class TableItem;

// The table controller. What the tickets, slots and the save manager ask of it for now: where the
// pointer is on the table, whether a full-screen panel covers it, whether scratch input is active,
// the items on the table in spawn order, and the refresh after a load.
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

    std::vector<eng::Weak<TableItem>>& TableItems() { return tableItems; }
    void LoadData();

private:
    std::vector<eng::Weak<TableItem>> tableItems;
};
