/*
 * Checks the Helper functions for weighted draws, enum parsing and naming, growth formulas, chance
 * normalizing, text formatting, the clipboard and Base64. Tests of random functions either force
 * the next draw through Random::PushForcedValue, to hit exact boundaries, or draw many times from
 * a fixed seed. The HelperTest fixture captures the log for the whole test, and many tests read
 * it, because a fallback such as 0 or an empty string can also be a valid result. Tests that check
 * several failures clear the log between them.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "General/Helper.h"
#include "Tickets/Scripts/SymbolData.h"
#include "engine/backends/null/TestWorld.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"

using eng::Random;
using eng::ScopedLogCapture;

namespace {

// Null is declared first but has the value -1, so the first member and the zero value differ. The
// parse failure tests depend on that difference.
enum class TestPerk : int {
    Null = -1,
    SelfMadeMillionaire = 0,
    IgnoranceIsBliss = 1,
    PlateMaster5000 = 2,
    ScratchByHand = 3,
    IsThisLuck = 4,
    XRay = 5,
    Lucky7Seven = 6,
};

// Has no EnumNames entry, to show that NamedEnum rejects such a type.
enum class Unnamed : int { A = 0 };

}  // namespace

// A specialization must stand in a namespace that encloses the primary template, so the unnamed
// namespace is closed before it and opened again afterwards.
template <>
struct EnumNames<TestPerk> {
    static constexpr EnumName<TestPerk> entries[] = {
        {TestPerk::Null, "Null"},
        {TestPerk::SelfMadeMillionaire, "SelfMadeMillionaire"},
        {TestPerk::IgnoranceIsBliss, "IgnoranceIsBliss"},
        {TestPerk::PlateMaster5000, "PlateMaster5000"},
        {TestPerk::ScratchByHand, "ScratchByHand"},
        {TestPerk::IsThisLuck, "IsThisLuck"},
        {TestPerk::XRay, "XRay"},
        {TestPerk::Lucky7Seven, "Lucky7Seven"},
    };
};

// These two checks run at compile time: a break in the NamedEnum concept stops the build instead
// of failing a test.
static_assert(NamedEnum<TestPerk>);
static_assert(!NamedEnum<Unnamed>);

namespace {

class HelperTest : public ::testing::Test {
protected:
    // A fixed seed makes the statistical tests below give the same draws on each run.
    void SetUp() override { Random::Seed(99); }
    // Forced values outlive the test object, so one left unused would otherwise be drawn by a
    // later test.
    void TearDown() override { Random::ClearForcedValues(); }
    ScopedLogCapture log;
};

}  // namespace

// The chosen entry is the first whose running sum is above the draw. For {1, 0, 2, 0} the sums are
// 1, 1, 3, 3, so a draw of 1 skips the first two and gives index 2. Leading zero weights are
// passed over even when the draw is 0.
TEST_F(HelperTest, WeightedIndexFollowsTheDraw) {
    struct Case {
        std::vector<float> weights;
        float draw;
        int index;
    };
    const std::vector<Case> cases = {
        {{0, 0, 5}, 0, 2},
        {{0, 0, 5}, 2.5f, 2},
        {{0, 0, 5}, 5, 2},
        {{1, 1}, 0, 0},
        {{1, 1}, 0.999f, 0},
        {{1, 1}, 1, 1},
        {{1, 1}, 1.999f, 1},
        {{1, 0, 2, 0}, 1, 2},
        {{0.5f, 0.25f, 0.25f}, 0.5f, 1},
        // A draw on the positive total (both ends are included) belongs to the last entry that can
        // be drawn, not to the first.
        {{1, 1}, 2, 1},
        {{3, 0}, 3, 0},
        {{1, 2, 0, 0}, 3, 1},
    };
    for (const auto& c : cases) {
        // The forced value stands in for the random draw made inside the next call, so push and
        // call must stay paired.
        Random::PushForcedValue(c.draw);
        EXPECT_EQ(Helper::GetRandomWeightedIndex(c.weights), c.index) << "draw " << c.draw;
    }
    EXPECT_FALSE(log.Contains("This shouldn't happen?"));
}

TEST_F(HelperTest, WeightedIndexWithNothingToDrawLogsAndGivesZero) {
    // An empty list and a list of zeros are treated alike: index 0 and an error. Callers get 0 for
    // an empty list too, where it is not a valid position.
    for (const std::vector<float>& weights : {std::vector<float>{}, std::vector<float>{0, 0}}) {
        log.Clear();
        EXPECT_EQ(Helper::GetRandomWeightedIndex(weights), 0);
        EXPECT_TRUE(log.Contains(eng::LogType::Error, "This shouldn't happen?"));
    }
}

TEST_F(HelperTest, WeightedIndexNeverPicksAZeroWeightAndKeepsTheOdds) {
    int counts[3] = {0, 0, 0};
    for (int i = 0; i < 4000; ++i) ++counts[Helper::GetRandomWeightedIndex({1, 0, 3})];
    EXPECT_EQ(counts[1], 0);
    // Weight 3 out of a total of 4 should win 75% of the draws. The spread for 4000 draws is about
    // 0.007, so a margin of 0.03 is wide enough for chance and still catches wrong odds.
    EXPECT_NEAR(counts[2] / 4000.0, 0.75, 0.03);
    for (int i = 0; i < 200; ++i) EXPECT_EQ(Helper::GetRandomWeightedIndex({0, 0, 5}), 2);
}

TEST_F(HelperTest, MappedIndexPlacesStrengthAgainstHardness) {
    struct Case {
        int layers, strength, hardness, index;
    };
    // The index is the middle layer plus strength minus hardness, held within 0 and layers - 1.
    // With 5 layers the middle is 2: strength 3 against 1 gives 4, strength 9 against 1 gives 10
    // and is cut to 4, strength 1 against 3 gives 0. The INT_MAX and INT_MIN rows have a
    // difference that does not fit an int and must still end at the right edge.
    const std::vector<Case> cases = {
        {5, 3, 1, 4},
        {5, 9, 1, 4},
        {5, 1, 3, 0},
        {5, 2, 2, 2},
        {5, 1, 2, 1},
        {7, -3, 0, 0},
        {7, 0, 0, 3},
        {7, 4, 0, 6},
        {1, 9, 0, 0},
        {3, INT_MAX, INT_MIN, 2},
        {3, INT_MIN, INT_MAX, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Helper::GetMappedIndex(c.layers, c.strength, c.hardness), c.index)
            << c.layers << " " << c.strength << " " << c.hardness;
    EXPECT_FALSE(log.Contains("Layers"));
}

TEST_F(HelperTest, MappedIndexRefusesABadLayerCount) {
    // An even count has no middle layer. Zero and negative counts are refused with the same -1,
    // which is outside the valid indexes.
    EXPECT_EQ(Helper::GetMappedIndex(4, 1, 1), -1);
    EXPECT_TRUE(log.Contains(eng::LogType::Error, "Layers should be an odd number"));
    EXPECT_EQ(Helper::GetMappedIndex(0, 1, 1), -1);
    EXPECT_EQ(Helper::GetMappedIndex(-3, 1, 1), -1);
}

TEST_F(HelperTest, ParseEnumReadsNamesAndNumbers) {
    struct Case {
        const char* text;
        TestPerk value;
    };
    // Names match in any letter case and with blanks around them. Numbers may carry one sign and
    // are matched by value, so "3" is ScratchByHand and "-1" is Null.
    const std::vector<Case> cases = {
        {"IgnoranceIsBliss", TestPerk::IgnoranceIsBliss},
        {"ignoranceisbliss", TestPerk::IgnoranceIsBliss},
        {"PLATEMASTER5000", TestPerk::PlateMaster5000},
        {"  XRay ", TestPerk::XRay},
        {"null", TestPerk::Null},
        {"3", TestPerk::ScratchByHand},
        {"-1", TestPerk::Null},
        {"+2", TestPerk::PlateMaster5000},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Helper::ParseEnum<TestPerk>(c.text), c.value) << c.text;
        // Starts from another member so that, in all cases but the XRay one, an output left
        // unwritten would be noticed.
        TestPerk out = TestPerk::XRay;
        EXPECT_TRUE(Helper::TryParseEnum<TestPerk>(c.text, out)) << c.text;
        EXPECT_EQ(out, c.value) << c.text;
    }
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(HelperTest, ParseEnumFailuresLogAndGiveTheZeroValue) {
    // The zero value, not the first member: SelfMadeMillionaire is 0, Null is -1.
    for (const char* text : {"Ignorance is Bliss", "99", "2.0", "0x1", "Xray Vision", "++2"}) {
        log.Clear();
        EXPECT_EQ(Helper::ParseEnum<TestPerk>(text), TestPerk::SelfMadeMillionaire) << text;
        EXPECT_TRUE(
            log.Contains(eng::LogType::Error, std::string("Could not find enum: ") + text + " in type: T"))
            << text;
        log.Clear();
        TestPerk out = TestPerk::XRay;
        EXPECT_FALSE(Helper::TryParseEnum<TestPerk>(text, out)) << text;
        // On failure the output is overwritten with the zero value; the XRay it held before is not
        // kept.
        EXPECT_EQ(out, TestPerk::SelfMadeMillionaire);
        EXPECT_TRUE(log.Contains(eng::LogType::Error, std::string("Could not parse enum: ") + text));
    }
    // Empty text: ParseEnum stays quiet, TryParseEnum logs.
    log.Clear();
    EXPECT_EQ(Helper::ParseEnum<TestPerk>(""), TestPerk::SelfMadeMillionaire);
    EXPECT_TRUE(log.Entries().empty());
    TestPerk out = TestPerk::XRay;
    EXPECT_FALSE(Helper::TryParseEnum<TestPerk>("", out));
    EXPECT_TRUE(log.Contains("Could not parse enum: "));
}

TEST_F(HelperTest, DisplayNamesSpaceTheMemberName) {
    struct Case {
        TestPerk value;
        const char* name;
    };
    // A space goes before a capital that follows another character, also after a digit, as in
    // "Lucky7 Seven". The words Is and By are put in lower case wherever they stand, even at the
    // start, as in "is This Luck". PlateMaster5000 is an exception that stays in one word, and a
    // value without a member prints as its number.
    const std::vector<Case> cases = {
        {TestPerk::SelfMadeMillionaire, "Self Made Millionaire"},
        {TestPerk::IgnoranceIsBliss, "Ignorance is Bliss"},
        {TestPerk::PlateMaster5000, "PlateMaster5000"},
        {TestPerk::ScratchByHand, "Scratch by Hand"},
        {TestPerk::IsThisLuck, "is This Luck"},
        {TestPerk::XRay, "X Ray"},
        {TestPerk::Lucky7Seven, "Lucky7 Seven"},
        {TestPerk::Null, "Null"},
        {static_cast<TestPerk>(42), "42"},
    };
    for (const auto& c : cases) EXPECT_EQ(Helper::EnumToDisplayName(c.value), c.name);
    EXPECT_EQ(Helper::DisplayNameFromMemberName("Plate Master5000"), "PlateMaster5000");
    EXPECT_EQ(Helper::DisplayNameFromMemberName(""), "");
}

TEST_F(HelperTest, RemovesDigitsWherever) {
    EXPECT_EQ(Helper::RemoveNumbersFromString("reward2"), "reward");
    EXPECT_EQ(Helper::RemoveNumbersFromString("1scr4tch_09"), "scrtch_");
    EXPECT_EQ(Helper::RemoveNumbersFromString("123"), "");
    EXPECT_EQ(Helper::RemoveNumbersFromString(""), "");
}

TEST_F(HelperTest, GrowthIsTakenInSinglePrecision) {
    // The growth factor is a float: 1.15f squared is 1.3224999904632568, and times 100 that gives
    // the long value expected here. Computing the power in double would give another last part,
    // and prices would shift.
    EXPECT_EQ(Helper::GetPrice(100, 1.15f, 2), 132.24999904632568);
    EXPECT_EQ(Helper::GetPrice(250, 1.15f, 0), 250.0);
    // 10 times 1.5 cubed is 33.75, which is cut to 33; the negative twin is -33.75 and goes down
    // to -34.
    EXPECT_EQ(Helper::GetPredictedValueInt(10, 1.5f, 3), 33);
    EXPECT_EQ(Helper::GetPredictedValueInt(-10, 1.5f, 3), -34);  // rounded down, not towards zero
    EXPECT_EQ(Helper::GetPredictedValueInt(100, 1.15f, 2), 132);
    EXPECT_EQ(Helper::GetPredictedValueFloat(1, 1.15f, 2), 1.15f * 1.15f);
    EXPECT_EQ(Helper::GetPredictedValueFloat(2, 1.5f, 3), 6.75f);
    EXPECT_EQ(static_cast<double>(Helper::GetPredictedValueFloat(1, 1.15f, 2)), 1.3224999904632568);
}

TEST_F(HelperTest, PredictedIntSaturatesInsteadOfOverflowing) {
    EXPECT_EQ(Helper::GetPredictedValueInt(1000, 10, 20), INT_MAX);
    EXPECT_EQ(Helper::GetPredictedValueInt(-1000, 10, 20), INT_MIN);
    // A float cannot hold INT_MAX exactly, and yet a growth of 1 has to return it unchanged.
    EXPECT_EQ(Helper::GetPredictedValueInt(INT_MAX, 1, 5), INT_MAX);
    // Converting NaN to int is undefined in C++, so it needs its own result, which is 0.
    EXPECT_EQ(Helper::GetPredictedValueInt(1, std::nanf(""), 1), 0);
    EXPECT_EQ(Helper::GetPredictedValueInt(1, 1e30f, 5), INT_MAX);  // infinity
}

TEST_F(HelperTest, NormalizedChancesAddUpToAThousand) {
    SymbolData a, b, c;
    a.id = "A";
    b.id = "B";
    c.id = "C";
    const std::vector<SymbolChance> in = {{&a, 1}, {&b, 1}, {&c, 1}};
    auto out = Helper::GetNormalizedChances(in);
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0].data, &a);
    EXPECT_EQ(out[1].data, &b);
    EXPECT_EQ(out[2].data, &c);
    // Three equal weights give 1000/3 each, and in float the three shares need not add up to
    // exactly 1000. The first entry takes the difference, which is why it is compared with share
    // plus remainder while the others are compared with the plain share.
    EXPECT_EQ(out[1].chance, 1000.0f / 3.0f);
    EXPECT_EQ(out[2].chance, 1000.0f / 3.0f);
    EXPECT_NEAR(out[0].chance, 333.333f, 1e-3);
    const float share = 1000.0f / 3.0f;
    EXPECT_EQ(out[0].chance, share + (1000.0f - (share + share + share)));
    EXPECT_EQ(in[0].chance, 1);  // the input is left alone

    auto weighted = Helper::GetNormalizedChances({{&a, 3}, {&b, 1}});
    EXPECT_EQ(weighted[0].chance, 750);
    EXPECT_EQ(weighted[1].chance, 250);
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(HelperTest, NormalizedChancesFaults) {
    SymbolData a, b;
    a.id = "Cherry";
    b.id = "Bell";
    // Zero total: zeros, not NaN.
    auto zeros = Helper::GetNormalizedChances({{&a, 0}, {&b, 0}});
    ASSERT_EQ(zeros.size(), 2u);
    EXPECT_EQ(zeros[0].chance, 0);
    EXPECT_EQ(zeros[1].chance, 0);
    EXPECT_TRUE(Helper::GetNormalizedChances({}).empty());

    // A symbol listed twice: one entry with both shares, logged by id.
    auto merged = Helper::GetNormalizedChances({{&a, 1}, {&b, 2}, {&a, 1}});
    ASSERT_EQ(merged.size(), 2u);
    EXPECT_EQ(merged[0].data, &a);
    EXPECT_FLOAT_EQ(merged[0].chance, 500);
    EXPECT_FLOAT_EQ(merged[1].chance, 500);
    EXPECT_TRUE(log.Contains(eng::LogType::Error, "Cherry"));
}

TEST_F(HelperTest, FormatsTime) {
    // The leading unit is printed without padding and the units after it with two digits. Hours
    // are the largest unit: 90061 seconds is 25 hours, 1 minute and 1 second, with no days.
    const std::vector<std::pair<int, const char*>> cases = {
        {0, "0s"},         {59, "59s"},          {60, "1m:00s"},       {61, "1m:01s"},
        {3599, "59m:59s"}, {3600, "1h:00m:00s"}, {3725, "1h:02m:05s"}, {90061, "25h:01m:01s"},
    };
    for (const auto& [seconds, text] : cases) EXPECT_EQ(Helper::FormatTime(seconds), text);
}

TEST_F(HelperTest, RoundsHalvesAwayFromZero) {
    EXPECT_EQ(Helper::Round(2.5), 3);
    EXPECT_EQ(Helper::Round(-2.5), -3);
    EXPECT_EQ(Helper::Round(2.4), 2);
    // Adding 0.5 and rounding down would fail here, because the sum already rounds to 1.0 in
    // double.
    EXPECT_EQ(Helper::Round(0.49999999999999994), 0);
    // Far beyond any integer type, so the result has to stay a double throughout.
    EXPECT_EQ(Helper::Round(1e300), 1e300);
}

TEST_F(HelperTest, PickRandomCoversTheListAndEmptyIsNeutral) {
    const std::vector<int> list = {4, 5, 6};
    bool seen[3] = {false, false, false};
    for (int i = 0; i < 300; ++i) {
        int v = Helper::PickRandom(list);
        // The range is asserted before v - 4 is used as an index into seen.
        ASSERT_GE(v, 4);
        ASSERT_LE(v, 6);
        seen[v - 4] = true;
    }
    EXPECT_TRUE(seen[0] && seen[1] && seen[2]);
    EXPECT_EQ(Helper::PickRandom(std::vector<std::string>{"only"}), "only");

    // An empty list gives the default value of its element type, an empty string or a null
    // pointer, and logs once for each call.
    EXPECT_EQ(Helper::PickRandom(std::vector<std::string>{}), "");
    EXPECT_EQ(Helper::PickRandom(std::vector<const SymbolData*>{}), nullptr);
    EXPECT_EQ(log.Count("empty list"), 2u);
}

TEST_F(HelperTest, SmallOnes) {
    EXPECT_TRUE(Helper::NullOrEmpty(static_cast<const char*>(nullptr)));
    EXPECT_TRUE(Helper::NullOrEmpty(""));
    EXPECT_TRUE(Helper::NullOrEmpty(std::string()));
    EXPECT_FALSE(Helper::NullOrEmpty(" "));
    EXPECT_EQ(Helper::GetVersion(), ST_VERSION);
    EXPECT_FALSE(Helper::GetVersion().empty());
}

// Uses its own TestWorld and not the fixture, because the clipboard belongs to the platform that
// the world provides. Each direction is checked against the platform directly, so an error made
// the same way in both helpers cannot cancel out.
TEST(HelperClipboard, CopiesAndReadsThroughThePlatform) {
    eng::TestWorld w;
    Helper::CopyToClipboard("save text ✓");
    EXPECT_EQ(w.platform().GetClipboardText(), "save text ✓");
    w.platform().SetClipboardText("pasted");
    EXPECT_EQ(Helper::ReadFromClipboard(), "pasted");
}

TEST_F(HelperTest, Base64KnownValuesAndRoundTrip) {
    // One, two and three input bytes give two, one and no padding characters; the last row is a
    // two-byte UTF-8 letter.
    const std::vector<std::pair<std::string, std::string>> known = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"foobar", "Zm9vYmFy"},
        {"\xC3\xBC", "w7w="},
    };
    for (const auto& [plain, encoded] : known) {
        EXPECT_EQ(Helper::Base64Encode(plain), encoded);
        EXPECT_EQ(Helper::Base64Decode(encoded), plain);
    }
    for (std::string s :
         {std::string("Grüße, Straße"), std::string("日本語のチケット"), std::string("emoji 🎟🐈"),
          std::string("{\"money\": 1.0}\n"), std::string("a\0b", 3)}) {
        EXPECT_EQ(Helper::Base64Decode(Helper::Base64Encode(s)), s);
    }
    std::string allBytesUtf8;
    // Samples each seventh code point below 0x800, written by hand as one or two UTF-8 bytes: 134
    // becomes C2 86. The text has to be valid UTF-8, since decoding replaces other bytes and the
    // round trip would not match.
    for (int cp = 1; cp < 0x800; cp += 7) {
        if (cp < 0x80) {
            allBytesUtf8.push_back(static_cast<char>(cp));
        } else {
            allBytesUtf8.push_back(static_cast<char>(0xC0 | cp >> 6));
            allBytesUtf8.push_back(static_cast<char>(0x80 | (cp & 63)));
        }
    }
    EXPECT_EQ(Helper::Base64Decode(Helper::Base64Encode(allBytesUtf8)), allBytesUtf8);
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(HelperTest, Base64DecodeSkipsBlanksAndLineBreaks) {
    EXPECT_EQ(Helper::Base64Decode("Zm9v\nYmFy"), "foobar");
    EXPECT_EQ(Helper::Base64Decode("  Zm9v\r\nYm\tFy  \n"), "foobar");
    // Blanks are dropped before the length is judged, even between padding characters: these five
    // characters count as the four of "Zg==".
    EXPECT_EQ(Helper::Base64Decode("Zg= ="), "f");
    EXPECT_EQ(Helper::Base64Decode(" \n "), "");
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(HelperTest, Base64DecodeRefusesBrokenTextWithoutEchoingIt) {
    const std::vector<std::string> broken = {
        "secret###",  // not Base64 at all
        "###",        // the design's own example
        "secretZgx",  // length not a multiple of 4
        "Zg===",      // three padding characters
        "Z===",       // too much padding
        "Zg=a",       // padding inside
        "Zm9=Zm9v",   // padding before the end
        "====",       //
        "Zm9v-_==",   // URL-safe alphabet is not ours
    };
    for (std::string text : broken) {
        log.Clear();
        EXPECT_EQ(Helper::Base64Decode(text), "") << text;
        // Empty text is also the correct result for empty input, so the single error is what marks
        // a refusal. The message must not repeat the input, which is why several broken texts
        // carry "secret" or "Zm9" as a marker to search for.
        EXPECT_EQ(log.Entries().size(), 1u) << text;
        EXPECT_TRUE(log.Contains(eng::LogType::Error, "Base-64")) << text;
        EXPECT_FALSE(log.Contains("secret")) << text;
        EXPECT_FALSE(log.Contains("Zm9")) << text;
    }
}

TEST_F(HelperTest, Base64DecodeCapsTheSize) {
    std::string huge(Helper::MAX_BASE64_LENGTH + 4, 'A');
    EXPECT_EQ(Helper::Base64Decode(huge), "");
    EXPECT_TRUE(log.Contains(eng::LogType::Error, "too long"));
    // Just under the cap still decodes.
    std::string large(Helper::MAX_BASE64_LENGTH / 4 * 4, 'A');
    // Each four characters give three bytes. A run of A decodes to zero bytes, which are valid
    // UTF-8, so no replacement changes the size.
    EXPECT_EQ(Helper::Base64Decode(large).size(), large.size() / 4 * 3);
}

TEST_F(HelperTest, Base64DecodeReplacesInvalidUtf8) {
    const std::string R = "\xEF\xBF\xBD";
    // Encoding keeps the raw bytes, so the replacement happens on decoding. A cut-off but
    // otherwise valid start counts as one fault and gives one mark, while bytes that can never
    // begin or continue a valid sequence get one each. The first literal is split because a hex
    // escape would also swallow the letters abc.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"\xFF"
         "abc",
         R + "abc"},
        {"a\x80z", "a" + R + "z"},
        {"\xC0\xAF", R + R},  // overlong slash
        {"\xE6\x97", R},      // cut-off sequence at the end
        {"\xE6\x97"
         "x",
         R + "x"},                                 // cut-off sequence in the middle
        {"\xED\xA0\x80", R + R + R},               // a surrogate half
        {"\xF4\x90\x80\x80", R + R + R + R},       // past U+10FFFF
        {"\xF0\x9F\x8E\x9F", "\xF0\x9F\x8E\x9F"},  // a well-formed emoji stays
    };
    for (const auto& [bytes, text] : cases)
        EXPECT_EQ(Helper::Base64Decode(Helper::Base64Encode(bytes)), text);
}
