#pragma once
#include <cstddef>
#include <exception>
#include <memory>
#include <string>

class SaveData;
class StaticData;

// The rules an outside save text must pass before it may replace the player's progress: a pasted
// import or a downloaded cloud copy. Also the checks every read of a save makes before the parser
// sees the text, and the form of a parse failure that is safe to log (it never quotes the text).
class SaveAcceptance {
public:
    // Far above what the document needs (about five levels); a stack-deep text is refused unparsed.
    static constexpr int MAX_NESTING_DEPTH = 64;
    // A save is a few kilobytes; an outside text above this is not one.
    static constexpr size_t MAX_IMPORT_BYTES = 4 * 1024 * 1024;

    // The deepest nesting of objects and arrays in JSON text, strings skipped; counting stops at
    // `stopAt` + 1, so a huge text costs one pass.
    static int NestingDepth(const std::string& text, int stopAt = MAX_NESTING_DEPTH);
    // "parse error at line L, column C: reason" without the fragment of input the parser quotes.
    static std::string SafeParseMessage(const std::exception& error);

    enum class Outcome {
        Accepted,
        NoDocument,  // empty, the literal null: nothing to import
        Invalid,     // a document that fails the rules below
        Unreadable,  // not JSON, or not a save document's shape (`reason` says where, not what)
    };
    struct Result {
        Outcome outcome = Outcome::NoDocument;
        std::shared_ptr<SaveData> document;
        std::string reason;  // never holds any of the text
    };
    // Reads `json` as a save document and checks it: at most MAX_IMPORT_BYTES, nesting limited, our
    // own writer's text of it reads back to the same text, `currentAct` 1 to 5, money and tokens
    // finite. Map keys and names from the text stay out of every message.
    static Result Check(const std::string& json, const StaticData* registry);
};
