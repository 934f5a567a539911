#pragma once
#include <stdexcept>
#include <string>

// The one text form of money, prices, goals and every other large amount, and the short form
// ("200T", "1.5M") the design tables and a few built-in thresholds are written in.
//
// The text is made for the rich-text labels: "<space=N>" tags stand in for thousands separators and
// for the gap between a number and its suffix. Rounding works like the tables expect it to: the
// value is first taken to 15 significant decimal digits, then rounded half away from zero to the
// shown decimals (so 9995 with K reads "10.00<space=4>K", not "9.99<space=4>K").
class BigNumFormatter {
public:
    // Display text of any amount: "Infinity" for either infinity, a "-" only when the shown number is
    // not "0" (so -0.4 reads "0").
    static std::string ToFormattedString(double num, bool includeK = false, float spacingMult = 1);
    // Display text of an amount that is not negative (ToFormattedString does the sign).
    static std::string GetNumString(double num, bool includeK = false, float spacingMult = 1);

    // Short-form parser: the first of K, M, B, T, Qa, Qi, Sx, Sp, Oc, No, Dc found anywhere in the text
    // (case-sensitive) is removed everywhere and its power of 1000 multiplies the rest, which is read
    // as an invariant-culture number: surrounding blanks, a leading sign, a decimal point, an exponent
    // and "," group separators in the whole part are accepted. "1.5M" is 1500000, "1k" does not parse.
    // Text that does not parse, the words "NaN" and "Infinity", and amounts beyond the range of a
    // double are failures (a table cell must never turn into an infinite price).
    //
    // TryParseShortForm answers false on failure and leaves `out` at 0.
    static bool TryParseShortForm(const std::string& text, double& out);
    // Throws FormatError on failure; for tools and importers that report a broken cell. Game code
    // that reads text it does not control uses TryParseShortForm (no exception crosses a frame).
    static double ParseShortForm(const std::string& text);

    class FormatError : public std::invalid_argument {
    public:
        using std::invalid_argument::invalid_argument;
    };
};
