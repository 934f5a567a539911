/*
 * Places the active children of this object in a row, a column or a grid by overwriting their
 * local positions. Nothing here reacts to later changes, so AlignChildren has to run again after
 * children are added, removed or toggled.
 */
#include "General/LayoutGroup.h"

#include <algorithm>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

void LayoutGroup::OnEnable() {
    if (alignInEditMode) AlignChildren();
}

void LayoutGroup::AlignChildren() {
    std::vector<eng::Transform*> children;
    eng::Transform& self = transform();
    for (int i = 0; i < self.childCount(); ++i) {
        eng::Transform* child = self.GetChild(i);
        // Inactive children are left where they are and take up no slot.
        if (child && child->gameObject()->activeSelf()) children.push_back(child);
    }
    if (reverseOrder) std::reverse(children.begin(), children.end());
    const int count = static_cast<int>(children.size());

    switch (layoutMode) {
        case LayoutMode::Horizontal:
        case LayoutMode::Vertical: {
            // Three children at spacing 2 start at -2 and land on -2, 0 and 2.
            const float start = centerChildren ? -spacing * static_cast<float>(count - 1) / 2.0f : 0.0f;
            for (int i = 0; i < count; ++i) {
                const float along = start + static_cast<float>(i) * spacing;
                children[i]->localPosition =
                    layoutMode == LayoutMode::Horizontal ? eng::Vec3(along, 0, 0) : eng::Vec3(0, along, 0);
            }
            break;
        }
        case LayoutMode::Grid: {
            // Guards the divisions below against zero; the corrected value is stored in the field.
            if (gridColumns <= 0) gridColumns = 1;
            const int columns = gridColumns;
            // Rounds up: 7 children in 3 columns need 3 rows.
            const int rows = (count + columns - 1) / columns;
            float offsetX = 0, offsetY = 0;
            if (centerChildren) {
                offsetX = spacing * static_cast<float>(columns - 1) / 2.0f;
                // Negative because rows run toward smaller y: two rows at spacing 2 give -1,
                // placing them at 1 and -1. A partly filled last row is not centred by itself.
                offsetY = -spacing * static_cast<float>(rows - 1) / 2.0f;
            }
            for (int i = 0; i < count; ++i) {
                const float x = spacing * static_cast<float>(i % columns) - offsetX;
                const float y = -spacing * static_cast<float>(i / columns) - offsetY;
                children[i]->localPosition = eng::Vec3(x, y, 0);
            }
            break;
        }
    }
}
