/*
 * Turns doubles into label text and short-form text back into doubles. On the way out a value
 * becomes a string of 15 decimal digits plus an exponent, and rounding, carrying and placing the
 * point are done on those digits, so noise beyond them does not decide a rounding. Small amounts
 * come out as digit groups, middle ones as a mantissa with a suffix found by repeated division,
 * and the largest in scientific form. On the way in one kind of suffix is cut out and the
 * remainder goes through a hand-written number parser.
 */
#include "General/BigNumFormatter.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace {

// Paired by index with SUFFIX_FACTORS, so both need the same order and length. The parser also
// searches in this order.
constexpr std::array<const char*, 11> SUFFIXES = {"K",  "M",  "B",  "T",  "Qa", "Qi",
                                                  "Sx", "Sp", "Oc", "No", "Dc"};
constexpr std::array<double, 11> SUFFIX_FACTORS = {1e3,  1e6,  1e9,  1e12, 1e15, 1e18,
                                                   1e21, 1e24, 1e27, 1e30, 1e33};

// The value's 15 significant digits and its decimal exponent: v = d0.d1...d14 x 10^exponent.
struct SignificantDigits {
    std::string digits;
    int exponent = 0;
};

SignificantDigits FifteenDigits(double v) {
    // to_chars, unlike printf, never follows the process locale.
    char buf[64];
    // Needs a finite value that is not negative, since fixed positions are read below. 1234 is
    // written as "1.23400000000000e+03": the first digit at 0, the point at 1, fourteen more
    // digits from 2, and an exponent of 3.
    char* end = std::to_chars(buf, buf + sizeof buf - 1, v, std::chars_format::scientific, 14).ptr;
    *end = '\0';
    SignificantDigits out;
    out.digits.push_back(buf[0]);
    out.digits.append(buf + 2, 14);
    out.exponent = std::atoi(std::strchr(buf, 'e') + 1);
    return out;
}

// Adds one to a string of decimal digits; true when it grew a digit (999 -> 1000).
bool IncrementDigits(std::string& digits) {
    for (size_t k = digits.size(); k-- > 0;) {
        if (digits[k] != '9') {
            ++digits[k];
            return false;
        }
        digits[k] = '0';
    }
    digits.insert(digits.begin(), '1');
    return true;
}

// v (finite, not negative) rounded to `decimals` places as the integer v x 10^decimals, in digits.
std::string ScaledRoundedDigits(double v, int decimals) {
    SignificantDigits sd = FifteenDigits(v);
    int keep = sd.exponent + 1 + decimals;  // digits of sd left of the rounding point
    // The value is below a tenth of the last place shown: 0.04 with no decimals has exponent -2,
    // so keep is -1.
    if (keep < 0) return "0";
    std::string kept;
    if (keep >= static_cast<int>(sd.digits.size())) {
        kept = sd.digits + std::string(keep - sd.digits.size(), '0');
    } else {
        kept = sd.digits.substr(0, keep);
        // With keep at 0 the kept string is empty and a carry turns it into "1": 0.5 with no
        // decimals gives "1", while 0.4 falls through to "0".
        if (sd.digits[keep] >= '5') IncrementDigits(kept);
        if (kept.empty()) kept = "0";
    }
    size_t nonZero = kept.find_first_not_of('0');
    return nonZero == std::string::npos ? "0" : kept.substr(nonZero);
}

// "12345" with 2 decimals -> whole "123", fraction "45".
void SplitScaled(const std::string& scaled, int decimals, std::string& whole, std::string& fraction) {
    std::string padded = scaled;
    // Guarantees at least one whole digit: "5" with 2 decimals is padded to "005" and splits into
    // "0" and "05".
    if (static_cast<int>(padded.size()) < decimals + 1) padded.insert(0, decimals + 1 - padded.size(), '0');
    whole = padded.substr(0, padded.size() - decimals);
    fraction = padded.substr(padded.size() - decimals);
}

std::string Fixed(double v, int decimals) {
    std::string whole, fraction;
    SplitScaled(ScaledRoundedDigits(v, decimals), decimals, whole, fraction);
    return decimals > 0 ? whole + "." + fraction : whole;
}

// Shortest text of a float: 2 -> "2", 1.5 -> "1.5".
std::string FloatText(float f) {
    char buf[32];
    auto res = std::to_chars(buf, buf + sizeof buf, f);
    return std::string(buf, res.ptr);
}

std::string SpaceTag(float width) {
    return "<space=" + FloatText(width) + ">";
}

// "0.00e0": three significant digits, the mantissa's carry moving into the exponent.
std::string Scientific(double v) {
    SignificantDigits sd = FifteenDigits(v);
    std::string kept = sd.digits.substr(0, 3);
    int exponent = sd.exponent;
    // The increment stays in kept even when it does not grow. When it does, 9.996e36 goes from
    // "999" to "1000", loses its last zero and reads "1.00e37".
    if (sd.digits[3] >= '5' && IncrementDigits(kept)) {
        kept.pop_back();
        ++exponent;
    }
    std::string text = kept.substr(0, 1) + "." + kept.substr(1) + "e";
    if (exponent < 0) text += "-";
    text += std::to_string(std::abs(exponent));
    return text;
}

bool IsBlank(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// The invariant number rules: [blanks][sign]digits[,digits...][.digits][(e|E)[sign]digits][blanks].
bool ParseInvariantNumber(std::string_view s, double& out) {
    size_t i = 0, n = s.size();
    while (i < n && IsBlank(s[i])) ++i;
    while (n > i && IsBlank(s[n - 1])) --n;
    // The sign is held apart because from_chars does not accept a leading plus.
    bool negative = false;
    if (i < n && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';

    std::string clean;  // digits, point and exponent only, for from_chars
    int intDigits = 0, fracDigits = 0;
    int firstNonZeroPos = 0;  // decimal magnitude of the leading non-zero digit, for range checks
    bool seenNonZero = false;
    // A comma is skipped anywhere after the first digit without checking group widths, so "1,50"
    // reads as 150.
    while (i < n && ((s[i] >= '0' && s[i] <= '9') || (s[i] == ',' && intDigits > 0))) {
        if (s[i] != ',') {
            if (s[i] != '0' && !seenNonZero) seenNonZero = true;
            if (seenNonZero) ++firstNonZeroPos;
            clean.push_back(s[i]);
            ++intDigits;
        }
        ++i;
    }
    if (i < n && s[i] == '.') {
        clean.push_back('.');
        ++i;
        while (i < n && s[i] >= '0' && s[i] <= '9') {
            if (!seenNonZero) {
                if (s[i] != '0')
                    seenNonZero = true;
                else
                    --firstNonZeroPos;
            }
            clean.push_back(s[i++]);
            ++fracDigits;
        }
    }
    if (intDigits + fracDigits == 0) return false;
    long exponent = 0;
    if (i < n && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        bool expNegative = false;
        if (i < n && (s[i] == '+' || s[i] == '-')) expNegative = s[i++] == '-';
        size_t start = i;
        while (i < n && s[i] >= '0' && s[i] <= '9') {
            // Stops growing once it reaches 100000, which keeps a long run of digits from
            // overflowing; the remaining digits are still consumed.
            if (exponent < 100000) exponent = exponent * 10 + (s[i] - '0');
            ++i;
        }
        if (i == start) return false;
        if (expNegative) exponent = -exponent;
        clean += "e" + std::to_string(exponent);
    }
    if (i != n) return false;

    double value = 0;
    auto res = std::from_chars(clean.data(), clean.data() + clean.size(), value);
    // from_chars reports both extremes with the same code, so the magnitude tells them apart:
    // "1e400" gives 1 + 400 and fails, "1e-400" gives 1 - 400 and reads as zero.
    if (res.ec == std::errc::result_out_of_range) {
        // Far too small reads as zero, far too large is a failure.
        if (seenNonZero && firstNonZeroPos + exponent >= 0) return false;
        value = 0;
    } else if (res.ec != std::errc() || res.ptr != clean.data() + clean.size()) {
        return false;
    }
    out = negative ? -value : value;
    return true;
}

}  // namespace

std::string BigNumFormatter::ToFormattedString(double num, bool includeK, float spacingMult) {
    if (std::isinf(num)) return "Infinity";
    std::string s = GetNumString(std::fabs(num), includeK, spacingMult);
    if (num < 0 && s != "0") return "-" + s;
    return s;
}

std::string BigNumFormatter::GetNumString(double num, bool includeK, float spacingMult) {
    if (std::isinf(num)) return "Infinity";
    if (num < 0) return "-" + GetNumString(-num, includeK, spacingMult);

    const double threshold = includeK ? 1000.0 : 1000000.0;
    if (num < threshold) {
        std::string digits = ScaledRoundedDigits(num, 0);
        std::string tag = SpaceTag(spacingMult * 2);
        std::string text;
        for (size_t k = 0; k < digits.size(); ++k) {
            // A tag goes in wherever the digits still to come are a multiple of three: 12345
            // becomes "12<space=2>345" at the default spacing.
            if (k > 0 && (digits.size() - k) % 3 == 0) text += tag;
            text.push_back(digits[k]);
        }
        return text;
    }

    // Repeated division, as the tables were made with: 10^33 lands on 999.9999999999999 No.
    const int firstIndex = includeK ? 0 : 1;
    const int lastIndex = static_cast<int>(SUFFIXES.size()) - 1 - firstIndex;
    // Starts one step lower without K, to match the shifted table: 2.5e6 is divided twice, i goes
    // from -2 to 0, and index 0 + 1 picks "M".
    int i = includeK ? -1 : -2;
    double b = num;
    if (num >= 1000) {
        while (i < lastIndex) {
            b /= 1000;
            ++i;
            if (b < 1000) break;
        }
    }

    // NaN fails the comparisons above and arrives with i still at its start value, so it must
    // leave before the suffix lookup, where the index would be -1.
    if (num >= 1e36 || std::isnan(num)) {
        if (std::isnan(num)) return "NaN";
        std::string text = Scientific(num);
        size_t e = text.find('e');
        if (e == std::string::npos) return text;
        return text.insert(e, "<space=4>");
    }

    // Chosen before rounding, so a carry can add a digit: 99950 with K gives 99.95, one decimal,
    // and reads "100.0".
    const int decimals = b < 10 ? 2 : (b < 100 ? 1 : 0);
    return Fixed(b, decimals) + SpaceTag(spacingMult * 4) + SUFFIXES[i + firstIndex];
}

bool BigNumFormatter::TryParseShortForm(const std::string& text, double& out) {
    out = 0;
    std::string rest = text;
    double factor = 1;
    for (size_t k = 0; k < SUFFIXES.size(); ++k) {
        std::string_view suffix = SUFFIXES[k];
        if (rest.find(suffix) == std::string::npos) continue;
        for (size_t pos; (pos = rest.find(suffix)) != std::string::npos;) rest.erase(pos, suffix.size());
        factor = SUFFIX_FACTORS[k];
        // Only one kind of suffix is removed. In "1B2M" the M is found first, and the B left
        // behind makes the parse fail.
        break;
    }
    double value = 0;
    if (!ParseInvariantNumber(rest, value)) return false;
    double result = factor * value;
    // Both parts can be finite and still overflow together, as in "1e300Dc"; out then keeps the 0
    // set at the top.
    if (!std::isfinite(result)) return false;
    out = result;
    return true;
}

double BigNumFormatter::ParseShortForm(const std::string& text) {
    double value = 0;
    if (!TryParseShortForm(text, value))
        throw FormatError("Input string was not in a correct format: \"" + text + "\"");
    return value;
}
