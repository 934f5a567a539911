#pragma once
#include <algorithm>
#include <memory>
#include <string>

#include "engine/render/Texture.h"

namespace eng {

// Edges of a nine-slice sprite, in texture pixels.
struct SpriteBorder {
    float left = 0, bottom = 0, right = 0, top = 0;
    bool IsZero() const { return left == 0 && bottom == 0 && right == 0 && top == 0; }
};

// A region of a texture placed in the world: `rect` in texture pixels (y down, as the texture
// is stored), `pivot` normalised with (0, 0) the bottom left and (0.5, 0.5) the centre.
// World size = rect size / pixelsPerUnit. SVG sprites rendered at a higher resolution raise
// pixelsPerUnit by the same factor, so their world size never changes.
class Sprite {
public:
    static constexpr float DEFAULT_PIXELS_PER_UNIT = 100.0f;

    Sprite() = default;
    Sprite(std::shared_ptr<Texture> texture, IntRect rect, Vec2 pivot = {0.5f, 0.5f},
           float pixelsPerUnit = DEFAULT_PIXELS_PER_UNIT, std::string name = "");
    // The whole texture, pivot in the centre.
    static std::shared_ptr<Sprite> FromTexture(std::shared_ptr<Texture> texture, std::string name = "",
                                               float pixelsPerUnit = DEFAULT_PIXELS_PER_UNIT);

    std::string name;
    std::shared_ptr<Texture> texture;
    IntRect rect;
    Vec2 pivot{0.5f, 0.5f};
    float pixelsPerUnit = DEFAULT_PIXELS_PER_UNIT;
    SpriteBorder border;  // texture pixels, for sliced drawing

    Vec2 WorldSize() const {
        return pixelsPerUnit > 0 ? Vec2{rect.w / pixelsPerUnit, rect.h / pixelsPerUnit} : Vec2{};
    }
    // Size in authored pixels (100 per world unit), whatever resolution it was rendered at.
    Vec2 AuthoredSize() const { return WorldSize() * DEFAULT_PIXELS_PER_UNIT; }
    // uv rectangle of `rect` in the texture (0..1, y down).
    Rect UvRect() const;
    TextureId TextureHandle() const { return texture ? texture->Id() : 0; }

    // Draw code says how large it draws the sprite, before asking for its texture: screen pixels
    // per texture pixel, or the screen size of the whole sprite. SpriteAssets rasterizes SVG sprites
    // at the largest size they were drawn at (and reads the note back, 0 then).
    void NoteDrawnScale(float screenPixelsPerTexel) const {
        if (screenPixelsPerTexel > drawnScale) drawnScale = screenPixelsPerTexel;
    }
    void NoteDrawnSize(float screenWidth, float screenHeight) const {
        if (rect.w > 0 && rect.h > 0)
            NoteDrawnScale(std::max(screenWidth / static_cast<float>(rect.w), screenHeight / static_cast<float>(rect.h)));
    }
    mutable float drawnScale = 0;
};

}  // namespace eng
