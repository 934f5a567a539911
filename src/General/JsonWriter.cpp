/*
 * Builds JSON text by appending to one string as the caller walks its data. Every value, key and
 * opening bracket first passes through BeforeValue, which uses the stack of open levels and the
 * after-key flag to place commas, line breaks and indentation. Callers must write a key before
 * each value inside an object and close levels in reverse order of opening, since neither is
 * checked. Floating-point numbers are laid out by hand from their shortest round-trip digits.
 */
#include "General/JsonWriter.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace {

// Digits and decimal exponent of the shortest round-trip form: value = 0.DIGITS x 10^scale.
template <class F>
std::string GeneralForm(F value, int minPrecision) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    // Zero is answered early to keep its sign; JsonNumber later turns "-0" into "-0.0".
    if (value == 0) return std::signbit(value) ? "-0" : "0";
    char buf[64];
    // Without a precision argument to_chars gives the shortest digits that read back exactly, so
    // 1500 arrives as "1.5e+03".
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    std::string sci(buf, res.ptr);
    bool negative = sci[0] == '-';
    if (negative) sci.erase(0, 1);
    size_t e = sci.find('e');
    std::string mantissa = sci.substr(0, e);
    int exp10 = std::stoi(sci.substr(e + 1));
    std::string digits;
    for (char c : mantissa)
        if (c != '.') digits += c;
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    // For 1500 the digits are "15" and exp10 is 3, so scale is 4: 0.15 x 10^4.
    int scale = exp10 + 1;  // position of the decimal point after the first digit
    // minPrecision never rounds digits; it only sets how large a number may grow before the
    // exponent form. With 15, 1e14 is written out in full and 1e15 becomes "1E+15"; a value with
    // 17 digits raises the limit to 17.
    int maxDigits = std::max(static_cast<int>(digits.size()), minPrecision);
    std::string out = negative ? "-" : "";
    // The lower limit keeps 0.0001 (scale -3) plain, while 0.00001 (scale -4) becomes "1E-05".
    if (scale > maxDigits || scale < -3) {
        out += digits[0];
        if (digits.size() > 1) out += "." + digits.substr(1);
        int shown = scale - 1;
        out += shown < 0 ? "E-" : "E+";
        int a = std::abs(shown);
        // The exponent has at least two digits.
        if (a < 10) out += '0';
        out += std::to_string(a);
        return out;
    }
    if (scale <= 0) {
        // 0.05 has digits "5" and scale -1, so one zero goes between the point and the digits.
        out += "0." + std::string(static_cast<size_t>(-scale), '0') + digits;
    } else if (scale >= static_cast<int>(digits.size())) {
        // 1500 pads "15" with two zeros to reach scale 4.
        out += digits + std::string(static_cast<size_t>(scale) - digits.size(), '0');
    } else {
        // 12.5 has digits "125" and scale 2, so the point falls after "12".
        out += digits.substr(0, static_cast<size_t>(scale)) + "." + digits.substr(static_cast<size_t>(scale));
    }
    return out;
}

// Non-finite values are quoted because JSON has no number form for them. "1500" becomes "1500.0",
// while "1E+15" is left alone.
template <class F>
std::string JsonNumber(F value, const std::string& text) {
    if (!std::isfinite(value)) return "\"" + text + "\"";
    if (text.find_first_of(".E") == std::string::npos) return text + ".0";
    return text;
}

}  // namespace

std::string JsonWriter::ShortestText(double value) {
    return GeneralForm(value, 15);
}
std::string JsonWriter::ShortestText(float value) {
    return GeneralForm(value, 7);
}
std::string JsonWriter::NumberText(double value) {
    return JsonNumber(value, ShortestText(value));
}
std::string JsonWriter::NumberText(float value) {
    return JsonNumber(value, ShortestText(value));
}

std::string JsonWriter::Quote(std::string_view text) {
    std::string out = "\"";
    // Unsigned bytes matter: as signed char, UTF-8 bytes from 0x80 up would be negative and fall
    // into the control-character branch.
    for (unsigned char c : text) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            default:
                if (c < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    out += buf;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    return out + "\"";
}

void JsonWriter::NewLine() {
    out_ += '\n';
    out_.append(stack_.size() * 2, ' ');
}

// A value after a key stays on the key's line and is not counted again, since Key already counted
// the member. A root value gets no comma or line break.
void JsonWriter::BeforeValue() {
    if (afterKey_) {
        afterKey_ = false;
        return;
    }
    if (stack_.empty()) return;
    if (stack_.back().count++ > 0) out_ += ',';
    NewLine();
}

void JsonWriter::BeginObject() {
    BeforeValue();
    out_ += '{';
    // The level is pushed after BeforeValue, so the container counts as an item of its parent and
    // its bracket is indented at the parent's depth.
    stack_.push_back({true, 0});
}

void JsonWriter::BeginArray() {
    BeforeValue();
    out_ += '[';
    stack_.push_back({false, 0});
}

void JsonWriter::Close(char bracket) {
    bool hadItems = !stack_.empty() && stack_.back().count > 0;
    if (!stack_.empty()) stack_.pop_back();
    // Runs after the pop so the bracket lines up with the line that opened it. An empty container
    // skips it and closes as "{}" or "[]".
    if (hadItems) NewLine();
    out_ += bracket;
}

void JsonWriter::EndObject() {
    Close('}');
}
void JsonWriter::EndArray() {
    Close(']');
}

void JsonWriter::Key(std::string_view name) {
    BeforeValue();
    out_ += Quote(name);
    out_ += ": ";
    afterKey_ = true;
}

void JsonWriter::Null() {
    BeforeValue();
    out_ += "null";
}
void JsonWriter::Bool(bool value) {
    BeforeValue();
    out_ += value ? "true" : "false";
}
void JsonWriter::Int(int64_t value) {
    BeforeValue();
    out_ += std::to_string(value);
}
void JsonWriter::Double(double value) {
    BeforeValue();
    out_ += NumberText(value);
}
void JsonWriter::Float(float value) {
    BeforeValue();
    out_ += NumberText(value);
}
void JsonWriter::String(std::string_view value) {
    BeforeValue();
    out_ += Quote(value);
}
