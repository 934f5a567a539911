#pragma once
#include "engine/core/Math.h"

namespace eng {

class GeometryBatch;
class TextLayout;

// Draws a laid-out text. The box's top left lands at `origin` (screen pixels); `xAxis` and `yAxis`
// are the screen vectors of one layout unit to the right and one down (scale and rotation of a UI
// label or a world text). `tint` multiplies every glyph's colour (a canvas group's alpha).
class TextRenderer {
public:
    static void Draw(GeometryBatch& batch, const TextLayout& layout, Vec2 origin, Vec2 xAxis, Vec2 yAxis,
                     Color tint = Color::White());
    // Unrotated, `scale` screen pixels per layout unit.
    static void Draw(GeometryBatch& batch, const TextLayout& layout, Vec2 origin, float scale,
                     Color tint = Color::White());
};

}  // namespace eng
