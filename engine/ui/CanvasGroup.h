#pragma once
#include "engine/core/Component.h"

namespace eng {

class GameObject;

// Fades and gates a whole UI subtree. Alphas multiply down the tree; a group that is not
// interactable switches off every selectable below it; one that does not block raycasts lets the
// pointer through everything below it. `ignoreParentGroups` stops the walk at this group.
class CanvasGroup : public Component {
public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    // Product of the alphas of the enabled groups on `obj` and above it.
    static float AlphaFor(const GameObject* obj);
    static bool InteractableFor(const GameObject* obj);
    static bool BlocksRaycastsFor(const GameObject* obj);
};

}  // namespace eng
