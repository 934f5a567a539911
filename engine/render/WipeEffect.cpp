#include "engine/render/WipeEffect.h"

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
    for (int i = 0; i < p.count; ++i) v[i] = {f.origin + f.ax * p.points[i].x + f.ay * p.points[i].y, c, {0, 0}};
    for (int i = 1; i + 1 < p.count; ++i) {
        idx[n++] = 0;
        idx[n++] = i;
        idx[n++] = i + 1;
    }
    batch.AddTriangles(0, v, p.count, idx, n);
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
    float band = 0.09f * span, line = 0.012f * span;
    Color base = m.GetColor("_Color", Palette::FELT_DARK);
    float alpha = base.a * q.color.a;
    Color dark = base.WithAlpha(alpha);
    Color mid = Color::Lerp(base, Palette::FELT, 0.85f).WithAlpha(alpha);
    Color edge = Color::Lerp(base, Palette::FELT_LIGHT, 0.9f).WithAlpha(alpha);
    bool uncovering = m.GetFloat("_InvertDirection", 0) >= 0.5f;
    float big = span + band + 1;
    if (!uncovering) {
        // The cover grows from the bottom left; its lighter edge leads.
        float e = c * (span + band);
        Band(batch, f, -1, e - band, dark);
        Band(batch, f, e - band, e - line, mid);
        Band(batch, f, e - line, e, edge);
    } else {
        // The cover leaves towards the top right; the light edge trails it on the revealed side.
        float d = (1 - c) * (span + band) - band;
        Band(batch, f, d, d + line, edge);
        Band(batch, f, d + line, d + band, mid);
        Band(batch, f, d + band, big, dark);
    }
}

}  // namespace eng
