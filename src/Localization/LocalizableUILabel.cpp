/*
 * Adapts the UI label to the font-state interface, copying font and sizes to and from the label
 * while material and margin stay in this component. Without a label, reads give defaults and
 * writes reach only those two fields.
 */
#include "Localization/LocalizableUILabel.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Font.h"
#include "engine/ui/Label.h"

eng::Label* LocalizableUILabel::Target() const {
    if (eng::Label* l = label.Get()) return l;
    return gameObject() ? gameObject()->GetComponent<eng::Label>() : nullptr;
}

std::shared_ptr<eng::Font> LocalizableUILabel::FontByName(const std::string& name) {
    // Only these two fonts can be found, and the name must match exactly.
    for (const auto& font : {eng::Font::Default(), eng::Font::Cjk()})
        if (font && font->Name() == name) return font;
    return nullptr;
}

std::string LocalizableUILabel::FontName(const std::shared_ptr<eng::Font>& font) {
    if (font) return font->Name();
    auto fallback = eng::Font::Default();
    return fallback ? fallback->Name() : std::string();
}

LabelFontState LocalizableUILabel::GetFontState() const {
    LabelFontState s;
    s.fontMaterial = fontMaterial;
    s.margin = margin;
    eng::Label* l = Target();
    if (!l) return s;
    s.font = FontName(l->font);
    s.fontSize = l->fontSize;
    s.fontSizeMin = l->minSize;
    s.fontSizeMax = l->maxSize;
    return s;
}

void LocalizableUILabel::SetFontState(const LabelFontState& state) {
    fontMaterial = state.fontMaterial;
    margin = state.margin;
    eng::Label* l = Target();
    if (!l) return;
    // Comparing names first leaves an unset font unset when the state names the default font. An
    // unknown name changes no font, but the sizes below are still applied.
    if (state.font != FontName(l->font)) {
        if (auto font = FontByName(state.font))
            l->font = font;
        else
            eng::Log::Warning("No font named '" + state.font + "'; the label keeps its font");
    }
    l->fontSize = state.fontSize;
    l->minSize = state.fontSizeMin;
    l->maxSize = state.fontSizeMax;
}

std::string LocalizableUILabel::GetText() const {
    eng::Label* l = Target();
    return l ? l->text : std::string();
}

void LocalizableUILabel::SetText(const std::string& text) {
    if (eng::Label* l = Target()) l->SetText(text);
}
