/*
 * Compares JsonWriter's output character by character: how single numbers are spelled, and how a
 * whole document is indented, separated and escaped. The first test passes values straight to
 * NumberText, as double and then as float, with no writer involved. The second drives one writer
 * through nested Begin, Key, value and End calls and compares the finished Text in one piece, so a
 * shifted space or comma fails it.
 */
#include "General/JsonWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

TEST(JsonWriterTest, NumbersTakeTheShortestFormOfTheirOwnPrecision) {
    struct DoubleCase {
        double value;
        const char* text;
    };
    const double inf = std::numeric_limits<double>::infinity();
    // Plain digits give way to an exponent at both ends: 0.0001 stays plain but 0.00001 becomes
    // 1E-05, and 1e15 becomes 1E+15. JSON has no number for NaN or the infinities, so quoted
    // strings are expected.
    for (const auto& c : std::vector<DoubleCase>{{1, "1.0"},
                                                 {1500, "1500.0"},
                                                 {0.1, "0.1"},
                                                 {-2.5, "-2.5"},
                                                 {0, "0.0"},
                                                 {2e21, "2E+21"},
                                                 {1e15, "1E+15"},
                                                 {123456789012345, "123456789012345.0"},
                                                 {1.5e300, "1.5E+300"},
                                                 {0.0001, "0.0001"},
                                                 {0.00001, "1E-05"},
                                                 {1.0 / 3, "0.3333333333333333"},
                                                 {std::nan(""), "\"NaN\""},
                                                 {inf, "\"Infinity\""},
                                                 {-inf, "\"-Infinity\""}})
        EXPECT_EQ(JsonWriter::NumberText(c.value), c.text) << c.text;

    struct FloatCase {
        float value;
        const char* text;
    };
    // The float must keep its own precision: 0.1f widened to double would print as
    // 0.10000000149011612. Size alone does not pick the exponent form, as 1e7f gives 1E+07 while
    // the larger 16777216 stays plain.
    for (const auto& c : std::vector<FloatCase>{{0.1f, "0.1"},
                                                {1.15f, "1.15"},
                                                {3, "3.0"},
                                                {1234567, "1234567.0"},
                                                {1e7f, "1E+07"},
                                                {16777216, "16777216.0"},
                                                {2.5e-6f, "2.5E-06"}})
        EXPECT_EQ(JsonWriter::NumberText(c.value), c.text) << c.text;
}

TEST(JsonWriterTest, IndentsByTwoAndWritesEmptyContainersInline) {
    JsonWriter w;
    w.BeginObject();
    w.Key("list");
    w.BeginArray();
    w.EndArray();
    w.Key("map");
    w.BeginObject();
    w.EndObject();
    w.Key("items");
    w.BeginArray();
    // The space after \x01 ends the hex escape; a letter from a to f there would become part of
    // it.
    w.String("a \"quoted\"\n\x01 line");
    w.Null();
    w.EndArray();
    w.Key("flag");
    w.Bool(true);
    w.EndObject();
    EXPECT_EQ(w.Text(),
              "{\n"
              "  \"list\": [],\n"
              "  \"map\": {},\n"
              "  \"items\": [\n"
              "    \"a \\\"quoted\\\"\\n\\u0001 line\",\n"
              "    null\n"
              "  ],\n"
              "  \"flag\": true\n"
              "}");
}

}  // namespace
