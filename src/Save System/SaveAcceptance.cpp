/*
 * Decides whether a text from outside may become a save document. Check goes from cheap tests to
 * costly ones: size, blank or null, nesting, the parse through SaveData::FromJson, value ranges,
 * and a comparison after writing and reading back. The first failed step ends it through refuse,
 * which drops the document, so only an accepted result carries one. FromJson itself calls
 * NestingDepth and SafeParseMessage, so reads that do not come through Check use them too.
 */
#include "Save System/SaveAcceptance.h"

#include <cmath>

#include "General/JsonCodec.h"
#include "Save System/SaveData.h"

int SaveAcceptance::NestingDepth(const std::string& text, int stopAt) {
    int depth = 0, deepest = 0;
    bool inString = false, escaped = false;
    for (char c : text) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            if (++depth > deepest) deepest = depth;
            // Stops at the first level past the limit: with a stopAt of 64 the scan ends on the
            // 65th open bracket and returns 65, which callers test with a plain greater-than.
            if (deepest > stopAt) return deepest;
        } else if ((c == '}' || c == ']') && depth > 0) {
            // The depth test above keeps a stray closing bracket from taking the count below zero,
            // which would hide nesting that follows.
            --depth;
        }
    }
    return deepest;
}

std::string SaveAcceptance::SafeParseMessage(const std::exception& error) {
    std::string what = error.what();
    // nlohmann's form: "[json.exception.parse_error.101] parse error at line 1, column 3: syntax error
    // while parsing value - invalid literal; last read: '<input>'; expected ..."
    if (what.rfind("[json.exception.", 0) == 0) {
        size_t close = what.find("] ");
        if (close != std::string::npos) what = what.substr(close + 2);
    }
    size_t quoted = what.find("; last read:");
    if (quoted != std::string::npos) what.resize(quoted);
    // Anything else in quotes may be input too.
    size_t quote = what.find('\'');
    if (quote != std::string::npos) what.resize(quote);
    while (!what.empty() && (what.back() == ' ' || what.back() == ';' || what.back() == ':')) what.pop_back();
    return what.empty() ? "parse error" : what;
}

SaveAcceptance::Result SaveAcceptance::Check(const std::string& json, const StaticData* registry) {
    Result result;
    auto refuse = [&](Outcome outcome, const std::string& why) {
        result.outcome = outcome;
        result.reason = why;
        result.document.reset();
        return result;
    };
    if (json.size() > MAX_IMPORT_BYTES)
        return refuse(Outcome::Invalid, "the text is larger than a save can be");
    size_t first = json.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return refuse(Outcome::NoDocument, "");
    // Only whitespace may follow the word, so a text such as "nullable" goes on to the parser and
    // is reported as unreadable instead.
    if (json.compare(first, 4, "null") == 0 &&
        json.find_first_not_of(" \t\r\n", first + 4) == std::string::npos)
        return refuse(Outcome::NoDocument, "");
    if (NestingDepth(json) > MAX_NESTING_DEPTH)
        return refuse(Outcome::Invalid, "the text is nested deeper than a save can be");

    std::string error;
    std::shared_ptr<SaveData> document = SaveData::FromJson(json, registry, &error);
    if (!document) return refuse(Outcome::Unreadable, error);

    if (document->currentAct < 1 || document->currentAct > 5)
        return refuse(Outcome::Invalid, "the act is not 1 to 5");
    if (!std::isfinite(document->layerOne.money))
        return refuse(Outcome::Invalid, "the money is not a number");
    if (!std::isfinite(document->tokens)) return refuse(Outcome::Invalid, "the tokens are not a number");
    // What we would store must read back as itself: a text that only half fits the document (values
    // our writer cannot keep) is not taken.
    const std::string ours = document->ToJson();
    // Both sides of the comparison come from our own writer, so different spacing in the incoming
    // text does not count against it.
    std::shared_ptr<SaveData> again = SaveData::FromJson(ours, registry, &error);
    if (!again || again->ToJson() != ours)
        return refuse(Outcome::Invalid, "the save does not read back as itself");

    result.outcome = Outcome::Accepted;
    result.document = std::move(document);
    return result;
}
