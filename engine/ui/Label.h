#pragma once
#include <memory>
#include <string>

#include "engine/ui/Graphic.h"

namespace eng {

// Text on a canvas, laid out in its rectangle (rich text: <color>, <size>, <space=N>, <b>).
class Label : public Graphic {
public:
    enum class Align { TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight };

    Label() { raycastTarget = false; }

    std::string text;
    float fontSize = 36;
    Align alignment = Align::Center;
    bool wrap = true;
    bool richText = true;
    bool bold = false;
    bool autoSize = false;
    float minSize = 18, maxSize = 72;
    float lineSpacing = 1;
    // Font name for the text system (empty: the default font with its fallbacks).
    std::string fontName;

    void SetText(std::string value) { text = std::move(value); }
    Vec2 PreferredSize() const override;
    void Draw(UIDrawContext& context) override;
};

}  // namespace eng
