/*
 * Turns marked-up UTF-8 text into a flat list of characters, each carrying its own colour, size,
 * boldness and leading space. Parse walks the bytes once: a tag it understands changes the running
 * style, and anything else, malformed tags included, comes out as ordinary characters through
 * DecodeUtf8. Colours and sizes nest on stacks, and boldness is a counter. StripTags runs the same
 * parser and encodes the characters back to UTF-8, so both agree on what a tag is.
 */
#include "engine/render/RichText.h"

#include <cctype>
#include <cstdlib>
#include <string>

namespace eng {

namespace {
std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Strips quotes as well as spaces, so color="red" and color=red mean the same.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '"' || s.front() == '\'')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '"' || s.back() == '\'')) s.remove_suffix(1);
    return s;
}

int Hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Takes #rgb, #rgba, #rrggbb, #rrggbbaa or a name from the table, in either case. `out` is written
// only on success.
bool ParseColor(std::string_view v, Color& out) {
    v = Trim(v);
    if (!v.empty() && v[0] == '#') {
        std::string_view h = v.substr(1);
        int d[8];
        for (size_t i = 0; i < h.size() && i < 8; ++i)
            if ((d[i] = Hex(h[i])) < 0) return false;
        if (h.size() == 3 || h.size() == 4) {
            // Multiplying by 17 doubles the digit, so f becomes 255 and 8 becomes 136: #f80 equals
            // #ff8800.
            out = {d[0] * 17 / 255.0f, d[1] * 17 / 255.0f, d[2] * 17 / 255.0f,
                   h.size() == 4 ? d[3] * 17 / 255.0f : 1.0f};
            return true;
        }
        if (h.size() == 6 || h.size() == 8) {
            auto byte = [&](int i) { return (d[i] * 16 + d[i + 1]) / 255.0f; };
            out = {byte(0), byte(2), byte(4), h.size() == 8 ? byte(6) : 1.0f};
            return true;
        }
        return false;
    }
    static const struct {
        const char* name;
        uint32_t rgb;
    } NAMES[] = {{"white", 0xFFFFFF}, {"black", 0x000000},  {"red", 0xFF0000},      {"green", 0x00FF00},
                 {"blue", 0x0000FF},  {"yellow", 0xFFFF00}, {"orange", 0xFF8000},   {"purple", 0xA020F0},
                 {"grey", 0x808080},  {"gray", 0x808080},   {"lightblue", 0xADD8E6}};
    std::string name = Lower(v);
    for (auto& n : NAMES)
        if (name == n.name) {
            out = Color::FromHex(n.rgb);
            return true;
        }
    return false;
}

// Splits a value such as "1.5em" into 1.5 and "em"; strtof leaves the e alone because no exponent
// digits follow it. An unknown unit fails, and so does a space before the unit, as in "20 px".
// `out` may have been written even when the result is false.
bool ParseNumber(std::string_view v, float& out, std::string& unit) {
    std::string s(Trim(v));
    if (s.empty()) return false;
    char* end = nullptr;
    out = std::strtof(s.c_str(), &end);
    if (end == s.c_str()) return false;
    unit = Lower(end);
    return unit.empty() || unit == "%" || unit == "em" || unit == "px";
}
}  // namespace

// Reads one character at `i`, which must be inside the text, and moves `i` on by at least one
// byte, so a caller's loop always ends. Bad input gives U+FFFD.
char32_t RichText::DecodeUtf8(std::string_view t, size_t& i) {
    auto b = [&](size_t k) { return static_cast<unsigned char>(t[k]); };
    unsigned char c = b(i);
    if (c < 0x80) {
        ++i;
        return c;
    }
    int len = (c >= 0xF0 && c <= 0xF4) ? 4 : (c >= 0xE0) ? 3 : (c >= 0xC2 && c <= 0xDF) ? 2 : 0;
    // A stray continuation byte or a sequence cut off by the end of the text costs one byte only;
    // decoding resumes at the next.
    if (len == 0 || i + len > t.size()) {
        ++i;
        return 0xFFFD;
    }
    // Keeps the payload bits of the lead byte: five for a length of 2, four for 3, three for 4.
    // For C3 A9 that is 3, and the loop makes (3 << 6) | 0x29 = 0xE9.
    char32_t cp = c & (0xFF >> (len + 1));
    for (int k = 1; k < len; ++k) {
        unsigned char cc = b(i + k);
        if ((cc & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (cc & 0x3F);
    }
    // Overlong forms and surrogates are not characters.
    if ((len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
        (cp >= 0xD800 && cp <= 0xDFFF)) {
        i += len;
        return 0xFFFD;
    }
    i += len;
    return cp;
}

void RichText::Parse(std::string_view text, const Style& base, bool parseTags, std::vector<RichChar>& out) {
    out.clear();
    // Tag stacks are kept between calls: labels rebuilt every frame allocate nothing.
    static thread_local std::vector<Color> colors;
    static thread_local std::vector<float> sizes;
    colors.clear();
    sizes.clear();
    // Counts open bold tags, so in <b><b>x</b>y</b> the y is still bold. A bold base style starts
    // at 1, and closing tags never go below that.
    int bold = base.bold ? 1 : 0;
    float pendingSpace = 0;
    auto color = [&] { return colors.empty() ? base.color : colors.back(); };
    auto size = [&] { return sizes.empty() ? base.size : sizes.back(); };
    size_t i = 0;
    while (i < text.size()) {
        if (parseTags && text[i] == '<') {
            size_t close = text.find('>', i + 1);
            size_t nextOpen = text.find('<', i + 1);
            // Another '<' before the '>' means this one is plain text: in "a < b <b>c</b>" the
            // first is kept as a character. The length limit does the same for a '<' whose '>' is
            // far away.
            if (close != std::string_view::npos && close - i < 128 &&
                (nextOpen == std::string_view::npos || nextOpen > close)) {
                std::string_view body = text.substr(i + 1, close - i - 1);
                std::string key = Lower(body.substr(0, body.find('=')));
                std::string_view value = body.find('=') == std::string_view::npos
                                             ? std::string_view{}
                                             : body.substr(body.find('=') + 1);
                bool handled = true;
                if (key == "b" && value.empty()) {
                    ++bold;
                } else if (key == "/b") {
                    if (bold > (base.bold ? 1 : 0)) --bold;
                } else if (key == "color" && !value.empty()) {
                    Color c;
                    if (ParseColor(value, c))
                        colors.push_back(c);
                    else
                        handled = false;
                } else if (key == "/color") {
                    if (!colors.empty()) colors.pop_back();
                } else if (key == "size" && !value.empty()) {
                    float n;
                    std::string unit;
                    std::string_view v = Trim(value);
                    if (ParseNumber(v, n, unit)) {
                        // Relative sizes refer to the base style, not to the enclosing tag. With a
                        // base of 20, 150% and 1.5em give 30, +4 gives 24 and a bare 18 gives 18.
                        float s = unit == "%"                    ? base.size * n / 100.0f
                                  : unit == "em"                 ? base.size * n
                                  : (v[0] == '+' || v[0] == '-') ? base.size + n
                                                                 : n;
                        sizes.push_back(std::max(1.0f, s));
                    } else {
                        handled = false;
                    }
                } else if (key == "/size") {
                    if (!sizes.empty()) sizes.pop_back();
                } else if (key == "space" && !value.empty()) {
                    float n;
                    std::string unit;
                    // Here em means the current size, tags included. Several space tags in a row
                    // add up, and the sum goes to the next character; at the end of the text it is
                    // dropped.
                    if (ParseNumber(value, n, unit))
                        pendingSpace += unit == "em" ? n * size() : n;
                    else
                        handled = false;
                } else if (key == "br" || key == "br/" || key == "br /") {
                    // The last field is the byte offset in the source, here that of the tag's '<'.
                    RichChar rc{U'\n', color(), size(), bold > 0, pendingSpace, static_cast<int>(i)};
                    pendingSpace = 0;
                    out.push_back(rc);
                } else {
                    handled = false;
                }
                // An unhandled tag leaves `i` at the '<', so it is shown as written.
                if (handled) {
                    i = close + 1;
                    continue;
                }
            }
        }
        size_t start = i;
        char32_t cp = DecodeUtf8(text, i);
        // Dropping carriage returns turns a CR LF pair into a single line break.
        if (cp == U'\r') continue;
        out.push_back({cp, color(), size(), bold > 0, pendingSpace, static_cast<int>(start)});
        pendingSpace = 0;
    }
}

// The result is more than the text minus its tags: a br tag becomes a newline, carriage returns
// vanish and invalid bytes become U+FFFD. Tags that Parse does not accept stay in.
std::string RichText::StripTags(std::string_view text) {
    std::vector<RichChar> chars;
    Parse(text, Style{}, true, chars);
    std::string out;
    for (auto& c : chars) {
        char32_t cp = c.codepoint;
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            // Three-byte form: U+20AC is written as E2 82 AC.
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
    return out;
}

}  // namespace eng
