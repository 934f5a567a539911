#pragma once
#include <string>

#include "engine/render/Renderer.h"
#include "engine/render/TextLayout.h"

namespace eng {

// Text drawn in the world (numbers on the table, labels on gadgets). It is laid out in authored
// pixels (100 per world unit) inside a box of `boxSize` world units placed by `pivot` (0..1, y up)
// on the transform, and rasterized at the size it shows on screen. Call MarkDirty() after
// changing `settings`; SetText does it for the text.
class WorldText : public Renderer {
public:
    TextSettings settings;
    Vec2 boxSize{2.0f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};

    void SetText(std::string text);
    const std::string& Text() const { return text_; }
    void MarkDirty() { dirty_ = true; }
    // The layout as last built (built now when it never was).
    const TextLayout& Layout();

    void Draw(RenderContext& context) override;
    Rect Bounds() const override;

private:
    void Rebuild(float pixelScale);
    std::string text_;
    TextLayout layout_;
    bool dirty_ = true;
    float builtScale_ = 0;
};

}  // namespace eng
