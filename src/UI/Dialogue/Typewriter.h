#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace eng {
class Label;
}

// Types a label's text out letter by letter. The letters not typed yet are laid out invisibly, so
// the words do not jump from line to line while they appear. Runs on game time: it waits while the
// game is paused, like the call it belongs to.
class Typewriter : public eng::Component {
public:
    eng::Weak<eng::Label> label;
    float charactersPerSecond = 45;

    // Starts typing `text` from its first letter (rich-text tags are not letters).
    void SetText(std::string text);
    bool IsTyping() const { return shown_ < ends_.size(); }
    // Shows the whole text at once.
    void Complete();
    int VisibleCharacters() const { return static_cast<int>(shown_); }
    const std::string& FullText() const { return fullText_; }

    void Update() override;

private:
    void Apply();

    std::string fullText_;
    // Where the text may be cut after each letter (bytes).
    std::vector<size_t> ends_;
    size_t shown_ = 0;
    float progress_ = 0;
};
