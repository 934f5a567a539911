/*
 * Checks BigNumFormatter in both directions: numbers to label text with rich-text spacing tags,
 * and short forms such as "1.5M" back to numbers. Tables of cases pin down rounding, suffix choice
 * and the inputs the parser refuses. The last test joins the two directions by formatting a value,
 * removing the tag and parsing the rest.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "General/BigNumFormatter.h"

namespace {

// One row of the format table. spacingMult scales the number in the tag, which is 2 between digit
// groups and 4 before a suffix: at 0.75 these become 1.5 and 3.
struct FormatCase {
    double num;
    bool includeK;
    float spacingMult;
    const char* text;
};

const double INF = std::numeric_limits<double>::infinity();

}  // namespace

TEST(BigNumFormatter, FormatsTheDesignTable) {
    // Suffixed values show three digits: the scaled value gets two decimals below 10, one below
    // 100 and none from there on, as in 1.23, 12.3 and 123 M. Because that choice comes before
    // rounding, 999999999 scales to 999.999999, takes no decimals and reads 1000 M instead of
    // moving up to B.
    const std::vector<FormatCase> cases = {
        {0, false, 1, "0"},
        {999, false, 1, "999"},
        {1000, false, 1, "1<space=2>000"},
        {999999, false, 1, "999<space=2>999"},
        {1000000, false, 1, "1.00<space=4>M"},
        {1234567, false, 1, "1.23<space=4>M"},
        {12345678, false, 1, "12.3<space=4>M"},
        {123456789, false, 1, "123<space=4>M"},
        {-1500000, false, 1, "-1.50<space=4>M"},
        {-0.4, false, 1, "0"},
        {-0.6, false, 1, "-1"},
        {1e33, false, 1, "1000<space=4>No"},
        {1e36, false, 1, "1.00<space=4>e36"},
        {1.2345e40, false, 1, "1.23<space=4>e40"},
        {-INF, false, 1, "Infinity"},
        {INF, false, 1, "Infinity"},
        {999.5, true, 1, "1<space=2>000"},
        {1000, true, 1, "1.00<space=4>K"},
        {1234, true, 0.5f, "1.23<space=2>K"},
        {5e35, true, 1, "500<space=4>Dc"},
        // Decimals are chosen before rounding, and rounding sees the value's 15 significant digits
        // (9995 / 1000 is 9.99499... in binary).
        {9995, true, 1, "10.00<space=4>K"},
        {99950, true, 1, "100.0<space=4>K"},
        {999999999, false, 1, "1000<space=4>M"},
        {1005000, false, 1, "1.01<space=4>M"},
        {2.675e6, false, 1, "2.68<space=4>M"},
        // The mantissa carries into the exponent.
        {9.995e36, false, 1, "1.00<space=4>e37"},
        {9.994e36, false, 1, "9.99<space=4>e36"},
        {1.797e308, true, 1, "1.80<space=4>e308"},
        // Plain range: halves away from zero, groups with the spacing tag.
        {0.5, false, 1, "1"},
        {2.5, false, 1, "3"},
        {-2.5, false, 1, "-3"},
        {999999.4, false, 1, "999<space=2>999"},
        {123456, false, 0.5f, "123<space=1>456"},
        {1234567, false, 0.5f, "1.23<space=2>M"},
        {1234567, false, 0.75f, "1.23<space=3>M"},
        {1500, false, 0.75f, "1<space=1.5>500"},
        {std::nan(""), false, 1, "NaN"},
    };
    // EXPECT lets the loop go on after a failed row, and the streamed inputs tell which row it
    // was.
    for (const auto& c : cases) {
        EXPECT_EQ(BigNumFormatter::ToFormattedString(c.num, c.includeK, c.spacingMult), c.text)
            << "num " << c.num << " includeK " << c.includeK << " spacing " << c.spacingMult;
    }
}

TEST(BigNumFormatter, DefaultArgumentsAreNoKAndFullSpacing) {
    EXPECT_EQ(BigNumFormatter::ToFormattedString(1234567), "1.23<space=4>M");
    // 50000 staying in grouped digits shows that K is off by default; with it the text would end
    // in K.
    EXPECT_EQ(BigNumFormatter::GetNumString(50000), "50<space=2>000");
}

TEST(BigNumFormatter, EverySuffixStepInOrder) {
    const char* withK[] = {"K", "M", "B", "T", "Qa", "Qi", "Sx", "Sp", "Oc", "No", "Dc"};
    // The value is 2 times a power of 1000 on each pass, from 2e3 for K to 2e33 for Dc. The factor
    // 2 keeps it well off the border between suffixes, so rounding in the repeated product cannot
    // change the expected text.
    double v = 2000;
    for (const char* suffix : withK) {
        EXPECT_EQ(BigNumFormatter::ToFormattedString(v, true), std::string("2.00<space=4>") + suffix);
        // Without K, 2000 is written in grouped digits, so that one comparison is left out.
        if (std::string(suffix) != "K") {
            EXPECT_EQ(BigNumFormatter::ToFormattedString(v, false), std::string("2.00<space=4>") + suffix);
        }
        v *= 1000;
    }
}

namespace {

struct ParseCase {
    const char* text;
    double value;
};

}  // namespace

TEST(BigNumFormatter, ParsesTheShortForm) {
    // Commas and outer spaces are ignored, and a space may stand before the suffix. Ordinary
    // exponents work too, and a value too small for a double, such as 1e-400, is accepted as 0.
    const std::vector<ParseCase> cases = {
        {"1.5M", 1500000},
        {"200T", 2e14},
        {"42", 42},
        {"1Sx", 1e21},
        {"999.99T", 999.99 * 1e12},
        {"3K", 3000},
        {"1Dc", 1e33},
        {"2Qa", 2e15},
        {" 1,000 ", 1000},
        {"1,000.5K", 1000500},
        {"-2.5B", -2.5e9},
        {"+7", 7},
        {"1e3", 1000},
        {"1.5E-1", 0.15},
        {".5", 0.5},
        {"5.", 5},
        {"1.5 M", 1500000},
        {"1e-400", 0},
        // Every occurrence of the chosen suffix goes; the first in list order wins.
        {"1KK", 1000},
    };
    for (const auto& c : cases) {
        // Starts at a value that no row expects, so a call that reported success without writing
        // its result would fail.
        double out = -1;
        EXPECT_TRUE(BigNumFormatter::TryParseShortForm(c.text, out)) << c.text;
        EXPECT_DOUBLE_EQ(out, c.value) << c.text;
        EXPECT_DOUBLE_EQ(BigNumFormatter::ParseShortForm(c.text), c.value) << c.text;
    }
}

TEST(BigNumFormatter, RejectsTextThatIsNotAShortFormNumber) {
    // Suffixes are case-sensitive, so "1k" and "1.5m" fail. Overflow is refused, unlike underflow:
    // "1e300Dc" would be 1e333, beyond the largest double of about 1.8e308.
    const char* bad[] = {"1k",    "",    "   ",   "abc",     "1.2.3", "1e",       "--1",  ",100",
                         "1 000", "1MB", "1e400", "1e300Dc", "NaN",   "Infinity", "0x10", "1.5m"};
    for (const char* text : bad) {
        // A failed parse has to overwrite the output with 0; the 123 would reveal one that left it
        // alone.
        double out = 123;
        EXPECT_FALSE(BigNumFormatter::TryParseShortForm(text, out)) << text;
        EXPECT_EQ(out, 0) << text;
        EXPECT_THROW(BigNumFormatter::ParseShortForm(text), BigNumFormatter::FormatError) << text;
    }
}

TEST(BigNumFormatter, FormattedSuffixTextReadsBackClose) {
    // What designers copy from the game's labels into a sheet comes back as the same amount.
    for (double v : {1.5e6, 2.25e9, 7.5e13, 3.3e21}) {
        std::string text = BigNumFormatter::ToFormattedString(v);
        // The tag is 9 characters long, and it is present because these values are at least a
        // million and use full spacing. "3.30<space=4>Sx" becomes "3.30Sx".
        text.replace(text.find("<space=4>"), 9, "");
        // Compares the ratio, since the values span many powers of ten. Three displayed digits can
        // be off by about half a percent, which the 1 percent tolerance covers.
        EXPECT_NEAR(BigNumFormatter::ParseShortForm(text) / v, 1.0, 1e-2) << text;
    }
}
