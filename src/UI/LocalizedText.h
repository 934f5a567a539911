#pragma once
#include <string>

#include "engine/core/Math.h"

namespace eng {
class Button;
class GameObject;
class Label;
}  // namespace eng
class LocalizableUILabel;
class LocalizedStringWithValue;
class TarnwickButton;

// The labels of the game's screens that follow the player's language. Every builder makes its texts
// through these, so a label is wired the same way everywhere: the localization drives its font and
// text, and one entry of the string table "UI" fills it again after every change of language.
class LocalizedText {
public:
    // Lets the localization drive `label` (the font of the language, and the text a component
    // writes); once per label, however often it is asked.
    static LocalizableUILabel* Follow(eng::Label* label);

    // `label` shows the entry `key` ("{x}" filled in with the binding's value) from the first frame
    // on and again after every change of language.
    static LocalizedStringWithValue* Bind(eng::Label* label, const std::string& key);
    // The same, with the text written at once too: for screens drawn before their first frame has
    // run (the menus, the credits, a popup built while the game is already running).
    static LocalizedStringWithValue* BindNow(eng::Label* label, const std::string& key,
                                             std::string value = "");

    // The text of a collection screen: cream, shrinking to half its size to fit the box, letting
    // presses through, in the language's font. The caller gives it its text or binds it.
    static eng::Label* Create(eng::GameObject* parent, const std::string& name, float size, eng::Vec2 pos,
                              eng::Vec2 box);

    // The label of a button made by the UI factory, fitted between `minSize` and `maxSize` and bound
    // to `key` (an empty key: driven by the localization, text written by the caller). Null when the
    // button has no label.
    static eng::Label* BindButton(eng::Button* button, const std::string& key, float minSize, float maxSize);
    // The same for both labels of a pushable face (its text and the text's shadow).
    static void BindButton(TarnwickButton* button, const std::string& key, float minSize, float maxSize);
};
