#pragma once
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Graphics.h"

namespace eng {

class GeometryBatch;
class TextLayout;

// Draws a laid-out text. The box's top left lands at `origin` (screen pixels); `xAxis` and `yAxis`
// are the screen vectors of one layout unit to the right and one down (scale and rotation of a UI
// label or a world text). `tint` multiplies every glyph's colour (a canvas group's alpha).
class TextRenderer {
public:
    // The glyph quads of a laid-out text (four vertices each, as GeometryBatch::AddQuad makes them),
    // in runs of one texture: for a caller that keeps them while nothing they come from changes.
    struct Quads {
        struct Run {
            TextureId texture;
            int quads;
        };
        std::vector<Vertex> vertices;
        std::vector<Run> runs;
        void AddTo(GeometryBatch& batch) const;
    };
    static void Build(const TextLayout& layout, Vec2 origin, Vec2 xAxis, Vec2 yAxis, Color tint, Quads& out);

    static void Draw(GeometryBatch& batch, const TextLayout& layout, Vec2 origin, Vec2 xAxis, Vec2 yAxis,
                     Color tint = Color::White());
    // Unrotated, `scale` screen pixels per layout unit.
    static void Draw(GeometryBatch& batch, const TextLayout& layout, Vec2 origin, float scale,
                     Color tint = Color::White());
};

}  // namespace eng
