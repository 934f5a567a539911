#pragma once
#include "engine/ui/UILayoutGroup.h"

namespace eng {

// Children in equal cells, row by row (or column by column). The number of columns comes from the
// constraint, or else from how many cells fit the group's width.
class GridLayoutGroup : public UILayoutGroup {
public:
    enum class Corner { UpperLeft, UpperRight, LowerLeft, LowerRight };
    enum class Axis { Horizontal, Vertical };
    enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };

    Vec2 cellSize{100, 100};
    Vec2 spacing{0, 0};
    Corner startCorner = Corner::UpperLeft;
    Axis startAxis = Axis::Horizontal;
    Constraint constraint = Constraint::Flexible;
    int constraintCount = 2;

    // Columns and rows for `count` children in the current rectangle.
    void GridShape(int count, int& columns, int& rows) const;
    Vec2 PreferredSize() const override;
    void SetLayout() override;
};

}  // namespace eng
