#pragma once
#include <memory>
#include <string>

#include "Localization/LocalizableLabel.h"
#include "engine/core/Object.h"

namespace eng {
class Font;
class Label;
}  // namespace eng

// Lets the localization components drive the UI label on the same object. Fonts are named the
// way the text system names them ("DejaVu Sans", "WenQuanYi Micro Hei"). The UI label has neither
// a font material nor margins, so this keeps those two itself: authored values round-trip and a
// label that gains them later only has to read them from here.
class LocalizableUILabel : public LocalizableLabel {
public:
    eng::Weak<eng::Label> label;  // the label on this object when not set
    std::string fontMaterial;
    LabelMargin margin;

    LabelFontState GetFontState() const override;
    void SetFontState(const LabelFontState& state) override;
    // The label lays its text out on every draw; nothing is cached here to drop.
    void RefreshFont() override {}
    std::string GetText() const override;
    void SetText(const std::string& text) override;

    // The font of that name, or null when the text system has none by that name.
    static std::shared_ptr<eng::Font> FontByName(const std::string& name);
    // A label's font name; an unset font is the default one.
    static std::string FontName(const std::shared_ptr<eng::Font>& font);

private:
    eng::Label* Target() const;
};
