#include "engine/render/WipeEffect.h"

#include <algorithm>
#include <cmath>

#include "engine/render/EffectGeometry.h"
#include "engine/render/GeometryBatch.h"
#include "engine/render/Material.h"
#include "engine/render/Palette.h"

namespace eng {

namespace {
struct QuadFrame {
    Vec2 origin, ax, ay;  // unit vectors along the bottom and left edges, in screen pixels
    float w, h;
};

QuadFrame FrameOf(const EffectQuad& q) {
    Vec2 x = q.corners[1] - q.corners[0], y = q.corners[3] - q.corners[0];
    return {q.corners[0], x.Normalized(), y.Normalized(), x.Length(), y.Length()};
}

void Fill(GeometryBatch& batch, const QuadFrame& f, const EffectGeometry::Polygon& p, Color c) {
    if (p.count < 3 || c.a <= 0) return;
    Vertex v[12];
    int idx[30];
    int n = 0;
    for (int i = 0; i < p.count; ++i)
        v[i] = {f.origin + f.ax * p.points[i].x + f.ay * p.points[i].y, c, {0, 0}};
    for (int i = 1; i + 1 < p.count; ++i) {
        idx[n++] = 0;
        idx[n++] = i;
        idx[n++] = i + 1;
    }
    batch.AddTriangles(0, v, p.count, idx, n);
}

// Scallops: discs of radius r along the line x + y = at, inside the quad (give or take a disc).
void Scallops(GeometryBatch& batch, const QuadFrame& f, float at, float r, Color c) {
    constexpr int SEG = 14;
    float spacing = r * 1.5f;
    // Points on the line: (at / 2 + t, at / 2 - t); keep those whose disc can touch the quad.
    float tMin = std::max(at / 2 - f.h - r, -at / 2 - r), tMax = std::min(f.w + r - at / 2, at / 2 + r);
    if (tMax < tMin) return;
    float start = std::floor(tMin / spacing) * spacing;
    Vertex v[SEG + 1];
    int idx[SEG * 3];
    for (float t = start; t <= tMax + spacing; t += spacing) {
        Vec2 centre{at / 2 + t, at / 2 - t};
        v[0] = {f.origin + f.ax * centre.x + f.ay * centre.y, c, {0, 0}};
        for (int i = 0; i < SEG; ++i) {
            float a = 2 * math::PI * i / SEG;
            Vec2 p = centre + Vec2{std::cos(a), std::sin(a)} * r;
            v[i + 1] = {f.origin + f.ax * p.x + f.ay * p.y, c, {0, 0}};
            idx[i * 3] = 0;
            idx[i * 3 + 1] = i + 1;
            idx[i * 3 + 2] = i + 1 == SEG ? 1 : i + 2;
        }
        batch.AddTriangles(0, v, SEG + 1, idx, SEG * 3);
    }
}

// The part of the quad where lo < x + y <= hi.
void Band(GeometryBatch& batch, const QuadFrame& f, float lo, float hi, Color c) {
    if (hi <= lo) return;
    auto p = EffectGeometry::Rectangle(f.w, f.h);
    p = EffectGeometry::Clip(p, 1, 1, hi);
    p = EffectGeometry::Clip(p, -1, -1, -lo);
    Fill(batch, f, p, c);
}
}  // namespace

float WipeEffect::Coverage(const Material& m) {
    float max = m.GetFloat("_ProgressMax", DEFAULT_PROGRESS_MAX);
    if (max <= 0) max = DEFAULT_PROGRESS_MAX;
    return math::Clamp01(m.GetFloat("_Progress", 0.0f) / max);
}

std::shared_ptr<Material> WipeEffect::CreateMaterial() {
    auto m = Material::Create("Wipe", std::make_shared<WipeEffect>());
    m->SetFloat("_Progress", 0);
    m->SetFloat("_InvertDirection", 0);
    m->SetFloat("_ProgressMax", DEFAULT_PROGRESS_MAX);
    m->SetColor("_Color", Palette::FELT_DARK);
    return m;
}

void WipeEffect::Draw(GeometryBatch& batch, const EffectQuad& q, const Material& m) {
    float c = Coverage(m);
    if (c <= 0) return;
    QuadFrame f = FrameOf(q);
    float span = f.w + f.h;  // the diagonal coordinate x + y runs over 0..span
    if (span <= 0) return;
    float band = 0.07f * span, r = 0.03f * span;
    Color base = m.GetColor("_Color", Palette::FELT_DARK);
    float alpha = base.a * q.color.a;
    Color dark = base.WithAlpha(alpha);
    Color mid = Color::Lerp(base, Palette::FELT, 0.85f).WithAlpha(alpha);
    Color light = Color::Lerp(base, Palette::FELT_LIGHT, 0.9f).WithAlpha(alpha);
    bool uncovering = m.GetFloat("_InvertDirection", 0) >= 0.5f;
    // The front travels from well before the first corner (no scallop peeks in at 0) to well past
    // the last (all dark at 1).
    float travel = span + band + 2.5f * r;
    float big = span + band + 4 * r;
    if (!uncovering && c >= 1) {
        // Wholly covered (the front is past the last corner): one plain quad, the same picture. An
        // opaque full-screen fill lets the back end leave out everything drawn under it.
        Fill(batch, f, EffectGeometry::Rectangle(f.w, f.h), dark);
        return;
    }
    if (!uncovering) {
        // The cover grows from the bottom left behind a scalloped, lighter front.
        float front = c * travel - 1.5f * r;
        Scallops(batch, f, front - 0.35f * r, r * 0.55f, light);
        Band(batch, f, -big, front - band, dark);
        Band(batch, f, front - band, front - 0.5f * r, mid);
        Scallops(batch, f, front - 0.5f * r, r * 0.5f, mid);
    } else {
        // The cover leaves towards the top right; its scalloped back edge faces the revealed side.
        float back = (1 - c) * travel - 1.0f * r;
        Scallops(batch, f, back + 0.35f * r, r * 0.55f, light);
        Band(batch, f, back + 0.5f * r, back + band, mid);
        Scallops(batch, f, back + 0.5f * r, r * 0.5f, mid);
        Band(batch, f, back + band, big, dark);
    }
}

}  // namespace eng
