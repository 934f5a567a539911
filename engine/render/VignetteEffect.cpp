#include "engine/render/VignetteEffect.h"

#include <algorithm>
#include <cmath>

#include "engine/render/GeometryBatch.h"
#include "engine/render/Material.h"

namespace eng {

namespace {
constexpr int SEGMENTS = 48;  // a multiple of 8, so the quad's corners are sampled exactly
}

std::shared_ptr<Material> VignetteEffect::CreateMaterial() {
    auto m = Material::Create("Vignette", std::make_shared<VignetteEffect>());
    m->SetFloat("_Intensity", 0.6f);
    m->SetFloat("_Radius", 0.55f);
    m->SetFloat("_Softness", 0.45f);
    m->SetColor("_Color", Color::Black());
    return m;
}

void VignetteEffect::Draw(GeometryBatch& batch, const EffectQuad& q, const Material& m) {
    float intensity = math::Clamp01(m.GetFloat("_Intensity", 0.6f)) * q.color.a;
    if (intensity <= 0) return;
    float radius = std::max(0.0f, m.GetFloat("_Radius", 0.55f));
    float soft = std::max(0.01f, m.GetFloat("_Softness", 0.45f));
    Color base = m.GetColor("_Color", Color::Black());
    Vec2 ax = (q.corners[1] - q.corners[0]) * 0.5f, ay = (q.corners[3] - q.corners[0]) * 0.5f;
    Vec2 center = q.corners[0] + ax + ay;
    // Rings on an ellipse fitted to the quad (the corners at radius sqrt 2), the last one pressed
    // onto the quad's edges. Alpha follows a smoothstep through the middle ring.
    const float R = std::sqrt(2.0f);
    float rings[4] = {radius * R, (radius + soft * 0.5f) * R, (radius + soft) * R, 10.0f};
    float alphas[4] = {0, 0.5f * intensity, intensity, intensity};
    Vertex v[4 * (SEGMENTS + 1)];
    for (int ring = 0; ring < 4; ++ring) {
        for (int i = 0; i <= SEGMENTS; ++i) {
            float a = 2 * math::PI * i / SEGMENTS;
            float x = std::cos(a) * rings[ring], y = std::sin(a) * rings[ring];
            if (ring == 3 || std::fabs(x) > 1 || std::fabs(y) > 1) {
                // Press onto the quad's border along the ray (keeps the outer rim on the corners).
                float s = 1.0f / std::max(std::fabs(x), std::fabs(y));
                if (ring == 3 || s < 1) {
                    x *= s;
                    y *= s;
                }
            }
            v[ring * (SEGMENTS + 1) + i] = {
                center + ax * x + ay * y, base.WithAlpha(base.a * alphas[ring]), {0, 0}};
        }
    }
    int idx[3 * 6 * SEGMENTS];
    int n = 0;
    for (int ring = 0; ring < 3; ++ring) {
        for (int i = 0; i < SEGMENTS; ++i) {
            int a = ring * (SEGMENTS + 1) + i, b = a + 1, c = a + SEGMENTS + 1, d = c + 1;
            idx[n++] = a;
            idx[n++] = b;
            idx[n++] = d;
            idx[n++] = a;
            idx[n++] = d;
            idx[n++] = c;
        }
    }
    batch.AddTriangles(0, v, 4 * (SEGMENTS + 1), idx, n);
}

}  // namespace eng
