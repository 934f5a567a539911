#pragma once
#include <string>

#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"

namespace eng {

class Label;

// A one-line text entry. A press focuses it; typed text is appended, Backspace removes the last
// character, Ctrl+V pastes, Enter or Escape (or a press elsewhere) ends the edit. What is typed is
// filtered to printable characters of `contentType`, capped at `characterLimit` characters, and
// shown literally (rich-text tags in it are not interpreted).
class InputField : public Selectable, public IPointerClickHandler, public ISelectHandler {
public:
    enum class ContentType { Standard, IntegerNumber, DecimalNumber, Alphanumeric };

    Weak<Label> textComponent;
    Weak<Graphic> placeholder;
    ContentType contentType = ContentType::Standard;
    int characterLimit = 0;  // 0: no limit
    Event<const std::string&> onValueChanged;
    Event<const std::string&> onEndEdit;

    const std::string& text() const { return text_; }
    void SetText(const std::string& value);
    void SetTextWithoutNotify(const std::string& value);
    bool isFocused() const { return focused_; }
    void ActivateInputField();
    void DeactivateInputField();

    // Keeps what this field accepts of `input` appended to `current` (exposed for tests).
    std::string Filter(const std::string& current, const std::string& input) const;

    void OnPointerClick(PointerEventData& e) override;
    void OnSelect() override;
    void OnDeselect() override;
    void Awake() override;
    void OnDisable() override;
    void Update() override;

private:
    void Refresh();
    std::string text_;
    bool focused_ = false;
};

}  // namespace eng
