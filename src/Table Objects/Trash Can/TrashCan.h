#pragma once
#include "engine/core/SceneSingleton.h"

// The trash can. It waits hidden until its upgrade shows it; its trashing comes later, so for now the
// ticket's trash button only records whether it would show.
class TrashCan : public eng::SceneSingleton<TrashCan> {
public:
    bool trashButtonShown = false;

    // Out on the table and not destroyed this run.
    static bool IsActive();
    static bool IsDead();
    // The button shows only while the can is out on the table.
    static void ShowTrashButton(bool show) {
        if (TrashCan* t = Current()) t->trashButtonShown = show && IsActive();
    }
};
