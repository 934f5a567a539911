/*
 * Breaks styled text into lines for a box and works out where the glyphs go. Build parses the text
 * into chars_ at a chosen size, then LayoutAt measures the characters, breaks them greedily into
 * lines, stacks the lines and, when asked to place, aligns them and fetches glyphs from the atlas.
 * Auto-size repeats parsing and layout without placing until it has picked a size. Since chars_
 * carries a size per character, it must be parsed afresh before a layout at another size.
 */
#include "engine/render/TextLayout.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/render/Font.h"
#include "engine/render/GlyphAtlas.h"

namespace eng {

namespace {
// These characters add nothing to a line's width at its end, and no glyph is placed for them. A
// no-break space (U+00A0) is not among them, so it allows no break.
bool IsSpace(char32_t c) {
    return c == U' ' || c == U'\t' || c == 0x3000 || c == 0x2009 || c == 0x200B;
}

bool IsCombining(char32_t c) {
    return (c >= 0x0300 && c <= 0x036F) || (c >= 0x1AB0 && c <= 0x1AFF) || (c >= 0x1DC0 && c <= 0x1DFF) ||
           (c >= 0x20D0 && c <= 0x20FF) || (c >= 0xFE20 && c <= 0xFE2F) || c == 0x3099 || c == 0x309A;
}

// Characters between which a line may break with no space: Han, kana, CJK punctuation, full-width forms.
// Hangul breaks at spaces, as Korean text is written with them.
bool IsBreakAnywhere(char32_t c) {
    return (c >= 0x2E80 && c <= 0x2FFF) || (c >= 0x3000 && c <= 0x30FF) || (c >= 0x3400 && c <= 0x4DBF) ||
           (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF) ||
           (c >= 0x20000 && c <= 0x3FFFF);
}

bool In(char32_t c, std::u32string_view set) {
    return set.find(c) != std::u32string_view::npos;
}

// Line-start and line-end rules (kinsoku): closing punctuation and small kana never start a line,
// opening brackets never end one.
bool NoBreakBefore(char32_t c) {
    return In(
        c,
        U"、。，．・：；？！ー）」』】〕〉》〙〗〟’”ぁぃぅぇぉっゃゅょゎゕゖァィゥェォッャュョヮヵヶ々〻…‥"
        U"!),.:;?]}%\u00BB\uFF09\uFF0C\uFF0E\uFF1A\uFF1B\uFF1F\uFF01\u2019\u201D");
}
bool NoBreakAfter(char32_t c) {
    return In(c, U"（「『【〔〈《〘〖〝‘“([{\u00AB\uFF08");
}
}  // namespace

void TextLayout::Build(std::string_view text, const TextSettings& settings, Vec2 box) {
    TextSettings s = settings;
    if (!s.font) s.font = Font::Default();
    if (s.pixelScale <= 0) s.pixelScale = 1;
    float size = std::max(1.0f, s.fontSize);
    if (s.autoSize) {
        float lo = std::max(1.0f, std::ceil(std::min(s.minSize, s.maxSize)));
        float hi = std::max(lo, std::floor(std::max(s.minSize, s.maxSize)));
        // A size fits when the text stays within the box and no word had to be split, so a narrow
        // box shrinks the font before it breaks a word.
        auto fits = [&](float sz) {
            RichText::Parse(text, {s.color, sz, s.bold}, s.richText, chars_);
            LayoutAt(s, sz, box, false);
            return !overflows_ && !brokeWord_;
        };
        if (fits(hi)) {
            size = hi;
        } else {
            // Largest whole size that fits; the minimum when none does.
            float good = lo;
            // Binary search over whole sizes; hi has already failed, so it is left out. From 18 to
            // 72 the first probe is floor((18 + 71) / 2) = 44: if that fits the search goes on in
            // 45..71, otherwise in 18..43. This relies on smaller sizes fitting wherever a larger
            // one does.
            float a = lo, b = hi - 1;
            while (a <= b) {
                float mid = std::floor((a + b) / 2);
                if (fits(mid)) {
                    good = mid;
                    a = mid + 1;
                } else {
                    b = mid - 1;
                }
            }
            size = good;
        }
    }
    RichText::Parse(text, {s.color, size, s.bold}, s.richText, chars_);
    LayoutAt(s, size, box, true);
}

// Expects chars_ already parsed at this size. With place false it stops once the extent and the
// overflow flags are known: glyphs_ is empty and lines_ still holds character ranges instead of
// glyph ranges.
void TextLayout::LayoutAt(const TextSettings& s, float size, Vec2 box, bool place) {
    fontSize_ = size;
    glyphs_.clear();
    lines_.clear();
    overflows_ = false;
    brokeWord_ = false;
    contentSize_ = {};
    Engine* engine = Engine::Instance();
    Font& font = *s.font;
    const float ps = s.pixelScale;
    const size_t n = chars_.size();
    measured_.resize(n);

    // Base metrics (empty lines, empty text).
    Measured baseM;
    {
        // Faces are sized in whole pixels, at least 1: size 36 at a pixelScale of 1.5 asks for 54,
        // and an ascent of 48 pixels comes back as 32 units.
        int px = std::max(1, static_cast<int>(std::lround(size * ps)));
        if (Font::Sized* f = font.Face(0, px, s.bold)) {
            baseM.ascent = f->metrics.ascent / ps;
            baseM.descent = f->metrics.descent / ps;
            baseM.lineHeight = f->metrics.lineHeight / ps;
        } else {
            baseM.ascent = size * 0.8f;
            baseM.descent = size * 0.2f;
            baseM.lineHeight = size * 1.2f;
        }
    }

    IFontRasterizer* raster = engine ? &engine->Graphics().Fonts() : nullptr;
    for (size_t i = 0; i < n; ++i) {
        const RichChar& c = chars_[i];
        Measured& m = measured_[i];
        m = {};
        m.newline = c.codepoint == U'\n';
        m.space = IsSpace(c.codepoint);
        m.combining = IsCombining(c.codepoint);
        m.cjk = IsBreakAnywhere(c.codepoint);
        m.noBreakBefore = NoBreakBefore(c.codepoint) || m.combining;
        m.noBreakAfter = NoBreakAfter(c.codepoint);
        m.hyphen = c.codepoint == U'-' || c.codepoint == 0x2010 || c.codepoint == 0x00AD;
        m.bold = c.bold;
        m.px = std::max(1, static_cast<int>(std::lround(c.size * ps)));
        if (m.newline) continue;
        char32_t cp = c.codepoint == U'\t' ? U' ' : c.codepoint;
        m.face = font.FaceFor(cp, m.px, c.bold);
        Font::Sized* f = font.Face(m.face, m.px, c.bold);
        if (f && raster) {
            m.advance = raster->Glyph(f->handle, cp).advance / ps;
            m.ascent = f->metrics.ascent / ps;
            m.descent = f->metrics.descent / ps;
            m.lineHeight = f->metrics.lineHeight / ps;
            // Kerning is looked up within one face at one size and weight, so a change in any of
            // these between neighbours leaves kern at 0.
            if (i > 0) {
                const Measured& p = measured_[i - 1];
                if (!p.newline && p.face == m.face && p.px == m.px && p.bold == m.bold)
                    m.kern = raster->Kerning(f->handle, chars_[i - 1].codepoint, cp) / ps;
            }
        } else {
            m.advance = c.size * 0.5f;
            m.ascent = c.size * 0.8f;
            m.descent = c.size * 0.2f;
            m.lineHeight = c.size * 1.2f;
        }
        if (c.codepoint == U'\t') m.advance *= 4;
        if (c.codepoint == 0x200B) m.advance = 0;
    }

    // Pen advance of character i. The first character of a line drops its kerning, as it has no
    // left neighbour there. The placing loop at the end adds up the same terms, so a change here
    // must be made there too or the glyphs drift from line.width.
    auto width = [&](size_t i, bool first) {
        const Measured& m = measured_[i];
        return (first ? 0.0f : m.kern) + chars_[i].spaceBefore + m.advance +
               (m.combining ? 0 : s.characterSpacing);
    };
    // Whether a line may start at j, which must be at least 1. Refusing spaces keeps a run of them
    // at the end of the line before: "a  b" can break only before b. "well-known" can break after
    // the hyphen.
    auto breakBefore = [&](size_t j) {
        const Measured& a = measured_[j - 1];
        const Measured& b = measured_[j];
        if (b.combining || b.space) return false;
        if (a.space) return true;
        if (a.hyphen && !b.noBreakBefore) return true;
        return (a.cjk || b.cjk) && !b.noBreakBefore && !a.noBreakAfter;
    };
    const bool wrap = s.wrap && box.x > 0;
    const float maxW = box.x + 1e-3f;

    auto endLine = [&](size_t start, size_t end) {
        TextLine line;
        line.firstGlyph = static_cast<int>(start);  // char range for now; glyph indices set when placing
        line.glyphCount = static_cast<int>(end - start);
        // Spaces wait in trailing and join w only when a visible character follows, so "ab  " is
        // as wide as "ab" and alignment ignores the gap.
        float w = 0, trailing = 0;
        float asc = 0, desc = 0, lh = 0;
        for (size_t k = start; k < end; ++k) {
            const Measured& m = measured_[k];
            if (m.newline) continue;
            float cw = width(k, k == start);
            if (m.space) {
                trailing += cw;
            } else {
                w += trailing + cw;
                trailing = 0;
            }
            asc = std::max(asc, m.ascent);
            desc = std::max(desc, m.descent);
            lh = std::max(lh, m.lineHeight);
        }
        if (lh <= 0) {
            asc = baseM.ascent;
            desc = baseM.descent;
            lh = baseM.lineHeight;
        }
        line.width = w;
        line.ascent = asc;
        line.descent = desc;
        line.baseline = lh;  // the line's height for now; turned into a baseline below
        lines_.push_back(line);
    };

    size_t lineStart = 0;
    float x = 0;
    size_t lastBreak = 0;
    // Greedy wrapping; after a wrap j goes back to the start of the new line. With 10-unit
    // characters and a width of 45, "aa bb" reaches x = 40 before the last b, 50 is too much, and
    // the break noted before the first b gives "aa" and "bb".
    for (size_t j = 0; j < n;) {
        const Measured& m = measured_[j];
        if (m.newline) {
            endLine(lineStart, j);
            lineStart = j + 1;
            x = 0;
            lastBreak = 0;
            ++j;
            continue;
        }
        if (j > lineStart && breakBefore(j)) lastBreak = j;
        float w = width(j, j == lineStart);
        // The first character of a line is taken whatever its width, so the loop moves on even in
        // a box narrower than one glyph. Spaces and combining marks may run past the edge instead
        // of opening a line.
        if (wrap && j > lineStart && !m.space && !m.combining && x + w > maxW) {
            // lastBreak counts only when it lies after lineStart; 0 stands for none. If j itself
            // is a break point nothing is split, so brokeWord_ is set only when the line held no
            // break point.
            size_t at = lastBreak > lineStart ? lastBreak : j;
            if (at == j && lastBreak <= lineStart) brokeWord_ = true;
            endLine(lineStart, at);
            lineStart = at;
            while (lineStart < n && measured_[lineStart].space) ++lineStart;
            x = 0;
            lastBreak = 0;
            j = lineStart;
            continue;
        }
        x += w;
        ++j;
    }
    // Empty text and text ending in a newline get a closing empty line, so lines_ is never empty
    // past this point.
    if (lineStart < n || n == 0 || (n > 0 && measured_[n - 1].newline)) endLine(lineStart, n);

    // Stack the lines: each baseline sits its ascent below the line's top.
    float top = 0, widest = 0;
    for (size_t li = 0; li < lines_.size(); ++li) {
        TextLine& line = lines_[li];
        float lh = line.baseline;
        line.baseline = top + line.ascent;
        bool last = li + 1 == lines_.size();
        top += last ? std::max(lh, line.ascent + line.descent) : lh * s.lineSpacing;
        widest = std::max(widest, line.width);
    }
    contentSize_ = {widest, top};
    overflows_ = (box.y > 0 && top > box.y + 1e-3f) || (!wrap && box.x > 0 && widest > maxW);
    if (!place) return;

    float areaW = box.x > 0 ? box.x : widest;
    // Truncate and Ellipsis keep the lines that fit the box's height (always the first).
    size_t visible = lines_.size();
    if (s.overflow != TextOverflow::Overflow && box.y > 0) {
        visible = 1;
        while (visible < lines_.size() && lines_[visible].baseline + lines_[visible].descent <= box.y + 1e-3f)
            ++visible;
    }
    bool cut = visible < lines_.size();
    // Must be read before the resize drops that line: the top of the first hidden line is where
    // the visible text ends.
    float visibleHeight = cut ? lines_[visible].baseline - lines_[visible].ascent : top;
    lines_.resize(visible);
    float yOffset = 0;
    if (box.y > 0) {
        if (s.verticalAlign == TextVerticalAlign::Middle) yOffset = (box.y - visibleHeight) * 0.5f;
        if (s.verticalAlign == TextVerticalAlign::Bottom) yOffset = box.y - visibleHeight;
    }
    auto placeGlyph = [&](const RichChar& c, const Measured& m, float pen, float baseline, int line) {
        Font::Sized* f = font.Face(m.face, m.px, m.bold);
        if (!f || !f->atlas) return;
        const GlyphAtlas::Entry& e = f->atlas->Get(c.codepoint);
        if (e.width <= 0) return;
        PlacedGlyph g;
        g.rect = {pen + e.left / ps, baseline - e.top / ps, e.width / ps, e.height / ps};
        g.uv = e.uv;
        g.texture = e.texture;
        g.color = c.color;
        g.codepoint = c.codepoint;
        g.line = line;
        g.sourceIndex = c.sourceIndex;
        g.face = m.face;
        glyphs_.push_back(g);
    };
    for (size_t li = 0; li < lines_.size(); ++li) {
        TextLine& line = lines_[li];
        // firstGlyph and glyphCount still describe characters here; they are overwritten with
        // glyph positions further down, so the range must be taken first.
        size_t start = static_cast<size_t>(line.firstGlyph),
               end = start + static_cast<size_t>(line.glyphCount);
        line.baseline += yOffset;
        // The last kept line ends in "…" when text was cut after it or it runs past the box.
        bool ellipsis = s.overflow == TextOverflow::Ellipsis && li + 1 == lines_.size() &&
                        (cut || (box.x > 0 && line.width > box.x + 1e-3f));
        RichChar ellChar;
        Measured ellM;
        if (ellipsis) {
            size_t last = end > start ? end - 1 : start;
            ellChar = last < n ? chars_[last] : RichChar{0, s.color, size, s.bold, 0, 0};
            ellChar.codepoint = 0x2026;
            ellChar.spaceBefore = 0;
            ellM.px = std::max(1, static_cast<int>(std::lround(ellChar.size * ps)));
            ellM.bold = ellChar.bold;
            ellM.face = font.FaceFor(0x2026, ellM.px, ellM.bold);
            Font::Sized* f = font.Face(ellM.face, ellM.px, ellM.bold);
            ellM.advance = f && raster ? raster->Glyph(f->handle, 0x2026).advance / ps : ellChar.size * 0.5f;
            // Drop characters from the end until the line and the ellipsis fit; trailing spaces go too.
            float limit = (box.x > 0 ? box.x : line.width + ellM.advance) - ellM.advance;
            float w = 0;
            size_t keep = start;
            // With a box of 100 and an ellipsis of 15 the limit is 85: four characters of 20 stay
            // (80), the fifth would reach 100, and the line becomes 95 wide. Without a box width
            // the limit is the line's own width, so no visible character is lost.
            for (size_t k = start; k < end; ++k) {
                if (measured_[k].newline) continue;
                float cw = width(k, k == start);
                if (w + cw > limit + 1e-3f) break;
                w += cw;
                keep = k + 1;
            }
            while (keep > start && measured_[keep - 1].space) {
                w -= width(keep - 1, keep - 1 == start);
                --keep;
            }
            end = keep;
            line.width = w + ellM.advance;
        }
        float pen = 0;
        if (s.align == TextAlign::Center) pen = (areaW - line.width) * 0.5f;
        if (s.align == TextAlign::Right) pen = areaW - line.width;
        line.firstGlyph = static_cast<int>(glyphs_.size());
        for (size_t k = start; k < end; ++k) {
            const Measured& m = measured_[k];
            if (m.newline) continue;
            const RichChar& c = chars_[k];
            if (k != start) pen += m.kern;
            pen += c.spaceBefore;
            float adv = m.advance + (m.combining ? 0 : s.characterSpacing);
            // Truncate: an unwrapped line stops at the box's right edge.
            if (s.overflow == TextOverflow::Truncate && box.x > 0 && !wrap && pen + m.advance > areaW + 1e-3f)
                break;
            if (!m.space) placeGlyph(c, m, pen, line.baseline, static_cast<int>(li));
            pen += adv;
        }
        if (ellipsis) placeGlyph(ellChar, ellM, pen, line.baseline, static_cast<int>(li));
        line.glyphCount = static_cast<int>(glyphs_.size()) - line.firstGlyph;
    }
}

// Lays the text out in a temporary object with a box height of 0, which means no height limit, and
// skips placing. Auto-size is turned off, so fontSize is what gets measured.
Vec2 TextLayout::Measure(std::string_view text, const TextSettings& settings, float maxWidth) {
    TextLayout l;
    TextSettings s = settings;
    s.autoSize = false;
    s.wrap = maxWidth > 0;
    if (!s.font) s.font = Font::Default();
    RichText::Parse(text, {s.color, s.fontSize, s.bold}, s.richText, l.chars_);
    l.LayoutAt(s, std::max(1.0f, s.fontSize), {maxWidth, 0}, false);
    return l.contentSize_;
}

}  // namespace eng
