/*
 * Attaches the localization components to labels and sets the limits of their text size. Follow is
 * the base step: Bind calls it and adds a string component for one key, BindNow builds on Bind and
 * writes the text immediately, and the BindButton forms find a button's labels and pass them on.
 * Null labels and buttons are skipped, and the calls that return a pointer then give back null.
 */
#include "UI/LocalizedText.h"

#include "Localization/LocalizableUILabel.h"
#include "Localization/LocalizationManager.h"
#include "Table Objects/The Machine/TarnwickButton.h"
#include "UI/Ticket Shop/Scripts/LocalizedStringWithValue.h"
#include "engine/core/GameObject.h"
#include "engine/render/Palette.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/UIFactory.h"

LocalizableUILabel* LocalizedText::Follow(eng::Label* label) {
    if (!label) return nullptr;
    eng::GameObject* go = label->gameObject();
    if (auto* existing = go->GetComponent<LocalizableUILabel>()) return existing;
    return go->AddComponent<LocalizableUILabel>();
}

LocalizedStringWithValue* LocalizedText::Bind(eng::Label* label, const std::string& key) {
    if (!label) return nullptr;
    // Follow reuses its component, but the string component below is added anew on each call, so
    // binding one label twice leaves two of them on it.
    Follow(label);
    auto* text = label->gameObject()->AddComponent<LocalizedStringWithValue>();
    text->localizedString = LocalizationManager::GetLocalizedStringReference(key);
    return text;
}

LocalizedStringWithValue* LocalizedText::BindNow(eng::Label* label, const std::string& key,
                                                 std::string value) {
    LocalizedStringWithValue* text = Bind(label, key);
    if (!text) return nullptr;
    // The value goes into the component before the text is filled, so this first text and the
    // component hold the same value.
    text->value = std::move(value);
    label->text =
        LocalizedStringWithValue::FillValue(text->localizedString.GetLocalizedString(), text->value);
    return text;
}

eng::Label* LocalizedText::Create(eng::GameObject* parent, const std::string& name, float size, eng::Vec2 pos,
                                  eng::Vec2 box) {
    eng::Label* l = eng::UIFactory::CreateLabel(parent, name, "", size, pos, box);
    l->autoSize = true;
    l->minSize = size * 0.5f;
    l->maxSize = size;
    l->color = eng::Palette::CREAM;
    l->raycastTarget = false;
    Follow(l);
    return l;
}

eng::Label* LocalizedText::BindButton(eng::Button* button, const std::string& key, float minSize,
                                      float maxSize) {
    eng::Label* l = button ? button->gameObject()->GetComponentInChildren<eng::Label>(true) : nullptr;
    if (!l) return nullptr;
    l->autoSize = true;
    l->minSize = minSize;
    l->maxSize = maxSize;
    if (key.empty())
        Follow(l);
    else
        Bind(l, key);
    return l;
}

void LocalizedText::BindButton(TarnwickButton* button, const std::string& key, float minSize, float maxSize) {
    if (!button) return;
    // The text and its shadow get the same key and the same limits; with different limits they
    // could shrink to different sizes and no longer line up.
    for (eng::Label* l : {button->label.Get(), button->labelUnderlay.Get()}) {
        if (!l) continue;
        l->autoSize = true;
        l->minSize = minSize;
        l->maxSize = maxSize;
        Bind(l, key);
    }
}
