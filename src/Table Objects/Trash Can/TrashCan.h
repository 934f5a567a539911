#pragma once
#include "engine/core/SceneSingleton.h"

// The trash can. Until it is built it is never active, so the ticket's trash button never shows.
class TrashCan : public eng::SceneSingleton<TrashCan> {
public:
    bool isActive = false;
    bool trashButtonShown = false;

    static bool IsActive() {
        TrashCan* t = Current();
        return t && t->isActive;
    }
    // The button shows only while the can is out on the table.
    static void ShowTrashButton(bool show) {
        if (TrashCan* t = Current()) t->trashButtonShown = show && t->isActive;
    }
};
