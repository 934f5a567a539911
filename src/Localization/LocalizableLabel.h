#pragma once
#include <string>

#include "engine/core/Component.h"

// A label's margins in layout units.
struct LabelMargin {
    float left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const LabelMargin&) const = default;
};

// The font side of a label, as plain data: what the localization components read and replace.
struct LabelFontState {
    std::string font;          // font asset name
    std::string fontMaterial;  // the font's material name
    float fontSize = 36;
    float fontSizeMin = 18;  // auto-size bounds
    float fontSizeMax = 72;
    LabelMargin margin;
    bool operator==(const LabelFontState&) const = default;
};

// What the localized-text components need from a text label. The UI label gets it through
// LocalizableUILabel on the same object; other text (world text) can add its own adapter.
class LocalizableLabel : public eng::Component {
public:
    virtual LabelFontState GetFontState() const = 0;
    virtual void SetFontState(const LabelFontState& state) = 0;
    // Lays the text out again with the font it now has.
    virtual void RefreshFont() = 0;
    virtual std::string GetText() const = 0;
    virtual void SetText(const std::string& text) = 0;
};
