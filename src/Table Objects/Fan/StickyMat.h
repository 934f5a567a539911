#pragma once
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/SceneSingleton.h"

// The sticky mat beside the fan. Hidden until its upgrade is bought; items on it stay put on reload.
class StickyMat : public eng::SceneSingleton<StickyMat> {
public:
    eng::Rect area{};

    // Shown and holding that position.
    bool ContainsTicket(eng::Vec2 position) const {
        return gameObject()->activeInHierarchy() && area.Contains(position);
    }
    static bool Holds(eng::Vec2 position) {
        StickyMat* mat = Current();
        return mat && mat->ContainsTicket(position);
    }
};
