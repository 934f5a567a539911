#pragma once
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace eng {
class Button;
class Image;
class Label;
class Sprite;
}  // namespace eng

// The language picker: two arrows step through the shipped languages; the label shows the
// language's name in itself and the icon its flag (sprites of "Flags" named by locale code).
class LanguageSettings : public eng::Component {
public:
    eng::Weak<eng::Button> leftButton, rightButton;
    eng::Weak<eng::Label> languageLabel;
    eng::Weak<eng::Image> flagIcon;
    bool isChanging = false;
    std::vector<std::shared_ptr<eng::Sprite>> flagSprites;

    // Steps to the next (+1) or previous (-1) language, wrapping; ignored while a change is applied.
    eng::Routine CycleLanguage(int direction);
    eng::Routine SetLocale(int index);
    void UpdateLanguageText();

    void Start() override;

private:
    eng::Routine FirstFrame();
};
