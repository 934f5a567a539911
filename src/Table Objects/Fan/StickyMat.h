#pragma once
#include "engine/core/Math.h"
#include "engine/core/SceneSingleton.h"

// The sticky mat beside the fan. Hidden until its upgrade is bought; items on it stay put on reload.
class StickyMat : public eng::SceneSingleton<StickyMat> {
public:
    bool shown = false;
    eng::Rect area{};

    bool ContainsTicket(eng::Vec2 position) const { return area.Contains(position); }
    // Shown and holding that position.
    static bool Holds(eng::Vec2 position) {
        StickyMat* mat = Current();
        return mat && mat->shown && mat->ContainsTicket(position);
    }
};
