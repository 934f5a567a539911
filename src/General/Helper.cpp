/*
 * Turns raw values into ones the game can use directly: weighted draws, grown prices and amounts,
 * chances scaled to shares, readable names and times, and Base64 text. The three growth formulas
 * go through PowSingle, so they round alike. Decoding runs from blank removal through the length
 * and padding checks to bit unpacking, and ends in SanitizeUtf8. Trim, EqualsIgnoreCase and the
 * enum logging helpers serve the enum templates in the header. Nothing here keeps state between
 * calls; random draws and the clipboard belong to the engine.
 */
#include "General/Helper.h"

#include <climits>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/platform/Platform.h"

#include "Tickets/Scripts/SymbolData.h"

namespace {

// Mult to an integer power in single precision: the power is taken in double and rounded to float
// once, the way the design spreadsheets were tuned.
float PowSingle(float mult, int level) {
    return static_cast<float>(std::pow(static_cast<double>(mult), static_cast<double>(level)));
}

// Indexed by a 6-bit value; Base64Value is the inverse, so the two must stay in step.
constexpr char BASE64_ALPHABET[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Gives -1 for anything outside the alphabet, "=" included, so the decoder must strip the padding
// first.
int Base64Value(unsigned char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

// Narrower than the blanks Trim accepts: a vertical tab or form feed inside Base64 text counts as
// an invalid character.
bool IsBase64Blank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

void LogBase64Failure(const char* reason) {
    eng::Log::Error(std::string("FormatException: the input is not a valid Base-64 string (") + reason +
                    "); nothing was decoded");
}

// Keeps well-formed UTF-8 and replaces every ill-formed part (its longest valid prefix) by U+FFFD.
std::string SanitizeUtf8(const std::string& in) {
    static const char REPLACEMENT[] = "\xEF\xBF\xBD";
    std::string out;
    out.reserve(in.size());
    const size_t n = in.size();
    size_t i = 0;
    while (i < n) {
        unsigned char b = static_cast<unsigned char>(in[i]);
        if (b < 0x80) {
            out.push_back(static_cast<char>(b));
            ++i;
            continue;
        }
        int length = 0;
        // Range allowed for the second byte only; later bytes use the full 0x80 to 0xBF. The
        // narrowed limits below also reject overlong forms.
        unsigned char lo = 0x80, hi = 0xBF;
        if (b >= 0xC2 && b <= 0xDF) {
            length = 2;
        } else if (b >= 0xE0 && b <= 0xEF) {
            length = 3;
            if (b == 0xE0) lo = 0xA0;
            if (b == 0xED) hi = 0x9F;  // no surrogates
        } else if (b >= 0xF0 && b <= 0xF4) {
            length = 4;
            if (b == 0xF0) lo = 0x90;
            if (b == 0xF4) hi = 0x8F;  // nothing past U+10FFFF
        }
        // A stray continuation byte or an impossible lead byte is replaced alone, and reading
        // resumes at the next byte.
        if (length == 0) {
            out += REPLACEMENT;
            ++i;
            continue;
        }
        int good = 1;
        while (good < length && i + good < n) {
            unsigned char c = static_cast<unsigned char>(in[i + good]);
            unsigned char low = good == 1 ? lo : 0x80, high = good == 1 ? hi : 0xBF;
            if (c < low || c > high) break;
            ++good;
        }
        if (good == length) {
            out.append(in, i, length);
        } else {
            out += REPLACEMENT;
        }
        // Skips only the bytes that fitted, so the offending byte is read again as a possible
        // start. For E2 82 41, good stops at 2: one U+FFFD is written and the "A" survives.
        i += good;
    }
    return out;
}

}  // namespace

int Helper::GetRandomWeightedIndex(const std::vector<float>& weights) {
    float total = 0;
    for (float w : weights) total += w;
    const float r = eng::Random::Range(0.0f, total);
    float running = 0;
    for (size_t i = 0; i < weights.size(); ++i) {
        running += weights[i];
        // Strictly greater, so a leading zero weight is not picked on a draw of 0: with weights 0,
        // 2, 3 the running sum is 0, then 2, which gives index 1.
        if (running > r) return static_cast<int>(i);
    }
    // The draw includes its upper end: landing exactly on the total belongs to the last entry that
    // can be drawn at all, not to the first.
    if (total > 0) {
        for (size_t i = weights.size(); i-- > 0;)
            if (weights[i] > 0) return static_cast<int>(i);
    }
    eng::Log::Error("This shouldn't happen?");
    return 0;
}

int Helper::GetMappedIndex(int layers, int strength, int hardness) {
    // Zero counts as even and is refused here; a negative odd count leaves a remainder of -1 and
    // falls to the next check.
    if (layers % 2 == 0) {
        eng::Log::Error("Layers should be an odd number");
        return -1;
    }
    if (layers < 0) {
        eng::Log::Error("Layers should be a positive number");
        return -1;
    }
    const long long h = layers / 2;
    // Widened before subtracting, so extreme int inputs cannot overflow. With 5 layers, strength 7
    // and hardness 6, h is 2 and the margin 1, giving index 3.
    long long margin = static_cast<long long>(strength) - hardness;
    if (margin < -h) margin = -h;
    if (margin > h) margin = h;
    return static_cast<int>(h + margin);
}

std::string Helper::DisplayNameFromMemberName(std::string_view name) {
    std::string spaced;
    spaced.reserve(name.size() * 2);
    for (size_t i = 0; i < name.size(); ++i) {
        if (i > 0 && name[i] >= 'A' && name[i] <= 'Z') spaced.push_back(' ');
        spaced.push_back(name[i]);
    }
    auto replaceAll = [&spaced](std::string_view from, std::string_view to) {
        for (size_t pos = 0; (pos = spaced.find(from, pos)) != std::string::npos; pos += to.size())
            spaced.replace(pos, from.size(), to);
    };
    // The trailing space limits the match to a whole word with another after it; a final "By"
    // keeps its capital, while a leading "Is" loses it.
    replaceAll("Is ", "is ");
    replaceAll("By ", "by ");
    std::string unspaced;
    for (char c : spaced)
        if (c != ' ') unspaced.push_back(c);
    // Compared without spaces because the loop above has already split the name into "Plate
    // Master5000".
    if (unspaced == "PlateMaster5000") return unspaced;
    return spaced;
}

std::string Helper::RemoveNumbersFromString(const std::string& name) {
    std::string out;
    out.reserve(name.size());
    for (char c : name)
        if (c < '0' || c > '9') out.push_back(c);
    return out;
}

int Helper::GetPredictedValueInt(int baseValue, float mult, int level) {
    const float v = PowSingle(mult, level) * static_cast<float>(baseValue);
    // Must come before the range checks: NaN fails both comparisons and would reach the cast,
    // which is undefined for it. A base of 0 times an infinite power gets here.
    if (std::isnan(v)) return 0;
    const float floored = std::floor(v);
    // 2^31 is exact in float; anything at or above it does not fit.
    if (floored >= 2147483648.0f) return INT_MAX;
    // Strictly less, because -2^31 itself still fits in an int.
    if (floored < -2147483648.0f) return INT_MIN;
    return static_cast<int>(floored);
}

float Helper::GetPredictedValueFloat(float baseValue, float mult, int level) {
    return PowSingle(mult, level) * baseValue;
}

double Helper::GetPrice(double basePrice, float priceIncreaseMult, int buyCount) {
    // The power is already rounded to float when it is widened, so the result carries that
    // rounding; computing it all in double would shift prices slightly.
    return static_cast<double>(PowSingle(priceIncreaseMult, buyCount)) * basePrice;
}

std::vector<SymbolChance> Helper::GetNormalizedChances(const std::vector<SymbolChance>& chances) {
    float total = 0;
    for (const SymbolChance& c : chances) total += c.chance;

    std::vector<SymbolChance> out;
    out.reserve(chances.size());
    float sum = 0;
    for (const SymbolChance& c : chances) {
        // Chances of 1, 1 and 2 total 4 and become 250, 250 and 500. The zero check avoids
        // dividing by nothing.
        const float share = total == 0 ? 0.0f : c.chance * 1000.0f / total;
        // Counted before merging, so the shares of repeated symbols are in the sum as well and the
        // remainder below stays correct.
        sum += share;
        bool merged = false;
        for (SymbolChance& existing : out) {
            if (existing.data == c.data) {
                eng::Log::Error("Symbol " + (c.data ? c.data->id : std::string("(none)")) +
                                " is listed twice in the chances; its shares were added together");
                existing.chance += share;
                merged = true;
                break;
            }
        }
        if (!merged) out.emplace_back(c.data, share);
    }
    // Float rounding can leave the sum slightly off 1000; the first entry absorbs the difference.
    // Skipped for a zero total, which would otherwise hand it the full 1000.
    if (!out.empty() && total != 0) out.front().chance += 1000.0f - sum;
    return out;
}

std::string Helper::FormatTime(int totalSeconds) {
    char buf[64];
    // Negative input also lands in the seconds branch and prints as it is, so -100 reads "-100s".
    if (totalSeconds < 3600) {
        if (totalSeconds < 60)
            std::snprintf(buf, sizeof buf, "%ds", totalSeconds);
        else
            std::snprintf(buf, sizeof buf, "%dm:%02ds", totalSeconds / 60, totalSeconds % 60);
    } else {
        std::snprintf(buf, sizeof buf, "%dh:%02dm:%02ds", totalSeconds / 3600, totalSeconds % 3600 / 60,
                      totalSeconds % 60);
    }
    return buf;
}

void Helper::CopyToClipboard(const std::string& text) {
    eng::Platform::SetClipboardText(text);
}

std::string Helper::ReadFromClipboard() {
    return eng::Platform::GetClipboardText();
}

std::string Helper::Base64Encode(const std::string& plainText) {
    std::string out;
    // Rounds up to whole groups of four characters: 4 bytes need (4 + 2) / 3 * 4 = 8.
    out.reserve((plainText.size() + 2) / 3 * 4);
    size_t i = 0;
    const size_t n = plainText.size();
    auto byte = [&](size_t k) { return static_cast<unsigned char>(plainText[k]); };
    // Packs three bytes into 24 bits and cuts them into four 6-bit indexes, highest first: "Man"
    // becomes "TWFu".
    for (; i + 3 <= n; i += 3) {
        unsigned v = byte(i) << 16 | byte(i + 1) << 8 | byte(i + 2);
        out.push_back(BASE64_ALPHABET[v >> 18 & 63]);
        out.push_back(BASE64_ALPHABET[v >> 12 & 63]);
        out.push_back(BASE64_ALPHABET[v >> 6 & 63]);
        out.push_back(BASE64_ALPHABET[v & 63]);
    }
    // One byte left over gives 8 bits, hence two symbols with the low bits zero: "M" becomes
    // "TQ==". Two bytes give three symbols and one "=".
    if (n - i == 1) {
        unsigned v = byte(i) << 16;
        out.push_back(BASE64_ALPHABET[v >> 18 & 63]);
        out.push_back(BASE64_ALPHABET[v >> 12 & 63]);
        out += "==";
    } else if (n - i == 2) {
        unsigned v = byte(i) << 16 | byte(i + 1) << 8;
        out.push_back(BASE64_ALPHABET[v >> 18 & 63]);
        out.push_back(BASE64_ALPHABET[v >> 12 & 63]);
        out.push_back(BASE64_ALPHABET[v >> 6 & 63]);
        out += "=";
    }
    return out;
}

std::string Helper::Base64Decode(const std::string& base64EncodedData) {
    if (base64EncodedData.empty()) return "";
    // Measured before blanks are dropped, so they count towards the limit.
    if (base64EncodedData.size() > MAX_BASE64_LENGTH) {
        LogBase64Failure("the text is too long");
        return "";
    }
    std::string symbols;
    symbols.reserve(base64EncodedData.size());
    for (char c : base64EncodedData)
        if (!IsBase64Blank(c)) symbols.push_back(c);
    if (symbols.empty()) return "";
    if (symbols.size() % 4 != 0) {
        LogBase64Failure("its length is not a multiple of 4");
        return "";
    }
    size_t padding = 0;
    while (padding < symbols.size() && symbols[symbols.size() - 1 - padding] == '=') ++padding;
    if (padding > 2) {
        LogBase64Failure("bad padding");
        return "";
    }
    const size_t dataLength = symbols.size() - padding;
    std::string bytes;
    bytes.reserve(dataLength / 4 * 3 + 2);
    unsigned accumulator = 0;
    int bits = 0;
    for (size_t i = 0; i < dataLength; ++i) {
        int v = Base64Value(static_cast<unsigned char>(symbols[i]));
        if (v < 0) {
            // Only the trailing run of "=" was removed, so one met here stands in the middle of
            // the data.
            LogBase64Failure(symbols[i] == '=' ? "bad padding" : "invalid character");
            return "";
        }
        accumulator = (accumulator << 6 | static_cast<unsigned>(v)) & 0xFFFFFF;
        bits += 6;
        // Emits a byte as soon as 8 bits are waiting and keeps the rest for the next symbol. For
        // "TQ==", two symbols bring 12 bits: one byte comes out and the last 4 bits are dropped.
        if (bits >= 8) {
            bits -= 8;
            bytes.push_back(static_cast<char>(accumulator >> bits & 0xFF));
        }
    }
    // Done on the complete bytes, since a character may span several Base64 groups. Binary data
    // that is not UTF-8 therefore does not survive a round trip.
    return SanitizeUtf8(bytes);
}

double Helper::Round(double value) {
    return std::round(value);
}

std::string Helper::GetVersion() {
    return eng::Platform::Version();
}

// The result is a view into the caller's text and must not outlive it; text of blanks alone gives
// an empty view.
std::string_view Helper::Trim(std::string_view s) {
    auto blank = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

bool Helper::EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        // Folds only A to Z, whatever the locale; other bytes must match exactly.
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

// Defined here, outside the templates, so the header can report errors without including the log
// itself.
void Helper::LogEnumNotFound(const std::string& text) {
    eng::Log::Error("Could not find enum: " + text + " in type: T");
}

void Helper::LogEnumNotParsed(const std::string& text) {
    eng::Log::Error("Could not parse enum: " + text);
}

void Helper::LogPickFromEmpty() {
    eng::Log::Error("PickRandom was given an empty list; nothing to pick");
}
