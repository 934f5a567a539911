/*
 * Gathers vertices and indices for one texture at a time and hands them to the graphics when the
 * run has to end. Each adding method calls Begin first, which may flush, and then appends indices
 * offset by the vertices already pending. A change of texture, a full run or a change of clipping
 * ends a run, and callers end the last one with Flush.
 */
#include "engine/render/GeometryBatch.h"

namespace eng {

void GeometryBatch::Begin(TextureId texture, int vertexCount) {
    if (open_ && texture != texture_) Flush();
    // SDL takes int indices; keep runs well inside what one call handles comfortably.
    if (open_ && vertices_.size() + vertexCount > 60000) Flush();
    texture_ = texture;
    open_ = true;
}

void GeometryBatch::AddQuad(TextureId texture, const Vec2 c[4], const Rect& uv, Color color, bool flipX,
                            bool flipY) {
    Begin(texture, 4);
    // Read after Begin, because a flush there empties the buffer and the base starts again at 0.
    int base = static_cast<int>(vertices_.size());
    float u0 = uv.x, u1 = uv.x + uv.w, v0 = uv.y, v1 = uv.y + uv.h;  // v0 = top row of the texture
    if (flipX) std::swap(u0, u1);
    if (flipY) std::swap(v0, v1);
    vertices_.push_back({c[0], color, {u0, v1}});
    vertices_.push_back({c[1], color, {u1, v1}});
    vertices_.push_back({c[2], color, {u1, v0}});
    vertices_.push_back({c[3], color, {u0, v0}});
    indices_.push_back(base);
    indices_.push_back(base + 1);
    indices_.push_back(base + 2);
    indices_.push_back(base);
    indices_.push_back(base + 2);
    indices_.push_back(base + 3);
}

void GeometryBatch::AddQuads(TextureId texture, const Vertex* v, int quadCount) {
    if (quadCount <= 0) return;
    Begin(texture, quadCount * 4);
    const int base = static_cast<int>(vertices_.size());
    vertices_.insert(vertices_.end(), v, v + static_cast<size_t>(quadCount) * 4);
    const size_t at = indices_.size();
    indices_.resize(at + static_cast<size_t>(quadCount) * 6);
    FillQuadIndices(indices_.data() + at, quadCount);
    // FillQuadIndices counts from 0, so the new indices are shifted to this run: with base 8, the
    // first quad's 0, 1, 2 become 8, 9, 10.
    for (size_t i = at; i < indices_.size(); ++i) indices_[i] += base;
}

void GeometryBatch::AddRect(TextureId texture, const Rect& s, const Rect& uv, Color color) {
    // Screen y goes down, so the bottom corners are at s.y + s.h.
    Vec2 c[4] = {{s.x, s.y + s.h}, {s.x + s.w, s.y + s.h}, {s.x + s.w, s.y}, {s.x, s.y}};
    AddQuad(texture, c, uv, color);
}

void GeometryBatch::AddTriangles(TextureId texture, const Vertex* v, int vertexCount, const int* idx,
                                 int indexCount) {
    if (vertexCount <= 0) return;
    const bool apart = graphics_->KeepsTriangleListsApart();
    // Flushed here and again at the end, so the list gets a draw call of its own when the graphics
    // asks for that.
    if (apart) Flush();
    Begin(texture, vertexCount);
    int base = static_cast<int>(vertices_.size());
    vertices_.insert(vertices_.end(), v, v + vertexCount);
    if (idx) {
        for (int i = 0; i < indexCount; ++i) indices_.push_back(base + idx[i]);
    } else {
        // Without indices the vertices are taken in order, three to a triangle, and indexCount is
        // ignored.
        for (int i = 0; i < vertexCount; ++i) indices_.push_back(base + i);
    }
    if (apart) Flush();
}

void GeometryBatch::Flush() {
    if (open_ && !indices_.empty()) {
        graphics_->DrawGeometry(texture_, vertices_.data(), static_cast<int>(vertices_.size()),
                                indices_.data(), static_cast<int>(indices_.size()));
        ++drawCalls_;
    }
    vertices_.clear();
    indices_.clear();
    open_ = false;
}

void GeometryBatch::SetClipRect(const IntRect& r) {
    // Pending geometry was added under the old clip and must be drawn before it changes.
    Flush();
    graphics_->SetClipRect(r);
}

void GeometryBatch::ClearClipRect() {
    Flush();
    graphics_->ClearClipRect();
}

}  // namespace eng
