/*
 * Reveals a text over time by rewriting the label's whole string whenever the number of shown
 * letters changes. SetText finds the byte where each letter ends, Update advances the count, and
 * Apply cuts the string there and puts a transparent colour in front of the rest.
 */
#include "UI/Dialogue/Typewriter.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/render/RichText.h"
#include "engine/ui/Label.h"

namespace {

// The part not typed yet keeps its place but draws nothing; its own colours would show it.
constexpr const char* HIDDEN = "<color=#00000000>";

std::string WithoutColorTags(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        if (text.compare(i, 7, "<color=") == 0 || text.compare(i, 8, "</color>") == 0) {
            const size_t close = text.find('>', i);
            if (close != std::string::npos) {
                i = close + 1;
                continue;
            }
        }
        out += text[i++];
    }
    return out;
}

}  // namespace

void Typewriter::SetText(std::string text) {
    fullText_ = std::move(text);
    ends_.clear();
    std::vector<eng::RichChar> chars;
    eng::RichText::Parse(fullText_, eng::RichText::Style{}, true, chars);
    // A letter ends where the next one begins, so tags between them go with the first: letters at
    // bytes 0 and 4 of a 5-byte text give the ends 4 and 5.
    for (size_t k = 0; k < chars.size(); ++k)
        ends_.push_back(k + 1 < chars.size() ? static_cast<size_t>(chars[k + 1].sourceIndex)
                                             : fullText_.size());
    shown_ = 0;
    progress_ = 0;
    Apply();
}

void Typewriter::Complete() {
    if (!IsTyping()) return;
    shown_ = ends_.size();
    Apply();
}

void Typewriter::Update() {
    if (!IsTyping()) return;
    progress_ += eng::Time::deltaTime() * charactersPerSecond;
    // At 45 letters a second and 60 frames, progress grows by 0.75 a frame: 0.75, 1.5 and 2.25
    // show 0, 1 and 2 letters.
    const size_t target = std::min(ends_.size(), static_cast<size_t>(std::floor(progress_)));
    if (target == shown_) return;
    shown_ = target;
    Apply();
}

void Typewriter::Apply() {
    eng::Label* l = label.Get();
    if (!l) return;
    if (!IsTyping()) {
        l->SetText(fullText_);
        return;
    }
    const size_t cut = shown_ == 0 ? 0 : ends_[shown_ - 1];
    l->SetText(fullText_.substr(0, cut) + HIDDEN + WithoutColorTags(fullText_.substr(cut)));
}
