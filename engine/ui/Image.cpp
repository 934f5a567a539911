/*
 * Turns an image's rectangle, sprite and fill settings into coloured, textured triangles for the
 * context's batch. Draw resolves the colour and rectangle, tells the sprite how large it shows,
 * then snapshots what the vertices depend on in a Built and compares it with the last one. Only
 * when they differ does BuildVertices run, cutting a nine-slice itself or mapping the unit-square
 * shape from BuildShape onto the rectangle. The texture handle is fetched apart from the snapshot,
 * so kept vertices go out with the current texture.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/render/GeometryBatch.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteAssets.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIDrawContext.h"

namespace eng {

namespace {
void Quad(std::vector<Vec2>& out, Vec2 a, Vec2 b) {
    // Two triangles of the box a (min) .. b (max).
    out.insert(out.end(), {{a.x, a.y}, {b.x, a.y}, {b.x, b.y}, {a.x, a.y}, {b.x, b.y}, {a.x, b.y}});
}

// The point of the unit square's edge seen from its centre at `angle` (radians, 0 = right, CCW).
Vec2 EdgePoint(float angle) {
    float dx = std::cos(angle), dy = std::sin(angle);
    // Stretches the direction until its longer component reaches 0.5, the distance from centre to
    // side. At 45 degrees both are about 0.707, so t is about 0.707 and the point is the corner
    // (1, 1). The longer component is never near zero, so the division holds.
    float t = 0.5f / std::max(std::fabs(dx), std::fabs(dy));
    return {0.5f + dx * t, 0.5f + dy * t};
}
}  // namespace

bool Image::SetSprite(const std::string& folder, const std::string& name) {
    auto s = SpriteAssets::Get(folder, name);
    if (!s) return false;
    sprite = std::move(s);
    return true;
}

Vec2 Image::PreferredSize() const {
    if (!sprite) return {-1, -1};
    return sprite->AuthoredSize();
}

void Image::BuildShape(Vec2 size, std::vector<Vec2>& out) const {
    out.clear();
    // NaN would pass straight through clamp, so a non-finite amount is turned into 0 first and
    // gives an empty fill.
    float amount = std::clamp(std::isfinite(fillAmount) ? fillAmount : 0.0f, 0.0f, 1.0f);
    if (type == Type::Filled) {
        if (amount <= 0) return;
        if (fillMethod == FillMethod::Horizontal) {
            bool fromRight = fillOrigin == FillOrigin::Right;
            Quad(out, {fromRight ? 1 - amount : 0, 0}, {fromRight ? 1 : amount, 1});
        } else if (fillMethod == FillMethod::Vertical) {
            bool fromTop = fillOrigin == FillOrigin::Top;
            Quad(out, {0, fromTop ? 1 - amount : 0}, {1, fromTop ? 1 : amount});
        } else {
            // A fan from the centre, from the origin's edge round by amount × 360°, with the
            // square's corners added where the sweep passes them.
            using math::PI;
            float start = fillOrigin == FillOrigin::Top      ? PI / 2
                          : fillOrigin == FillOrigin::Left   ? PI
                          : fillOrigin == FillOrigin::Bottom ? -PI / 2
                                                             : 0.0f;
            float dir = fillClockwise ? -1.0f : 1.0f;
            float sweep = amount * 2 * PI;
            // Scratch storage kept on the image so that repeated builds reuse its capacity; it is
            // mutable because this method is const.
            std::vector<float>& angles = angles_;
            angles.clear();
            angles.push_back(0);
            for (int k = 0; k < 8; ++k) {
                // Corner angles relative to the start, in the sweep's direction.
                float corner = PI / 4 + k * PI / 2;
                // fmod keeps the sign of its first argument, and the difference can go as low as
                // -4.25 PI, so 8 PI is added to land in 0 .. 2 PI. From the top going clockwise,
                // the upper right corner (PI / 4) comes out at PI / 4 and the lower right (7 PI /
                // 4) at 3 PI / 4.
                float rel = std::fmod((corner - start) * dir + 8 * PI, 2 * PI);
                // Only corners strictly inside the sweep are added; without them a triangle's
                // outer edge would cut straight across the corner. The margin avoids slivers at
                // both ends.
                if (rel > 1e-5f && rel < sweep - 1e-5f) angles.push_back(rel);
            }
            angles.push_back(sweep);
            std::sort(angles.begin(), angles.end());
            // The loop goes round twice, so each corner can be in the list twice. Equal angles are
            // dropped here; two that differ by rounding only add a sliver.
            angles.erase(std::unique(angles.begin(), angles.end()), angles.end());
            Vec2 c{0.5f, 0.5f};
            // Each neighbouring pair of angles makes one triangle with the centre. Half a sweep
            // clockwise from the top has angles 0, PI / 4, 3 PI / 4 and PI, giving areas 1/8, 1/4
            // and 1/8: the right half of the square.
            for (size_t i = 0; i + 1 < angles.size(); ++i) {
                out.push_back(c);
                out.push_back(EdgePoint(start + dir * angles[i]));
                out.push_back(EdgePoint(start + dir * angles[i + 1]));
            }
        }
        return;
    }
    (void)size;
    Quad(out, {0, 0}, {1, 1});
}

float Image::ShapeArea(const std::vector<Vec2>& t) {
    float area = 0;
    for (size_t i = 0; i + 2 < t.size(); i += 3) {
        Vec2 a = t[i], b = t[i + 1], c = t[i + 2];
        // The absolute value makes the winding irrelevant, as clockwise and counter-clockwise fans
        // wind differently. Overlapping triangles would be counted twice.
        area += std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2;
    }
    return area;
}

// Any new value that shapes the vertices must be added to Built, filled in by Draw and compared
// here, or a change to it would go on showing the old vertices.
bool Image::Built::operator==(const Built& o) const {
    auto same = [](const float* a, const float* b, int n) {
        for (int i = 0; i < n; ++i)
            if (!(a[i] == b[i])) return false;
        return true;
    };
    return same(matrix, o.matrix, 6) && same(rect, o.rect, 4) && color == o.color && scale == o.scale &&
           screenHeight == o.screenHeight && pixelsPerUnit == o.pixelsPerUnit && screenSize == o.screenSize &&
           viewCenter == o.viewCenter && world == o.world && sprite == o.sprite && same(uv, o.uv, 4) &&
           spriteW == o.spriteW && spriteH == o.spriteH && spritePixelsPerUnit == o.spritePixelsPerUnit &&
           border.left == o.border.left && border.bottom == o.border.bottom && border.right == o.border.right &&
           border.top == o.border.top && type == o.type && fillMethod == o.fillMethod &&
           fillOrigin == o.fillOrigin && fillAmount == o.fillAmount &&
           pixelsPerUnitMultiplier == o.pixelsPerUnitMultiplier && fillClockwise == o.fillClockwise;
}

void Image::Draw(UIDrawContext& ctx) {
    RectTransform* rt = rectTransform();
    if (!rt || !ctx.batch) return;
    Color col = DrawColor();
    if (col.a <= 0) return;
    // An empty fill shows nothing: its sprite's pixels are not asked for (a full-screen overlay
    // that fills in only at some moment would otherwise be held from the start).
    if (type == Type::Filled && !(std::isfinite(fillAmount) && fillAmount > 0)) return;
    Rect r;
    const UIMatrix m = rt->LocalToCanvas(r);
    if (r.w <= 0 || r.h <= 0) return;
    if (preserveAspect && sprite && type != Type::Sliced) {
        Vec2 s = sprite->AuthoredSize();
        if (s.x > 0 && s.y > 0) {
            // The smaller ratio fits the whole sprite inside: 200 x 100 in a 100 x 100 rectangle
            // gives k = 0.5, so 100 x 50, moved up by 25 to sit centred.
            float k = std::min(r.w / s.x, r.h / s.y);
            float w = s.x * k, h = s.y * k;
            r = {r.x + (r.w - w) / 2, r.y + (r.h - h) / 2, w, h};
        }
    }
    auto toScreen = [&](Vec2 local) { return ctx.ToScreen(m.Apply(local)); };
    if (sprite) {
        // How large the sprite shows (its borders, when sliced), before its pixels are asked for.
        // Noted on every draw, kept vertices or not: the sprite's pixels follow what is drawn now.
        const Vec2 o = toScreen({r.x, r.y});
        if (type == Type::Sliced && !sprite->border.IsZero() && sprite->pixelsPerUnit > 0) {
            // Screen pixels covered by one canvas unit, measured along both sides of the rectangle
            // so that rotation does not matter; the larger wins when the scale is uneven.
            // Multiplied by canvas units per texture pixel below, it gives screen pixels per
            // texture pixel.
            const float perUnit = std::max((toScreen({r.x + 1, r.y}) - o).Length(), (toScreen({r.x, r.y + 1}) - o).Length());
            sprite->NoteDrawnScale(perUnit * Sprite::DEFAULT_PIXELS_PER_UNIT / sprite->pixelsPerUnit *
                                   std::max(pixelsPerUnitMultiplier, 1e-3f));
        } else {
            sprite->NoteDrawnSize((toScreen({r.x + r.w, r.y}) - o).Length(), (toScreen({r.x, r.y + r.h}) - o).Length());
        }
    }
    // Asked on every draw (that keeps the texture in use); a sprite moved to another atlas page or
    // place shows in its texture and uv rectangle.
    const TextureId tex = sprite ? sprite->TextureHandle() : 0;
    const Rect uv = sprite ? sprite->UvRect() : Rect{0, 0, 1, 1};

    Built now;
    const float mv[6] = {m.a, m.b, m.c, m.d, m.tx, m.ty};
    std::copy(mv, mv + 6, now.matrix);
    const float rv[4] = {r.x, r.y, r.w, r.h}, uvv[4] = {uv.x, uv.y, uv.w, uv.h};
    std::copy(rv, rv + 4, now.rect);
    std::copy(uvv, uvv + 4, now.uv);
    now.color = col;
    now.scale = ctx.scale;
    now.screenHeight = ctx.screenHeight;
    now.world = ctx.world;
    // The view's values are recorded only for world canvases. Elsewhere they stay at their
    // defaults, so a moving view does not force a rebuild.
    if (ctx.world) {
        now.screenSize = ctx.screenSize;
        now.viewCenter = ctx.viewCenter;
        now.pixelsPerUnit = ctx.pixelsPerUnit;
    }
    now.sprite = sprite.get();
    if (sprite) {
        now.spriteW = sprite->rect.w;
        now.spriteH = sprite->rect.h;
        now.spritePixelsPerUnit = sprite->pixelsPerUnit;
        now.border = sprite->border;
    }
    now.type = type;
    now.fillMethod = fillMethod;
    now.fillOrigin = fillOrigin;
    now.fillAmount = fillAmount;
    now.fillClockwise = fillClockwise;
    now.pixelsPerUnitMultiplier = pixelsPerUnitMultiplier;
    if (!builtValid_ || !(now == built_)) {
        BuildVertices(now);
        built_ = now;
        builtValid_ = true;
    }
    if (!vertices_.empty())
        ctx.batch->AddTriangles(tex, vertices_.data(), static_cast<int>(vertices_.size()), nullptr, 0);
}

// Rebuilds the drawing context from the snapshot, so positions depend only on values that were
// compared. The type, sprite and border are read from the image itself, which is sound because
// Draw has just copied them into the snapshot.
void Image::BuildVertices(const Built& from) {
    const UIMatrix m{from.matrix[0], from.matrix[1], from.matrix[2], from.matrix[3], from.matrix[4], from.matrix[5]};
    const Rect r{from.rect[0], from.rect[1], from.rect[2], from.rect[3]};
    const Rect uv{from.uv[0], from.uv[1], from.uv[2], from.uv[3]};
    const Color col = from.color;
    UIDrawContext ctx;
    ctx.scale = from.scale;
    ctx.screenHeight = from.screenHeight;
    ctx.world = from.world;
    ctx.screenSize = from.screenSize;
    ctx.viewCenter = from.viewCenter;
    ctx.pixelsPerUnit = from.pixelsPerUnit;
    auto toScreen = [&](Vec2 local) { return ctx.ToScreen(m.Apply(local)); };
    // uv in the texture for a point in 0..1 of the sprite (y up).
    auto uvAt = [&](Vec2 n) { return Vec2{uv.x + n.x * uv.w, uv.y + (1 - n.y) * uv.h}; };

    vertices_.clear();
    if (type == Type::Sliced && sprite && !sprite->border.IsZero()) {
        const SpriteBorder& b = sprite->border;
        // Borders in canvas units: authored pixels (texture pixels scaled back to 100 per unit).
        float toAuthored =
            sprite->pixelsPerUnit > 0 ? Sprite::DEFAULT_PIXELS_PER_UNIT / sprite->pixelsPerUnit : 1;
        float k = toAuthored * std::max(pixelsPerUnitMultiplier, 1e-3f);
        float l = b.left * k, rgt = b.right * k, bot = b.bottom * k, top = b.top * k;
        // Borders that do not fit shrink evenly.
        float sx = (l + rgt) > r.w ? r.w / (l + rgt) : 1, sy = (bot + top) > r.h ? r.h / (bot + top) : 1;
        // Borders of 60 and 60 in a width of 100 are scaled by 100 / 120 to about 50 each, which
        // leaves the middle column practically no width.
        l *= sx;
        rgt *= sx;
        bot *= sy;
        top *= sy;
        float xs[4] = {r.x, r.x + l, r.x + r.w - rgt, r.x + r.w};
        float ys[4] = {r.y, r.y + bot, r.y + r.h - top, r.y + r.h};
        float tw = static_cast<float>(sprite->rect.w), th = static_cast<float>(sprite->rect.h);
        // Texture cuts use the unscaled borders, so a shrunk border still shows all of its
        // artwork, squeezed. A left border of 10 on a sprite 40 wide cuts at 0.25.
        float us[4] = {0, tw > 0 ? b.left / tw : 0, tw > 0 ? 1 - b.right / tw : 1, 1};
        float vs[4] = {0, th > 0 ? b.bottom / th : 0, th > 0 ? 1 - b.top / th : 1, 1};
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i) {
                Vec2 p[6] = {{xs[i], ys[j]}, {xs[i + 1], ys[j]},     {xs[i + 1], ys[j + 1]},
                             {xs[i], ys[j]}, {xs[i + 1], ys[j + 1]}, {xs[i], ys[j + 1]}};
                Vec2 n[6] = {{us[i], vs[j]}, {us[i + 1], vs[j]},     {us[i + 1], vs[j + 1]},
                             {us[i], vs[j]}, {us[i + 1], vs[j + 1]}, {us[i], vs[j + 1]}};
                // A zero border, or a middle squeezed out by the borders, leaves cells without
                // extent, and these add no triangles.
                if (xs[i + 1] - xs[i] <= 0 || ys[j + 1] - ys[j] <= 0) continue;
                for (int v = 0; v < 6; ++v) vertices_.push_back({toScreen(p[v]), col, uvAt(n[v])});
            }
    } else {
        // Also takes sliced images without a sprite or borders, which get the full quad. Each
        // point serves as both position and uv, so a fill crops the sprite instead of squeezing
        // it: a horizontal fill of 0.25 from the left shows the sprite's left quarter.
        BuildShape({r.w, r.h}, shape_);
        for (Vec2 n : shape_)
            vertices_.push_back({toScreen({r.x + n.x * r.w, r.y + n.y * r.h}), col, uvAt(n)});
    }
}

}  // namespace eng
