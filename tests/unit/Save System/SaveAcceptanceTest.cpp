// What every read of a save checks before the parser, the rules an outside save passes, and the
// 64-bit times that must neither wrap nor break the read.
#include "Save System/SaveAcceptance.h"

#include <limits>

#include <gtest/gtest.h>

#include "Save System/SaveManager.h"
#include "unit/Save System/SaveFixture.h"

namespace {

class SaveAcceptanceTest : public SaveFixture {};

TEST_F(SaveAcceptanceTest, NestingIsCountedOutsideStringsAndStopsEarly) {
    EXPECT_EQ(SaveAcceptance::NestingDepth("{}"), 1);
    // The brackets open in the order { [ { [ [, which makes five levels; closed ones do not add
    // up.
    EXPECT_EQ(SaveAcceptance::NestingDepth(R"({"a": [1, {"b": [[]]}]})"), 5);
    // The escaped quote does not end the string, so the brackets after it still count as text and
    // only the outer brace remains.
    EXPECT_EQ(SaveAcceptance::NestingDepth(R"({"a": "[[[[{{{{\"[[["})"), 1)
        << "brackets in strings do not count";
    // With a limit of 64 the count returns 65, one past the limit, which is enough to refuse the
    // text without walking a million brackets.
    EXPECT_EQ(SaveAcceptance::NestingDepth(std::string(1000000, '['), 64), 65) << "stops past the limit";
    // The game's own document is far below the limit.
    SaveData full(registry);
    // A table item makes the document reach its nested parts: root, layerOne, tableItemSaves, the
    // item and its cachedSymbols list are five levels.
    full.layerOne.tableItemSaves.emplace_back("Lucky Seven");
    EXPECT_LT(SaveAcceptance::NestingDepth(full.ToJson()), 10);
}

TEST_F(SaveAcceptanceTest, ParseErrorsGiveAPositionAndAReasonButNeverTheText) {
    // The marker sits in a bare value, an unclosed key, trailing text and a wrongly quoted string,
    // so different parser failures are covered.
    for (const std::string& text : {std::string("{\"a\": SECRETVALUE}"), std::string("{\"SECRETKEY"),
                                   std::string("{\"a\": 1} SECRETTAIL"), std::string("{\"a\": 'SECRET'}")}) {
        SCOPED_TRACE(text);
        std::string error;
        EXPECT_EQ(SaveData::FromJson(text, registry, &error), nullptr);
        EXPECT_NE(error.find("parse error at line 1, column"), std::string::npos) << error;
        EXPECT_EQ(error.find("SECRET"), std::string::npos) << error;
        EXPECT_EQ(error.find("last read"), std::string::npos) << error;
    }
    // Map keys and enum names from the text stay out of messages and warnings alike.
    w.log().Clear();
    std::string error;
    // This text is valid JSON and fails only on the type of the map value, so the message is made
    // after parsing, where the key is at hand.
    EXPECT_EQ(SaveData::FromJson(R"({"boughtPrestigeUpgrades": {"SECRETKEY": "x"}})", registry, &error),
              nullptr);
    EXPECT_EQ(error.find("SECRET"), std::string::npos) << error;
    // A null map value does not fail the read, which leaves the log as the place where the key
    // could leak.
    EXPECT_NE(SaveData::FromJson(R"({"boughtPrestigeUpgrades": {"SECRETKEY": null}})", registry, &error),
              nullptr);
    EXPECT_FALSE(w.log().Contains("SECRET"));
}

TEST_F(SaveAcceptanceTest, TheRulesForAnOutsideSave) {
    using O = SaveAcceptance::Outcome;
    SaveData good(registry);
    good.currentAct = 3;
    good.layerOne.money = 1e30;
    // NoDocument means there is nothing to read, Unreadable that the JSON or a member type fails,
    // and Invalid that a limit or value rule is broken. So 1e400 is Unreadable because it
    // overflows a double, while the string "NaN" reads as a number and is then refused as Invalid.
    // Acts run from 1 to 5. The deep text has 101 levels, and the large one exceeds
    // MAX_IMPORT_BYTES by the JSON around its filler.
    struct Case {
        const char* what;
        std::string text;
        O outcome;
    } cases[] = {
        {"our own document", good.ToJson(), O::Accepted},
        {"an older document with members missing", R"({"currentAct": 2, "tokens": 7.0})", O::Accepted},
        {"empty", "", O::NoDocument},
        {"the literal null", " null\n", O::NoDocument},
        {"not JSON", "{\"currentAct\": 2", O::Unreadable},
        {"an array", "[1]", O::Unreadable},
        {"a wrong member type", R"({"currentAct": "two"})", O::Unreadable},
        {"act 0", R"({"currentAct": 0})", O::Invalid},
        {"act 6", R"({"currentAct": 6})", O::Invalid},
        {"act 5", R"({"currentAct": 5})", O::Accepted},
        {"money NaN", R"({"layerOne": {"money": "NaN"}})", O::Invalid},
        {"money -Infinity", R"({"layerOne": {"money": "-Infinity"}})", O::Invalid},
        {"tokens Infinity", R"({"tokens": "Infinity"})", O::Invalid},
        {"money beyond a double", R"({"layerOne": {"money": 1e400}})", O::Unreadable},
        {"too deep", "{\"a\": " + std::string(100, '[') + std::string(100, ']') + "}", O::Invalid},
        {"too large",
         "{\"currentAct\": 2, \"x\": \"" + std::string(SaveAcceptance::MAX_IMPORT_BYTES, 'x') + "\"}",
         O::Invalid},
    };
    for (const Case& c : cases) {
        // Traces the label and not the text, since one of the texts is longer than
        // MAX_IMPORT_BYTES.
        SCOPED_TRACE(c.what);
        SaveAcceptance::Result r = SaveAcceptance::Check(c.text, registry);
        EXPECT_EQ(r.outcome, c.outcome) << r.reason;
        // A refused text must not hand out a half-read document.
        EXPECT_EQ(r.document != nullptr, c.outcome == O::Accepted);
    }
}

TEST_F(SaveAcceptanceTest, SixtyFourBitTimesSaturateInsteadOfWrapping) {
    // The first value is the largest int64 and passes unchanged. One more would wrap to the
    // smallest value, and 18446744073709551615, the largest unsigned one, would wrap to -1; both
    // must stop at the maximum. The negative side mirrors this, and 4.0E+18 shows that exponent
    // form within range stays exact.
    struct Case {
        const char* text;
        int64_t played;
    } cases[] = {
        {R"({"playedTime": 9223372036854775807})", std::numeric_limits<int64_t>::max()},
        {R"({"playedTime": 9223372036854775808})", std::numeric_limits<int64_t>::max()},
        {R"({"playedTime": 18446744073709551615})", std::numeric_limits<int64_t>::max()},
        {R"({"playedTime": 9.223372036854775808E+18})", std::numeric_limits<int64_t>::max()},
        {R"({"playedTime": 1e300})", std::numeric_limits<int64_t>::max()},
        {R"({"playedTime": -9223372036854775808})", std::numeric_limits<int64_t>::min()},
        {R"({"playedTime": -1e300})", std::numeric_limits<int64_t>::min()},
        {R"({"playedTime": 4.0E+18})", 4000000000000000000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string error;
        auto d = SaveData::FromJson(c.text, registry, &error);
        ASSERT_NE(d, nullptr) << error;
        EXPECT_EQ(d->playedTime, c.played);
    }
    // 32-bit fields stay strict.
    EXPECT_EQ(SaveData::FromJson(R"({"currentAct": 2147483648})", registry), nullptr);

    // A save adds the time since the load without wrapping past the largest value.
    WriteSave(R"({"playedTime": 9223372036854775807, "timestamp": -9223372036854775808})");
    auto* manager = eng::GameObject::Create("Save Manager")
                        ->AddComponent<SaveManager>(nullptr, std::make_shared<RecordingHooks>());
    // Subtracting this timestamp from a clock at or after 1970 already exceeds an int64, so the
    // elapsed time must saturate as well as the sum with playedTime.
    SaveData::Current()->timestamp = std::numeric_limits<int64_t>::min();
    ASSERT_TRUE(manager->Save());
    EXPECT_EQ(SaveData::Current()->playedTime, std::numeric_limits<int64_t>::max());
    // Reads the file again, so the saturated value is checked on disk and not only in memory.
    auto stored = SaveData::FromJson(ReadSave(), registry);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->playedTime, std::numeric_limits<int64_t>::max());
}

}  // namespace
