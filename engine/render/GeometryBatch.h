#pragma once
#include <cstddef>
#include <vector>

#include "engine/render/Graphics.h"

namespace eng {

// Collects triangles that share a texture and sends them to the graphics in one DrawGeometry call.
// Adding geometry of another texture flushes the pending run first. Buffers are kept between frames,
// so a steady scene allocates nothing.
// Writes the two triangles of each of `quadCount` quads (corners 0-1-2 and 0-2-3, four vertices a
// quad, in order) into `indices`, which holds quadCount * 6 entries.
inline void FillQuadIndices(int* indices, int quadCount) {
    for (int q = 0; q < quadCount; ++q) {
        const int v = q * 4;
        int* idx = indices + static_cast<size_t>(q) * 6;
        idx[0] = v;
        idx[1] = v + 1;
        idx[2] = v + 2;
        idx[3] = v;
        idx[4] = v + 2;
        idx[5] = v + 3;
    }
}

class GeometryBatch {
public:
    explicit GeometryBatch(IGraphics& graphics) : graphics_(&graphics) {}

    // A quad: corners in order bottom-left, bottom-right, top-right, top-left (screen pixels);
    // uv is the texture rectangle (0..1, y down) whose top-left lands on corner 3.
    void AddQuad(TextureId texture, const Vec2 corners[4], const Rect& uv, Color color, bool flipX = false,
                 bool flipY = false);
    // `quadCount` quads of four vertices each, corners in AddQuad's order (text kept from an
    // earlier frame).
    void AddQuads(TextureId texture, const Vertex* vertices, int quadCount);
    // Screen-aligned rectangle.
    void AddRect(TextureId texture, const Rect& screen, const Rect& uv, Color color);
    // Arbitrary triangles (indices relative to `vertices`).
    void AddTriangles(TextureId texture, const Vertex* vertices, int vertexCount, const int* indices,
                      int indexCount);
    void Flush();
    // Flush, then clip (UI masks, scroll views) or stop clipping.
    void SetClipRect(const IntRect& screenRect);
    void ClearClipRect();
    IGraphics& Graphics() { return *graphics_; }
    int DrawCalls() const { return drawCalls_; }
    void ResetStats() { drawCalls_ = 0; }

private:
    void Begin(TextureId texture, int vertexCount);
    IGraphics* graphics_;
    TextureId texture_ = 0;
    bool open_ = false;
    std::vector<Vertex> vertices_;
    std::vector<int> indices_;
    int drawCalls_ = 0;
};

}  // namespace eng
