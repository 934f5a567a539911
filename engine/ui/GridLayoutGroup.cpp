/*
 * Arranges children in equal cells. GridShape turns the child count and constraint into columns
 * and rows, PreferredSize measures the padded block they need, and SetLayout aligns that block in
 * the rectangle and places each child by its index.
 */
#include "engine/ui/GridLayoutGroup.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/RectTransform.h"

namespace eng {

void GridLayoutGroup::GridShape(int count, int& columns, int& rows) const {
    count = std::max(count, 0);
    int fixed = std::max(1, constraintCount);
    if (constraint == Constraint::FixedColumnCount) {
        columns = fixed;
        // Rounds up, so a part-filled last row counts: 5 children in 2 columns give 3 rows.
        rows = (count + columns - 1) / columns;
    } else if (constraint == Constraint::FixedRowCount) {
        rows = fixed;
        columns = (count + rows - 1) / rows;
    } else {
        auto* self = RectTransform::Of(gameObject());
        float width = self ? self->size().x - padding.left - padding.right : 0;
        float step = cellSize.x + spacing.x;
        // n cells have only n - 1 gaps, so one spacing is added before dividing: width 320 with
        // cells of 100 and gaps of 10 gives 330 / 110 = 3. The 1e-3 keeps rounding error from
        // losing a column that just fits.
        columns =
            step > 0 ? std::max(1, static_cast<int>(std::floor((width + spacing.x + 1e-3f) / step))) : 1;
        rows = (count + columns - 1) / columns;
    }
    if (count == 0) rows = 0;
    columns = std::max(columns, 1);
}

Vec2 GridLayoutGroup::PreferredSize() const {
    int n = static_cast<int>(Children().size());
    int cols, rows;
    GridShape(n, cols, rows);
    cols = std::min(cols, std::max(n, 1));
    float w = padding.left + padding.right + cols * cellSize.x + std::max(0, cols - 1) * spacing.x;
    float h = padding.top + padding.bottom + rows * cellSize.y + std::max(0, rows - 1) * spacing.y;
    return {w, h};
}

void GridLayoutGroup::SetLayout() {
    auto* self = RectTransform::Of(gameObject());
    if (!self) return;
    const auto& kids = Children();
    int n = static_cast<int>(kids.size());
    if (n == 0) return;
    int cols, rows;
    GridShape(n, cols, rows);
    int usedCols = std::min(cols, n), usedRows = rows;
    if (startAxis == Axis::Vertical) {
        usedRows = std::min(rows, n);
        // Filling by column can need fewer columns than GridShape gave: 5 children with 4 fixed
        // columns make 2 rows, so 3 columns are used.
        usedCols = (n + usedRows - 1) / std::max(usedRows, 1);
    }
    Vec2 box = self->size();
    float contentW = usedCols * cellSize.x + std::max(0, usedCols - 1) * spacing.x;
    float contentH = usedRows * cellSize.y + std::max(0, usedRows - 1) * spacing.y;
    Vec2 align = AlignmentFactors();
    // Content wider than the box leaves no slack to share out, so it starts at the padding
    // whatever the alignment.
    float x0 = padding.left + std::max(0.0f, box.x - padding.left - padding.right - contentW) * align.x;
    float y0 = padding.top + std::max(0.0f, box.y - padding.top - padding.bottom - contentH) * align.y;
    bool flipX = startCorner == Corner::UpperRight || startCorner == Corner::LowerRight;
    bool flipY = startCorner == Corner::LowerLeft || startCorner == Corner::LowerRight;
    for (int i = 0; i < n; ++i) {
        int col, row;
        if (startAxis == Axis::Horizontal) {
            col = i % cols;
            row = i / cols;
        } else {
            row = i % std::max(usedRows, 1);
            col = i / std::max(usedRows, 1);
        }
        // Mirrors within the used cells, so the block keeps its aligned position and only the
        // filling order turns round.
        if (flipX) col = usedCols - 1 - col;
        if (flipY) row = usedRows - 1 - row;
        Place(*kids[i], x0 + col * (cellSize.x + spacing.x), y0 + row * (cellSize.y + spacing.y), cellSize.x,
              cellSize.y);
    }
}

}  // namespace eng
