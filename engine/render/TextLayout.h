#pragma once
#include <memory>
#include <string_view>
#include <vector>

#include "engine/render/Graphics.h"
#include "engine/render/RichText.h"

namespace eng {

class Font;

enum class TextAlign { Left, Center, Right };
enum class TextVerticalAlign { Top, Middle, Bottom };
// What happens to text that does not fit its box: it spills (Overflow), the lines below the box
// and, unwrapped, the characters past its right edge are dropped (Truncate), or the last line that
// fits ends in "…" (Ellipsis).
enum class TextOverflow { Overflow, Truncate, Ellipsis };

struct TextSettings {
    std::shared_ptr<Font> font;  // null: Font::Default()
    float fontSize = 36;         // layout units (canvas units for labels)
    Color color = Color::White();
    bool bold = false;
    TextAlign align = TextAlign::Left;
    TextVerticalAlign verticalAlign = TextVerticalAlign::Top;
    bool wrap = true;  // break lines at the box width
    TextOverflow overflow = TextOverflow::Overflow;
    bool richText = true;  // parse <color>, <size>, <space>, <b>, <br>
    // Auto-size: the largest size between min and max (steps of 1) whose text fits the box;
    // the minimum when nothing fits.
    bool autoSize = false;
    float minSize = 18, maxSize = 72;
    float lineSpacing = 1.0f;    // factor of the font's line height
    float characterSpacing = 0;  // extra advance per character, layout units
    // Screen pixels per layout unit: glyphs are rasterized at fontSize x pixelScale for sharpness;
    // positions stay in layout units.
    float pixelScale = 1.0f;
};

// A glyph placed in the box: `rect` in layout units from the box's top left, y down.
struct PlacedGlyph {
    Rect rect;
    Rect uv;
    TextureId texture = 0;
    Color color;
    char32_t codepoint = 0;
    int line = 0;
    int sourceIndex = 0;
    int face = 0;  // index in the font's fallback list
};

struct TextLine {
    float baseline = 0;  // y from the box top
    float width = 0;     // advance width of the line
    float ascent = 0, descent = 0;
    int firstGlyph = 0, glyphCount = 0;
};

// Lays out (rich) text in a box: fallback faces per character, kerning, wrapping at spaces and
// between CJK characters (with the usual no-break rules for closing and opening punctuation),
// words longer than a line broken by character, combining marks kept on their base, alignment and
// auto-size. Build() reuses its buffers, so rebuilding a label each frame allocates nothing once
// warm. Headless it runs on the null rasterizer's fixed metrics, giving the same lines every run.
class TextLayout {
public:
    void Build(std::string_view text, const TextSettings& settings, Vec2 boxSize);

    const std::vector<PlacedGlyph>& Glyphs() const { return glyphs_; }
    const std::vector<TextLine>& Lines() const { return lines_; }
    // Extent of the laid-out text (widest line, all lines' height), layout units.
    Vec2 ContentSize() const { return contentSize_; }
    // The size used after auto-size.
    float FontSize() const { return fontSize_; }
    // True when the text is taller (or, unwrapped, wider) than the box.
    bool Overflows() const { return overflows_; }
    // True when a word had to be split inside (no space or CJK break point fitted).
    bool SplitWord() const { return brokeWord_; }

    // The size of the text laid out without a width limit (wrap off) or within `maxWidth`.
    static Vec2 Measure(std::string_view text, const TextSettings& settings, float maxWidth = 0);

private:
    void LayoutAt(const TextSettings& settings, float size, Vec2 box, bool placeGlyphs);
    std::vector<RichChar> chars_;
    std::vector<PlacedGlyph> glyphs_;
    std::vector<TextLine> lines_;
    struct Measured {
        float advance = 0, kern = 0;
        float ascent = 0, descent = 0, lineHeight = 0;
        int face = 0, px = 0;
        bool bold = false;
        bool space = false, newline = false, combining = false, cjk = false;
        bool noBreakBefore = false, noBreakAfter = false, hyphen = false;
    };
    std::vector<Measured> measured_;
    Vec2 contentSize_;
    float fontSize_ = 0;
    bool overflows_ = false;
    bool brokeWord_ = false;  // a word was split for want of a break point
};

}  // namespace eng
