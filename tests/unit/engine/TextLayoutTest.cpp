/*
 * Checks rich text parsing and text layout against exact positions worked out by hand from the
 * headless metrics. The RichText tests parse straight into a vector of styled characters, while
 * the layout tests first create a TestWorld, then call Build and read glyphs, lines and flags,
 * which describe the latest Build. One TextLayout and one TextSettings are often reused within a
 * test, so a setting stays in force for the later Build calls until it is changed. A box side of 0
 * sets no limit on that axis.
 */
#include <gtest/gtest.h>

#include "engine/backends/null/TestWorld.h"
#include "engine/render/Font.h"
#include "engine/render/RichText.h"
#include "engine/render/TextLayout.h"

using namespace eng;

// Headless metrics (NullFontRasterizer) at size 20: narrow advance 10, wide 20, space 6,
// ascent 16, descent 4, line height 24. The default font's second face is the CJK one.
namespace {

TextSettings Plain(float size = 20) {
    TextSettings s;
    s.fontSize = size;
    return s;
}

// Spaces leave no glyph, so a line laid out from "bb cc" reads back as "bbcc".
std::u32string LineText(const TextLayout& l, int line) {
    std::u32string out;
    for (auto& g : l.Glyphs())
        if (g.line == line) out += g.codepoint;
    return out;
}

TEST(RichText, ParsesTagsAndToleratesUnclosedOnes) {
    std::vector<RichChar> out;
    RichText::Style base{Color::White(), 20, false};
    RichText::Parse("a<color=#FF0000>b</color>c<size=40>d<b>e", base, true, out);
    ASSERT_EQ(out.size(), 5u);
    EXPECT_EQ(out[0].color, Color::White());
    EXPECT_EQ(out[1].color, (Color{1, 0, 0, 1}));
    EXPECT_EQ(out[2].color, Color::White());
    EXPECT_FLOAT_EQ(out[3].size, 40);
    EXPECT_FALSE(out[3].bold);
    EXPECT_FLOAT_EQ(out[4].size, 40) << "unclosed <size> runs to the end";
    EXPECT_TRUE(out[4].bold) << "unclosed <b> runs to the end";

    // Relative sizes build on the base size of 20: 150% gives 30 and +4 gives 24. The vector still
    // holds the five characters from above, and the count of 4 below shows that Parse replaces
    // them.
    RichText::Parse("<size=150%>x</size><size=+4>y<space=12>z<color=#00ff0080>w", base, true, out);
    ASSERT_EQ(out.size(), 4u);
    EXPECT_FLOAT_EQ(out[0].size, 30);
    EXPECT_FLOAT_EQ(out[1].size, 24);
    EXPECT_FLOAT_EQ(out[2].spaceBefore, 12);
    // Alpha 0x80 is 128 / 255 = 0.502, hence the tolerance.
    EXPECT_NEAR(out[3].color.a, 0.5f, 0.01f);
}

TEST(RichText, KeepsWhatIsNotATagAndMendsBadUtf8) {
    std::vector<RichChar> out;
    // A "<" before a space or digit, an unknown tag and a known tag with an unusable value all
    // stay in the text as typed.
    RichText::Parse("1 < 2 <3 <i>x</i> <color=nope>", {}, true, out);
    std::u32string text;
    for (auto& c : out) text += c.codepoint;
    EXPECT_EQ(text, U"1 < 2 <3 <i>x</i> <color=nope>");
    // C3 opens a two-byte sequence but "(" cannot continue it, so one U+FFFD replaces the lead
    // byte and "(" survives. The cut-off E2 82 at the end gives one U+FFFD per byte.
    RichText::Parse("a\xC3(b\xE2\x82", {}, true, out);
    text.clear();
    for (auto& c : out) text += c.codepoint;
    EXPECT_EQ(text, U"a\uFFFD(b\uFFFD\uFFFD");
    EXPECT_EQ(RichText::StripTags("<b>Grand</b> <color=red>Prix</color>"), "Grand Prix");
}

TEST(TextLayout, SpaceColorAndSizeTagsPlaceGlyphs) {
    TestWorld w;
    TextLayout l;
    l.Build("ab<space=30>c<color=#00FF00>d</color><size=40>e", Plain(), {0, 0});
    auto& g = l.Glyphs();
    ASSERT_EQ(g.size(), 5u);
    // Ink starts 1 unit after the pen (0.05 em).
    EXPECT_FLOAT_EQ(g[0].rect.x, 1);
    EXPECT_FLOAT_EQ(g[1].rect.x, 11);
    // The pen is at 10 + 10 + 30 = 50 and the ink starts 1 later.
    EXPECT_FLOAT_EQ(g[2].rect.x, 51) << "<space=30> pushes the next glyph";
    EXPECT_EQ(g[3].color, (Color{0, 1, 0, 1}));
    EXPECT_EQ(g[4].color, Color::White());
    EXPECT_FLOAT_EQ(g[4].rect.h, 28) << "the <size=40> glyph is twice as tall";
    EXPECT_FLOAT_EQ(l.Lines()[0].ascent, 32) << "the line grows to its tallest glyph";
    EXPECT_FLOAT_EQ(l.ContentSize().x, 10 + 10 + 30 + 10 + 10 + 20);
}

TEST(TextLayout, WrapsAtSpacesAndAligns) {
    TestWorld w;
    TextLayout l;
    TextSettings s = Plain();
    s.align = TextAlign::Center;
    // "aaaa bb cc": aaaa = 40, space 6, bb = 20: "aaaa bb" = 66 > 60.
    l.Build("aaaa bb cc", s, {60, 0});
    ASSERT_EQ(l.Lines().size(), 2u);
    // The space at which a line breaks belongs to neither line's width: 40 here, and 20 + 6 + 20 =
    // 46 for the next.
    EXPECT_EQ(LineText(l, 0), U"aaaa");
    EXPECT_EQ(LineText(l, 1), U"bbcc");
    EXPECT_FLOAT_EQ(l.Lines()[0].width, 40);
    EXPECT_FLOAT_EQ(l.Lines()[1].width, 46);
    EXPECT_FLOAT_EQ(l.Glyphs()[0].rect.x, 10 + 1) << "centred in the 60 box";
    EXPECT_FLOAT_EQ(l.Lines()[1].baseline, 24 + 16);

    s.align = TextAlign::Right;
    // Four letters would fit in 100, so only the newline makes the second line. Each line is 20
    // wide and starts at 100 - 20 = 80.
    l.Build("ab\ncd", s, {100, 0});
    ASSERT_EQ(l.Lines().size(), 2u);
    EXPECT_FLOAT_EQ(l.Glyphs()[0].rect.x, 80 + 1);
    EXPECT_FALSE(l.SplitWord());

    // Four advances make 40 and a fifth would make 50, over 45. SplitWord reports that a break
    // fell inside a word, which the newline above did not cause.
    l.Build("abcdefghij", Plain(), {45, 0});
    EXPECT_EQ(LineText(l, 0), U"abcd") << "a word longer than the line breaks by character";
    EXPECT_TRUE(l.SplitWord());
}

TEST(TextLayout, CjkBreaksBetweenCharactersButNotBeforeClosingPunctuation) {
    TestWorld w;
    TextLayout l;
    // Wide characters are 20 each: three fit in 60; "。" may not start a line, so it pulls "語" along.
    l.Build("日本語。です", Plain(), {60, 0});
    ASSERT_EQ(l.Lines().size(), 3u);
    EXPECT_EQ(LineText(l, 0), U"日本");
    EXPECT_EQ(LineText(l, 1), U"語。で");
    EXPECT_EQ(LineText(l, 2), U"す");
    // A break between CJK characters is a normal one and does not count as splitting a word.
    EXPECT_FALSE(l.SplitWord());
    // Korean keeps its words together and breaks at spaces.
    l.Build("복권 긁기", Plain(), {60, 0});
    // Both words on one line would need 40 + 6 + 40 = 86, over 60.
    ASSERT_EQ(l.Lines().size(), 2u);
    EXPECT_EQ(LineText(l, 0), U"복권");
}

TEST(TextLayout, GlyphFallbackPicksTheCjkFaceForJapanese) {
    TestWorld w;
    TextLayout l;
    l.Build("Aスz漢", Plain(), {0, 0});
    ASSERT_EQ(l.Glyphs().size(), 4u);
    EXPECT_EQ(l.Glyphs()[0].face, 0);
    EXPECT_EQ(l.Glyphs()[1].face, 1);
    EXPECT_EQ(l.Glyphs()[2].face, 0);
    EXPECT_EQ(l.Glyphs()[3].face, 1);
    // Both glyphs have the same ink offset, so the distance between their rects is the pure
    // advance of the "z".
    EXPECT_FLOAT_EQ(l.Glyphs()[3].rect.x - l.Glyphs()[2].rect.x, 10) << "the narrow z advances 10";
}

TEST(TextLayout, AutoSizeTakesTheLargestSizeThatFits) {
    TestWorld w;
    TextLayout l;
    TextSettings s = Plain();
    s.autoSize = true;
    s.minSize = 10;
    s.maxSize = 60;
    // "abcdef" at size n is 3n wide and 1.2n tall (one line): in 90 x 100 the largest is 30.
    l.Build("abcdef", s, {90, 100});
    // A size that splits the word does not count as fitting. At 40 the word would break into two
    // lines of 48, and 96 is within the height of 100, yet the answer stays 30, where one line is
    // exactly 90 wide.
    EXPECT_FLOAT_EQ(l.FontSize(), 30);
    EXPECT_EQ(l.Lines().size(), 1u);
    EXPECT_FALSE(l.Overflows());
    // Even at the minimum size one line is 12 tall, over the 5 allowed, so the text is laid out at
    // 10 and flagged as overflowing.
    l.Build("abcdef", s, {5, 5});
    EXPECT_FLOAT_EQ(l.FontSize(), 10) << "nothing fits: the minimum";
    EXPECT_TRUE(l.Overflows());
    l.Build("ab", s, {1000, 1000});
    // At 60 the text is 60 wide and 72 tall, so the maximum stops the growth and not the box.
    EXPECT_FLOAT_EQ(l.FontSize(), 60);
}

TEST(TextLayout, VerticalAlignmentAndCombiningMarks) {
    TestWorld w;
    TextLayout l;
    TextSettings s = Plain();
    s.verticalAlign = TextVerticalAlign::Bottom;
    l.Build("a", s, {100, 100});
    // One line: height max(24, 16 + 4) = 24, so its top is at 76 and baseline at 92.
    EXPECT_FLOAT_EQ(l.Lines()[0].baseline, 92);
    // "e" + combining acute: the mark takes no advance and sits over the "e".
    l.Build("e\u0301x", Plain(), {0, 0});
    ASSERT_EQ(l.Glyphs().size(), 3u);
    EXPECT_LT(l.Glyphs()[1].rect.x, l.Glyphs()[0].rect.x + 10);
    // The "x" starts at 10 + 1, as if the mark were not there.
    EXPECT_FLOAT_EQ(l.Glyphs()[2].rect.x, 11);
}

TEST(TextLayout, TruncateAndEllipsisKeepWhatFits) {
    TestWorld w;
    TextLayout l;
    TextSettings s = Plain();
    s.overflow = TextOverflow::Ellipsis;
    // Three lines wrap in 60 wide; only the first fits 30 high, and it gains an ellipsis (10 wide).
    l.Build("aaaa bb cc dd", s, {60, 30});
    // A second line would bring the height to 48, over 30. The ellipsis fits after the first line:
    // 40 + 10 = 50, within 60.
    ASSERT_EQ(l.Lines().size(), 1u);
    EXPECT_EQ(LineText(l, 0), U"aaaa\u2026");
    EXPECT_TRUE(l.Overflows());
    s.wrap = false;
    // Room for the ellipsis is taken out first: three letters and the ellipsis make 40, and a
    // fourth letter would make 50.
    l.Build("abcdefghij", s, {45, 0});
    EXPECT_EQ(LineText(l, 0), U"abc\u2026") << "unwrapped: cut at the right edge";
    EXPECT_FLOAT_EQ(l.Lines()[0].width, 40);
    l.Build("abc", s, {45, 0});
    EXPECT_EQ(LineText(l, 0), U"abc") << "text that fits is left alone";

    s.overflow = TextOverflow::Truncate;
    l.Build("abcdefghij", s, {45, 0});
    // With no ellipsis to make room for, a fourth letter fits.
    EXPECT_EQ(LineText(l, 0), U"abcd");
    s.wrap = true;
    s.verticalAlign = TextVerticalAlign::Bottom;
    l.Build("aaaa bb cc dd", s, {60, 30});
    ASSERT_EQ(l.Lines().size(), 1u);
    EXPECT_EQ(LineText(l, 0), U"aaaa");
    // The one kept line is 24 tall, so its top is at 6 and its baseline at 22. Aligning by all
    // three wrapped lines, 72 tall, would put the top at -42, outside the box.
    EXPECT_FLOAT_EQ(l.Lines()[0].baseline, 30 - 24 + 16) << "aligned by the lines that are kept";
}

TEST(TextLayout, EmptyTextHasOneLineOfTheBaseSize) {
    TestWorld w;
    TextLayout l;
    l.Build("", Plain(), {0, 0});
    EXPECT_EQ(l.Lines().size(), 1u);
    EXPECT_FLOAT_EQ(l.ContentSize().y, 24);
    // Measure needs no layout object and no box: 20 + 6 + 20 = 46.
    EXPECT_FLOAT_EQ(TextLayout::Measure("ab cd", Plain()).x, 46);
}

TEST(TextLayout, AMissingFontFileFallsBackToTheNextFace) {
    TestWorld w;
    // The first face cannot be opened, which is logged and does not stop the layout. Faces keep
    // their place in the list, so the glyphs report face 1 and not 0.
    auto font = std::make_shared<Font>(
        "Test", std::vector<Font::FaceFiles>{{"/nowhere/missing.ttf", ""}, {"/fonts/DejaVuSans.ttf", ""}});
    TextLayout l;
    TextSettings s = Plain();
    s.font = font;
    l.Build("ab", s, {0, 0});
    EXPECT_TRUE(w.log().Contains("Could not open font /nowhere/missing.ttf"));
    ASSERT_EQ(l.Glyphs().size(), 2u);
    EXPECT_EQ(l.Glyphs()[0].face, 1);
}

}  // namespace
