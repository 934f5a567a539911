#include "engine/render/Sprite.h"

namespace eng {

Sprite::Sprite(std::shared_ptr<Texture> tex, IntRect r, Vec2 p, float ppu, std::string n)
    : name(std::move(n)), texture(std::move(tex)), rect(r), pivot(p), pixelsPerUnit(ppu) {}

std::shared_ptr<Sprite> Sprite::FromTexture(std::shared_ptr<Texture> tex, std::string n, float ppu) {
    if (!tex) return nullptr;
    IntRect r{0, 0, tex->Width(), tex->Height()};
    return std::make_shared<Sprite>(std::move(tex), r, Vec2{0.5f, 0.5f}, ppu, std::move(n));
}

Rect Sprite::UvRect() const {
    // Pixels made on first use may land anywhere in a shared texture: make them before reading the
    // rectangle (draw code asks for the uv and the texture in either order).
    if (texture && texture->IsLazy() && !texture->IsMade()) texture->Id();
    if (!texture || texture->Width() <= 0 || texture->Height() <= 0) return {0, 0, 1, 1};
    float tw = static_cast<float>(texture->Width()), th = static_cast<float>(texture->Height());
    return {rect.x / tw, rect.y / th, rect.w / tw, rect.h / th};
}

}  // namespace eng
