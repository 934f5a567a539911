/*
 * Measures, lays out and draws a text, redoing each stage only when its inputs have changed.
 * PreferredSize caches a size, Layout caches the laid-out text, and Draw caches the screen quads
 * made from that layout. The first two share ShapeKey and ShapeIs, which cover the text and the
 * settings that shape it. Layout raises layoutBuilds_ on every build, which is how Draw learns
 * that its quads are out of date.
 */
#include "engine/ui/Label.h"

#include "engine/core/Engine.h"
#include "engine/render/Font.h"
#include "engine/render/GeometryBatch.h"
#include "engine/render/TextRenderer.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIDrawContext.h"

namespace eng {

TextSettings Label::Settings(float pixelScale) const {
    TextSettings s;
    s.font = font;
    s.fontSize = fontSize;
    s.color = color;
    s.bold = bold;
    // Align lists a 3 by 3 grid row by row: BottomLeft is 6, so 6 % 3 = 0 gives left and 6 / 3 = 2
    // gives bottom. Reordering the enum would break this.
    int a = static_cast<int>(alignment);
    s.align = a % 3 == 0 ? TextAlign::Left : a % 3 == 1 ? TextAlign::Center : TextAlign::Right;
    s.verticalAlign = a / 3 == 0   ? TextVerticalAlign::Top
                      : a / 3 == 1 ? TextVerticalAlign::Middle
                                   : TextVerticalAlign::Bottom;
    s.wrap = wrap;
    s.richText = richText;
    s.autoSize = autoSize;
    s.minSize = minSize;
    s.maxSize = maxSize;
    s.lineSpacing = lineSpacing;
    s.characterSpacing = characterSpacing;
    s.pixelScale = pixelScale > 0 ? pixelScale : 1;
    return s;
}

Vec2 Label::PreferredSize() const {
    RectTransform* rt = rectTransform();
    float width = wrap && rt ? rt->size().x : 0;
    // Layouts ask every frame, often twice (the group, then its size fitter); a long wrapped text
    // is laid out again only when something that shapes it has changed.
    if (measuredValid_ && ShapeIs(measuredKey_, width)) return measuredSize_;
    measuredSize_ = TextLayout::Measure(text, Settings(), width);
    measuredKey_ = ShapeKey(width);
    measuredValid_ = true;
    return measuredSize_;
}

// A null font is stored as the default font it stands for, so a different default no longer
// matches the key. A new setting that affects the shape must be added both here and in ShapeIs.
Label::MeasureKey Label::ShapeKey(float width) const {
    return {text,     width,    font ? font.get() : Font::Default().get(),
            fontSize, bold,     wrap,
            richText, autoSize, minSize,
            maxSize,  lineSpacing, characterSpacing};
}

bool Label::ShapeIs(const MeasureKey& k, float width) const {
    // The text is compared last, after the cheap fields have had their chance to differ.
    return k.width == width && k.fontSize == fontSize && k.bold == bold && k.wrap == wrap && k.richText == richText &&
           k.autoSize == autoSize && k.minSize == minSize && k.maxSize == maxSize && k.lineSpacing == lineSpacing &&
           k.characterSpacing == characterSpacing && k.font == (font ? font.get() : Font::Default().get()) &&
           k.text == text;
}

const TextLayout& Label::Layout(float pixelScale) {
    RectTransform* rt = rectTransform();
    const Vec2 box = rt ? rt->size() : Vec2{};
    Engine* e = Engine::Instance();
    const uint64_t graphics = e ? e->Graphics().Generation() : 0;
    const LayoutKey& k = layoutKey_;
    // The shape's width is fixed at 0 here because the box is compared separately.
    if (layoutValid_ && k.color == color && k.alignment == alignment && k.pixelScale == pixelScale && k.box == box &&
        k.graphics == graphics && ShapeIs(k.shape, 0))
        return layout_;
    layout_.Build(text, Settings(pixelScale), box);
    ++layoutBuilds_;
    layoutKey_ = {ShapeKey(0), color, alignment, pixelScale, box, graphics};
    layoutValid_ = true;
    return layout_;
}

void Label::Draw(UIDrawContext& ctx) {
    RectTransform* rt = rectTransform();
    if (!rt || !ctx.batch || text.empty()) return;
    // The label's colour is in the layout (rich text may change it per run); the tint and the
    // canvas groups multiply on top.
    Color draw = DrawColor();
    // The layout already carries color's alpha, so it is divided out: with color.a 0.5 and a draw
    // alpha of 0.25 the tint gets 0.5.
    Color tint{this->tint.r, this->tint.g, this->tint.b, color.a > 0 ? draw.a / color.a : 0};
    if (tint.a <= 0) return;
    Layout(ctx.scale);
    Rect r;
    const UIMatrix m = rt->LocalToCanvas(r);
    // Also protects the divisions by r.w and r.h below.
    if (r.w <= 0 || r.h <= 0) return;
    // The box's corners on the screen: top left, and one layout unit right and down.
    Vec2 topLeft = ctx.ToScreen(m.Apply({r.x, r.y + r.h}));
    // Screen movement per layout unit: a box 200 wide that covers 400 pixels gives an x axis of
    // length 2.
    Vec2 xAxis = (ctx.ToScreen(m.Apply({r.x + r.w, r.y + r.h})) - topLeft) / r.w;
    Vec2 yAxis = (ctx.ToScreen(m.Apply({r.x, r.y})) - topLeft) / r.h;
    const Drawn now{layoutBuilds_, topLeft, xAxis, yAxis, tint};
    // A label that only moved gets new quads from the same layout; an unchanged one just adds its
    // old quads to the batch again.
    if (!drawnValid_ || !(now == drawn_)) {
        TextRenderer::Build(layout_, topLeft, xAxis, yAxis, tint, quads_);
        drawn_ = now;
        drawnValid_ = true;
    }
    quads_.AddTo(*ctx.batch);
}

}  // namespace eng
