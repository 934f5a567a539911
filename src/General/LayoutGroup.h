#pragma once
#include "General/EnumNames.h"
#include "engine/core/Component.h"

// Lines up the active children of its object in world units: a row, a column or a grid. It lays out
// when enabled (if alignInEditMode is set) and whenever AlignChildren is called; there is no editor
// here, so updateContinuously is kept for the data but never runs. Code that adds children after the
// group was enabled calls AlignChildren itself.
class LayoutGroup : public eng::Component {
public:
    enum class LayoutMode : int { Horizontal = 0, Vertical = 1, Grid = 2 };

    LayoutMode layoutMode = LayoutMode::Horizontal;
    float spacing = 1;
    bool reverseOrder = false;
    bool centerChildren = false;
    int gridColumns = 2;  // 0 or less reads as 1 (and is stored as 1) when laid out
    bool alignInEditMode = true;
    bool updateContinuously = true;

    void OnEnable() override;

    // Lays the children out now: active ones (own flag) in sibling order, local z set to 0.
    void AlignChildren();
};

template <>
struct EnumNames<LayoutGroup::LayoutMode> {
    static constexpr EnumName<LayoutGroup::LayoutMode> entries[] = {
        {LayoutGroup::LayoutMode::Horizontal, "Horizontal"},
        {LayoutGroup::LayoutMode::Vertical, "Vertical"},
        {LayoutGroup::LayoutMode::Grid, "Grid"},
    };
};
