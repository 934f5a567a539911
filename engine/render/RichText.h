#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace eng {

// One character of parsed rich text with the style in force where it stands.
struct RichChar {
    char32_t codepoint = 0;
    Color color;
    float size = 0;
    bool bold = false;
    float spaceBefore = 0;  // from <space=N> tags just before it (layout units)
    int sourceIndex = 0;    // byte offset in the source text
};

// Parses the tags the labels use:
//   <color=#RRGGBB> <color=#RRGGBBAA> <color=red> ... </color>
//   <size=40> <size=150%> <size=+4> <size=-4> ... </size>
//   <b> ... </b>      <space=N> (N layout units, or "Nem")      <br>
// Tags nest; a closing tag ends the innermost open tag of its kind; tags left open run to the end
// of the text. Anything that is not one of these tags (a lone "<", "<3", "<i>") is kept as text.
// Invalid UTF-8 bytes become U+FFFD.
class RichText {
public:
    struct Style {
        Color color = Color::White();
        float size = 36;
        bool bold = false;
    };
    // Appends to `out` (cleared first). `parseTags` false keeps every character literally.
    static void Parse(std::string_view text, const Style& base, bool parseTags, std::vector<RichChar>& out);
    // Decodes one UTF-8 character at `i` and advances it.
    static char32_t DecodeUtf8(std::string_view text, size_t& i);
    // Removes the tags (for measuring, accessibility, logs).
    static std::string StripTags(std::string_view text);
};

}  // namespace eng
