/*
 * Renders a fixed set of numbers, prices and growth values to one text table and compares it with
 * a stored copy. BuildTable makes the table afresh on each run, with inputs and prices written by
 * Exact so that tiny changes show. With the update variable set to 1 the test stores the new table
 * and skips; otherwise it reads the stored one and stops at the first differing line.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "General/BigNumFormatter.h"
#include "General/Helper.h"

// The number text and the growth curves shown to players must not drift unseen. The golden file is
// rewritten only by a deliberate run with ST_UPDATE_GOLDEN=1; review its diff before committing it.

namespace {

std::string GoldenPath() {
    return std::string(ST_SOURCE_DIR) + "/tests/fixtures/golden/number-text.txt";
}

std::string Exact(double v) {
    char buf[40];
    // Seventeen significant digits tell two different doubles apart, and a long result such as
    // -1.2345678901234567e+308 has 24 characters, well within the buffer.
    std::snprintf(buf, sizeof buf, "%.17g", v);
    return buf;
}

std::string BuildTable() {
    std::ostringstream out;
    out << "# value | includeK false, 1 | includeK true, 1 | includeK true, 0.5\n";
    // Several sit beside a rounding step: 9.994 and 9.995 part at two decimals, and 9.9999 and
    // 999.5 can carry into a further digit.
    const double mantissas[] = {1, 1.005, 1.5, 2.675, 9.994, 9.995, 9.9999, 12.345, 99.95, 123.456, 999.5};
    for (int exponent = 0; exponent <= 38; ++exponent) {
        for (double m : mantissas) {
            for (double sign : {1.0, -1.0}) {
                double v = sign * m * std::pow(10.0, exponent);
                out << Exact(v) << " | " << BigNumFormatter::ToFormattedString(v, false, 1) << " | "
                    << BigNumFormatter::ToFormattedString(v, true, 1) << " | "
                    << BigNumFormatter::ToFormattedString(v, true, 0.5f) << "\n";
            }
        }
    }
    out << "# buys | GetPrice(100, 1.15, n) | rounded, as shown | GetPredictedValueInt(10, 1.5, n)"
           " | GetPredictedValueFloat(1, 1.15, n)\n";
    for (int n = 0; n <= 80; ++n) {
        double price = Helper::GetPrice(100, 1.15f, n);
        out << n << " | " << Exact(price) << " | " << BigNumFormatter::ToFormattedString(Helper::Round(price))
            << " | " << Helper::GetPredictedValueInt(10, 1.5f, n) << " | "
            << Exact(Helper::GetPredictedValueFloat(1, 1.15f, n)) << "\n";
    }
    return out.str();
}

}  // namespace

TEST(NumberTextGolden, MatchesTheReviewedTable) {
    const std::string table = BuildTable();
    const char* update = std::getenv("ST_UPDATE_GOLDEN");
    if (update && std::string(update) == "1") {
        // The temporary stream closes at the end of the statement, so the file is complete before
        // the skip. Binary mode keeps line ends untranslated.
        std::ofstream(GoldenPath(), std::ios::binary) << table;
        GTEST_SKIP() << "rewrote " << GoldenPath();
    }
    std::ifstream in(GoldenPath(), std::ios::binary);
    ASSERT_TRUE(in) << "missing " << GoldenPath() << "; run once with ST_UPDATE_GOLDEN=1";
    std::stringstream golden;
    golden << in.rdbuf();
    // Compare line by line so a failure names the first line that moved.
    std::istringstream expected(golden.str()), actual(table);
    std::string e, a;
    int line = 0;
    while (true) {
        // Both are read before comparing, so a table that ends early is reported as a length
        // difference and not as a wrong line.
        bool more = static_cast<bool>(std::getline(expected, e));
        bool moreActual = static_cast<bool>(std::getline(actual, a));
        ++line;
        ASSERT_EQ(more, moreActual) << "the tables differ in length at line " << line;
        if (!more) break;
        ASSERT_EQ(a, e) << "line " << line << " of " << GoldenPath();
    }
}
