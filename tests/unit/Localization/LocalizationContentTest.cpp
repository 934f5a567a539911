/*
 * Walks the shipped UI string tables and flag images on disk and measures each locale against
 * English. The codes in locales.json drive both content tests: for each one a JSON table is
 * compared with en.json by key, value and token, and an SVG flag is looked up. Tokens are compared
 * as multisets, so a translation may reorder placeholders but not drop, add or repeat one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "engine/platform/Files.h"
#include "engine/platform/Platform.h"

// The shipped string tables and flags, checked as files so that a broken or half-translated locale
// fails here rather than on a player's screen.

namespace {

using Json = nlohmann::ordered_json;

// Keys that a locale may lack on purpose, with the reason. Keep it short: a missing entry shows
// the English text, which a player notices.
const std::map<std::string, std::string> INTENTIONALLY_UNTRANSLATED = {};

std::string LocalizationRoot() {
    return eng::Files::Join(eng::Platform::AssetsPath(), "localization");
}

// Reports a missing or malformed file as a non-fatal failure and hands back an empty object, so
// the caller carries on and can still check other files. A file that parses to something other
// than an object is returned as it is, which is why callers test is_object().
Json ReadJson(const std::string& path) {
    auto text = eng::Files::ReadText(path);
    if (!text) {
        ADD_FAILURE() << "missing " << path;
        return Json::object();
    }
    try {
        return Json::parse(*text);
    } catch (const std::exception& e) {
        ADD_FAILURE() << path << ": " << e.what();
        return Json::object();
    }
}

std::vector<std::string> LocaleCodes() {
    std::vector<std::string> codes;
    Json doc = ReadJson(eng::Files::Join(LocalizationRoot(), "locales.json"));
    // An entry without a code becomes an empty string instead of being dropped, so it still counts
    // towards the expected number of locales.
    for (const auto& l : doc.value("locales", Json::array())) codes.push_back(l.value("code", ""));
    return codes;
}

// Everything a translation must carry over unchanged: "{x}"-style placeholders and rich-text tags.
std::multiset<std::string> Tokens(const std::string& text) {
    std::multiset<std::string> out;
    for (size_t i = 0; i < text.size(); ++i) {
        char open = text[i];
        if (open != '{' && open != '<') continue;
        char close = open == '{' ? '}' : '>';
        size_t end = text.find(close, i + 1);
        // An opener with no closer is plain text; the scan goes on with the next character.
        if (end == std::string::npos) continue;
        out.insert(text.substr(i, end - i + 1));
        // Jumps to the closer, so nothing inside a token is scanned again: "{a<b}" is one token.
        i = end;
    }
    return out;
}

// A multiset iterates in sorted order, so "{1} of {0}" and "{0}/{1}" both give "{0} {1} " and
// compare equal.
std::string Join(const std::multiset<std::string>& tokens) {
    std::string s;
    for (const auto& t : tokens) s += t + " ";
    return s;
}

}  // namespace

TEST(LocalizationContent, TokensAreFoundInText) {
    EXPECT_EQ(Tokens("Level {x} of {x}"), (std::multiset<std::string>{"{x}", "{x}"}));
    EXPECT_EQ(Tokens("<b>{0}</b> left {"), (std::multiset<std::string>{"<b>", "{0}", "</b>"}));
    EXPECT_TRUE(Tokens("plain").empty());
}

TEST(LocalizationContent, EveryLocaleHasEveryEnglishEntryWithItsPlaceholders) {
    const std::vector<std::string> codes = LocaleCodes();
    ASSERT_EQ(codes.size(), 12u);
    ASSERT_EQ(codes.front(), "en");
    const std::string tableDir = eng::Files::Join(LocalizationRoot(), "UI");
    Json en = ReadJson(eng::Files::Join(tableDir, "en.json"));
    ASSERT_TRUE(en.is_object());
    ASSERT_FALSE(en.empty());

    // English is in the list too and comes first, so its values are proven to be strings before
    // they are read as strings below.
    for (const std::string& code : codes) {
        SCOPED_TRACE(code);
        Json table = ReadJson(eng::Files::Join(tableDir, code + ".json"));
        ASSERT_TRUE(table.is_object());
        for (auto it = table.begin(); it != table.end(); ++it) {
            EXPECT_TRUE(en.contains(it.key())) << "'" << it.key() << "' is not an English entry (stale?)";
            ASSERT_TRUE(it.value().is_string()) << it.key();
            EXPECT_FALSE(it.value().get<std::string>().empty()) << it.key() << " is empty";
        }
        for (auto it = en.begin(); it != en.end(); ++it) {
            const std::string& key = it.key();
            if (!table.contains(key)) {
                EXPECT_TRUE(INTENTIONALLY_UNTRANSLATED.count(key)) << "'" << key << "' is missing";
                continue;
            }
            const std::string english = it.value().get<std::string>();
            const std::string translated = table[key].get<std::string>();
            EXPECT_EQ(Join(Tokens(translated)), Join(Tokens(english)))
                << "'" << key << "': \"" << translated << "\" does not keep the placeholders of \"" << english
                << "\"";
        }
    }
}

TEST(LocalizationContent, EveryLocaleHasAFlagWithoutText) {
    const std::string flags = eng::Files::Join(eng::Platform::AssetsPath(), "sprites/Flags");
    for (const std::string& code : LocaleCodes()) {
        auto svg = eng::Files::ReadText(eng::Files::Join(flags, code + ".svg"));
        ASSERT_TRUE(svg) << "no flag for " << code;
        EXPECT_NE(svg->find("<svg"), std::string::npos) << code;
        // A substring search, so <textPath> is refused as well.
        EXPECT_EQ(svg->find("<text"), std::string::npos) << code;
    }
}
