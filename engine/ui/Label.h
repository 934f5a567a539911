#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Graphics.h"
#include "engine/render/TextLayout.h"
#include "engine/render/TextRenderer.h"
#include "engine/ui/Graphic.h"

namespace eng {

class Font;

// Text on a canvas, laid out in its rectangle through the render text layout (rich text:
// <color>, <size>, <space=N>, <b>; unclosed tags tolerated; fallback fonts per character).
// Sizes are canvas units. Labels do not catch the pointer unless told to.
class Label : public Graphic {
public:
    enum class Align { TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight };

    Label() { raycastTarget = false; }

    std::string text;
    std::shared_ptr<Font> font;  // null: the default font with its fallbacks
    float fontSize = 36;
    Align alignment = Align::Center;
    bool wrap = true;
    bool richText = true;
    bool bold = false;
    bool autoSize = false;
    float minSize = 18, maxSize = 72;
    float lineSpacing = 1;
    float characterSpacing = 0;

    void SetText(std::string value) { text = std::move(value); }
    // Unwrapped text size (or wrapped to the current width when `wrap`), canvas units.
    Vec2 PreferredSize() const override;
    void Draw(UIDrawContext& context) override;

    // The settings the layout gets (screen scale 1); exposed so callers can measure the same way.
    TextSettings Settings(float pixelScale = 1) const;
    // Lays the text out in the current rectangle and gives the layout (for tests and measuring).
    const TextLayout& Layout(float pixelScale = 1);

private:
    struct MeasureKey {
        std::string text;
        float width = 0;
        const Font* font = nullptr;
        float fontSize = 0;
        bool bold = false, wrap = false, richText = false, autoSize = false;
        float minSize = 0, maxSize = 0, lineSpacing = 0, characterSpacing = 0;
        bool operator==(const MeasureKey&) const = default;
    };
    // What the drawn layout was built from: a label whose text, settings and box are unchanged is
    // not laid out again (glyphs point into the font's atlases, so the graphics counts too).
    struct LayoutKey {
        MeasureKey shape;
        Color color;
        Align alignment = Align::Center;
        float pixelScale = 0;
        Vec2 box{};
        uint64_t graphics = 0;
        bool operator==(const LayoutKey&) const = default;
    };
    MeasureKey ShapeKey(float width) const;
    // The same as ShapeKey(width) == key, without copying the text.
    bool ShapeIs(const MeasureKey& key, float width) const;
    TextLayout layout_;
    LayoutKey layoutKey_;
    bool layoutValid_ = false;
    uint64_t layoutBuilds_ = 0;  // counts the layouts built, so the glyphs below know theirs
    // The glyph quads drawn last, in screen pixels, as runs of one texture, with what they were
    // made from: the layout and where its box lands on the screen.
    struct Drawn {
        uint64_t layout = 0;
        Vec2 topLeft{}, xAxis{}, yAxis{};
        Color tint;
        bool operator==(const Drawn&) const = default;
    };
    TextRenderer::Quads quads_;
    Drawn drawn_;
    bool drawnValid_ = false;
    mutable MeasureKey measuredKey_;
    mutable Vec2 measuredSize_{};
    mutable bool measuredValid_ = false;
};

}  // namespace eng
