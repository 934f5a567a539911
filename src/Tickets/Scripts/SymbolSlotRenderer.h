#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"

class SymbolSlot;

// Draws one symbol slot: the icon, the coating over it and the highlight over both. The coating is a
// streaming texture fed from the slot's mask: each frame only the mask's dirty rectangle is rebuilt
// on the CPU and uploaded. Nothing is read back and nothing is rendered into a texture.
class SymbolSlotRenderer : public eng::Renderer {
public:
    // Colour of the quad drawn when the icon sprite is missing.
    eng::Color missingIconColor = eng::Color::FromRGBA8(236, 200, 90);
    // Share of the window the icon fills.
    float iconFill = 0.85f;

    void Draw(eng::RenderContext& context) override;
    eng::Rect Bounds() const override;

    // Brings the coating texture up to date with the mask (Draw does it; tests and tools may too).
    // False when there is no surface or no texture could be made.
    bool SyncCoating();
    const eng::Texture* CoatingTexture() const { return coatingTexture.get(); }
    // How many dirty rectangles were uploaded (tests: an idle slot uploads nothing).
    int Uploads() const { return uploads; }

private:
    void QuadCorners(eng::Vec2 halfSize, eng::Vec2 out[4]) const;
    SymbolSlot* Slot();

    eng::Weak<SymbolSlot> slot;
    std::shared_ptr<eng::Texture> coatingTexture;
    std::vector<uint8_t> staging;  // one full coating, sized once
    std::shared_ptr<eng::Sprite> iconSprite;
    std::string iconName;
    bool iconLooked = false;
    int uploads = 0;
};
