/*
 * Keeps one line of text, edits it from keyboard input while focused, and mirrors it into a label
 * and a placeholder. Input from code, typing and the clipboard passes through Filter before it
 * reaches text_. Focus runs through the EventSystem selection: activating asks to be selected,
 * OnSelect sets focused_, and OnDeselect clears it and reports the end of the edit. Update does
 * its work only while focused_ is set, and Refresh redraws the label from text_ and focused_.
 */
#include "engine/ui/InputField.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/platform/Platform.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Label.h"

namespace eng {

namespace {
// Splits UTF-8 into code points, dropping broken sequences.
template <class F>
void ForEachCodepoint(const std::string& s, F&& f) {
    size_t i = 0;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        // The lead byte's high bits give the length: 0xC3 >> 5 is 6, so two bytes. A stray
        // continuation byte gives 0.
        size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        // Checking the length against the end here keeps the continuation loop below from reading
        // past the string.
        if (len == 0 || i + len > s.size()) {
            ++i;
            continue;
        }
        bool ok = true;
        for (size_t k = 1; k < len; ++k)
            if ((static_cast<unsigned char>(s[i + k]) >> 6) != 2) ok = false;
        if (!ok) {
            // Only one byte is skipped, so a valid character right after a broken lead byte is
            // still found.
            ++i;
            continue;
        }
        f(s.substr(i, len), c);
        i += len;
    }
}

int CodepointCount(const std::string& s) {
    int n = 0;
    ForEachCodepoint(s, [&](const std::string&, unsigned char) { ++n; });
    return n;
}

// Steps back over continuation bytes to the lead byte and cuts there, so the two bytes of "é" (C3
// A9) go together.
void PopCodepoint(std::string& s) {
    if (s.empty()) return;
    size_t i = s.size() - 1;
    while (i > 0 && (static_cast<unsigned char>(s[i]) >> 6) == 2) --i;
    s.erase(i);
}
}  // namespace

void InputField::Awake() {
    Selectable::Awake();
    // Typed text is shown as typed.
    if (Label* l = textComponent.Get()) l->richText = false;
    Refresh();
}

// Returning from the lambda drops one character, not the rest of the input. Each is judged against
// what has been accepted so far: as an integer "1-2" becomes "12", and as a decimal "1.5.2"
// becomes "1.52". `current` is taken as it is, and the limit counts code points rather than bytes.
std::string InputField::Filter(const std::string& current, const std::string& input) const {
    std::string out = current;
    int count = CodepointCount(current);
    ForEachCodepoint(input, [&](const std::string& cp, unsigned char lead) {
        if (characterLimit > 0 && count >= characterLimit) return;
        if (cp.size() == 1 && (lead < 0x20 || lead == 0x7F)) return;  // control characters
        bool ascii = cp.size() == 1;
        char ch = ascii ? cp[0] : 0;
        switch (contentType) {
            case ContentType::Standard:
                break;
            case ContentType::IntegerNumber:
                if (!(ascii && (std::isdigit(static_cast<unsigned char>(ch)) || (ch == '-' && out.empty()))))
                    return;
                break;
            case ContentType::DecimalNumber:
                if (!(ascii && (std::isdigit(static_cast<unsigned char>(ch)) || (ch == '-' && out.empty()) ||
                                ((ch == '.' || ch == ',') && out.find_first_of(".,") == std::string::npos))))
                    return;
                break;
            case ContentType::Alphanumeric:
                if (!(ascii && std::isalnum(static_cast<unsigned char>(ch)))) return;
                break;
        }
        out += cp;
        ++count;
    });
    return out;
}

void InputField::SetText(const std::string& value) {
    std::string v = Filter("", value);
    // Compared after filtering, so a value that filters down to the present text raises no event.
    if (v == text_) return;
    text_ = v;
    Refresh();
    onValueChanged.Invoke(text_);
}

void InputField::SetTextWithoutNotify(const std::string& value) {
    text_ = Filter("", value);
    Refresh();
}

void InputField::ActivateInputField() {
    if (!IsInteractable()) return;
    EventSystem::Get().SetSelected(gameObject());
}

// A field that is focused but no longer selected has no selection to clear, so it ends its edit
// directly and onEndEdit still fires.
void InputField::DeactivateInputField() {
    if (EventSystem::Get().selected() == gameObject())
        EventSystem::Get().SetSelected(nullptr);
    else if (focused_)
        OnDeselect();
}

void InputField::OnPointerClick(PointerEventData&) {}

void InputField::OnSelect() {
    if (!IsInteractable()) return;
    focused_ = true;
    Refresh();
}

void InputField::OnDeselect() {
    // Makes onEndEdit fire once per edit; focused_ is cleared before the event, so a repeated call
    // from a listener stops here.
    if (!focused_) return;
    focused_ = false;
    Refresh();
    onEndEdit.Invoke(text_);
}

void InputField::OnDisable() {
    Selectable::OnDisable();
    if (focused_) DeactivateInputField();
}

void InputField::Update() {
    if (!focused_) return;
    if (!IsInteractable()) {
        DeactivateInputField();
        return;
    }
    // Typing, paste and Backspace in one frame are compared as a whole and raise at most one
    // onValueChanged, which comes before any onEndEdit.
    std::string before = text_;
    const std::string& typed = Input::TextInput();
    if (!typed.empty()) text_ = Filter(text_, typed);
    bool ctrl = Input::GetKey(Key::LeftCtrl) || Input::GetKey(Key::RightCtrl);
    if (ctrl && Input::GetKeyDown(Key::V)) text_ = Filter(text_, Platform::GetClipboardText());
    if (Input::GetKeyDown(Key::Backspace)) PopCodepoint(text_);
    if (text_ != before) onValueChanged.Invoke(text_);
    if (Input::GetKeyDown(Key::Enter) || Input::GetKeyDown(Key::Escape)) {
        DeactivateInputField();
        return;
    }
    // Needed every frame, even without input, because the caret blinks with time.
    Refresh();
}

void InputField::Refresh() {
    if (Label* l = textComponent.Get()) {
        l->richText = false;
        // The caret shows for the first half of each second: at 3.25 it is on, at 3.75 off. It
        // goes into the label only, never into text_.
        bool caret = focused_ && std::fmod(Time::unscaledTime(), 1.0) < 0.5;
        l->text = caret ? text_ + "|" : text_;
    }
    if (Graphic* p = placeholder.Get()) p->SetEnabled(text_.empty() && !focused_);
}

}  // namespace eng
