/*
 * Turns the ending's JSON text into an EndingLayout and checks the result against the rules the
 * ending relies on. Load reads the file, passes the text to Parse and logs each line Parse
 * reports; the layout is used even when there were errors. Parse starts from the defaults and
 * replaces only the members it can read, so one damaged entry does not cost the others. Check is a
 * separate step that changes nothing: Parse lets odd values such as a negative delay through, and
 * Check is what reports them.
 */
#include "Ending/EndingLayout.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/platform/Files.h"

using Json = nlohmann::json;

namespace {

// Returns false for a missing key as well as for anything but an array of exactly two numbers. The
// output is written only after all tests have passed, so a failed read keeps the caller's default.
bool ReadVec2(const Json& j, const char* key, eng::Vec2& out) {
    // This has to come first: reading a missing key with [] on a const Json is not allowed.
    if (!j.contains(key)) return false;
    const Json& v = j[key];
    if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number()) return false;
    out = {v[0].get<float>(), v[1].get<float>()};
    return true;
}

// Accepts "#RRGGBB" with or without the leading sign, in either letter case. On failure the output
// keeps its value.
bool ReadColor(const Json& j, const char* key, eng::Color& out) {
    if (!j.contains(key) || !j[key].is_string()) return false;
    std::string s = j[key].get<std::string>();
    if (!s.empty() && s[0] == '#') s.erase(0, 1);
    // Checked before the conversion because stoul is more lenient: it would take a sign or a "0x"
    // prefix, so the six characters "0x1234" would pass as a colour, and it throws when it finds
    // no digits.
    if (s.size() != 6 || s.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) return false;
    out = eng::Color::FromHex(static_cast<uint32_t>(std::stoul(s, nullptr, 16)));
    return true;
}

// A missing key is normal and leaves the default without a word; only a key with an unusable value
// adds an error line.
void ReadFloat(const Json& doc, const char* key, float& out, std::vector<std::string>& errors) {
    if (!doc.contains(key)) return;
    if (!doc[key].is_number() || !std::isfinite(doc[key].get<double>())) {
        errors.push_back(std::string("the ending's \"") + key + "\" is not a number; the default stays");
        return;
    }
    out = doc[key].get<float>();
}

}  // namespace

EndingLayout EndingLayout::Parse(const std::string& text, std::vector<std::string>& errors) {
    EndingLayout layout;
    // With the last argument false, broken text gives a discarded value instead of an exception,
    // which the next line tests. Valid JSON that is a list or a bare value is refused there too.
    Json doc = Json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        errors.push_back("the ending layout is not a JSON object");
        return layout;
    }
    if (doc.contains("finalChanceWinChances")) {
        const Json& list = doc["finalChanceWinChances"];
        // Collected in a separate list so that a bad entry halfway leaves the default untouched:
        // [25, "x", 100] keeps all seven default chances, not just the 25.
        std::vector<float> chances;
        bool ok = list.is_array();
        if (ok)
            for (const Json& c : list) {
                if (!c.is_number()) {
                    ok = false;
                    break;
                }
                chances.push_back(c.get<float>());
            }
        // Read as written, even or empty alike: the check reports it and the chance then reads 0.
        if (ok)
            layout.finalChanceWinChances = std::move(chances);
        else
            errors.push_back("the ending's \"finalChanceWinChances\" is not a list of numbers; the default stays");
    }
    // From here on the values are taken without a range check. A delay of -1 is stored as it is
    // and only shows up in Check.
    ReadFloat(doc, "horizonFadeStartScratchRatio", layout.horizonFadeStartScratchRatio, errors);
    ReadFloat(doc, "enableNextSlotDelay", layout.enableNextSlotDelay, errors);
    ReadFloat(doc, "startCreditsDelay", layout.startCreditsDelay, errors);
    ReadFloat(doc, "horizonMinAlphaBeforeFullyScratched", layout.horizonMinAlphaBeforeFullyScratched, errors);
    ReadFloat(doc, "horizonFinalFadeDuration", layout.horizonFinalFadeDuration, errors);
    ReadFloat(doc, "secondEndingWaitDurationSeconds", layout.secondEndingWaitDurationSeconds, errors);
    ReadFloat(doc, "doorOpenDuration", layout.doorOpenDuration, errors);
    ReadFloat(doc, "postDoorOpenDelay", layout.postDoorOpenDelay, errors);
    ReadFloat(doc, "blackscreenDelay", layout.blackscreenDelay, errors);
    ReadFloat(doc, "postKnockoutDelay", layout.postKnockoutDelay, errors);
    // Entries that are not strings are passed over silently. The names are matched against the
    // scene later, by EndingBuilder.
    if (doc.contains("objectsToDisable") && doc["objectsToDisable"].is_array())
        for (const Json& n : doc["objectsToDisable"])
            if (n.is_string()) layout.objectsToDisable.push_back(n.get<std::string>());
    // The order in the file is the order in which the windows are scratched, and the last one is
    // also the one that fades the horizon.
    if (doc.contains("slots") && doc["slots"].is_array()) {
        int index = 0;
        for (const Json& j : doc["slots"]) {
            // The number is raised before anything can be left out, so messages name the position
            // in the file. If entry 0 is dropped, entry 1 is still reported as window 1 although
            // it ends up first in slots.
            const std::string where = "horizon window " + std::to_string(index++);
            if (!j.is_object()) {
                errors.push_back(where + " is not an object and is left out");
                continue;
            }
            Slot s;
            eng::Vec2 size{100, 100};
            if (!ReadVec2(j, "pos", s.position)) errors.push_back(where + " has no \"pos\"; it sits at the centre");
            // Without a readable size the window silently keeps its 100 by 100 coating.
            if (ReadVec2(j, "size", size)) {
                // Fractions are cut off: 320.9 becomes 320, and 0.5 becomes 0, which the range
                // test below then refuses.
                s.width = static_cast<int>(size.x);
                s.height = static_cast<int>(size.y);
            }
            // Sides from 1 to 2048 are accepted. Leaving a window out moves the following ones up,
            // so a different window may become the last.
            if (s.width <= 0 || s.height <= 0 || s.width > 2048 || s.height > 2048) {
                errors.push_back(where + " has a coating size out of range; it is left out");
                continue;
            }
            if (j.contains("customScratchRatio") && j["customScratchRatio"].is_number())
                s.customScratchRatio = j["customScratchRatio"].get<float>();
            // A bad colour is reported, but the window stays, with the default coating colour.
            if (j.contains("coatingColor") && !ReadColor(j, "coatingColor", s.coatingColor))
                errors.push_back(where + " has a coating colour that is not #RRGGBB");
            // A missing cursor gives an empty key, which is not reported here but by Check.
            s.cursor = j.value("cursor", std::string());
            layout.slots.push_back(s);
        }
    }
    if (doc.contains("shaking") && doc["shaking"].is_array())
        for (const Json& j : doc["shaking"]) {
            // The sprite is the only thing a shaking piece must have. Without a position it sits
            // at the origin, and that is not reported.
            if (!j.is_object() || !j.contains("sprite") || !j["sprite"].is_string()) {
                errors.push_back("a shaking piece without a sprite is left out");
                continue;
            }
            Shake s;
            s.sprite = j["sprite"].get<std::string>();
            ReadVec2(j, "pos", s.position);
            if (j.contains("strengthMult") && j["strengthMult"].is_number())
                s.strengthMult = j["strengthMult"].get<float>();
            s.rumble = j.value("rumble", false);
            layout.shaking.push_back(s);
        }
    // Testing for the key first keeps the two cases apart: a missing colour is fine, a malformed
    // one is reported.
    if (doc.contains("finalTimeLabelAllJackpotsColor") &&
        !ReadColor(doc, "finalTimeLabelAllJackpotsColor", layout.finalTimeLabelAllJackpotsColor))
        errors.push_back("the ending's all-jackpots colour is not #RRGGBB");
    if (doc.contains("finalTimeLabelAllSuperJackpotsColor") &&
        !ReadColor(doc, "finalTimeLabelAllSuperJackpotsColor", layout.finalTimeLabelAllSuperJackpotsColor))
        errors.push_back("the ending's all-super-jackpots colour is not #RRGGBB");
    return layout;
}

// If the file cannot be read, the defaults come back with an empty window list, and the manager's
// finale then goes straight to the credits.
EndingLayout EndingLayout::Load(const std::string& assetsFolder) {
    const std::string path = eng::Files::Join(eng::Files::Join(assetsFolder, "templates"), FILE_NAME);
    const auto text = eng::Files::ReadText(path);
    if (!text) {
        eng::Log::Error(std::string("Could not read the ending layout templates/") + FILE_NAME +
                        "; the ending has no horizon windows");
        return EndingLayout{};
    }
    std::vector<std::string> errors;
    EndingLayout layout = Parse(*text, errors);
    for (const std::string& e : errors) eng::Log::Error("Ending layout: " + e);
    return layout;
}

// Returns one line per broken rule and an empty list when all hold. cursorExists may be null; then
// only empty cursor keys are reported, not missing sprites.
std::vector<std::string> EndingLayout::Check(bool (*cursorExists)(const std::string& name)) const {
    std::vector<std::string> f;
    // Tested before the parity, since a size of 0 would otherwise be reported as an even count.
    if (finalChanceWinChances.empty())
        f.push_back("finalChanceWinChances is empty");
    else if (finalChanceWinChances.size() % 2 == 0)
        f.push_back("finalChanceWinChances has an even count (" + std::to_string(finalChanceWinChances.size()) + ")");
    // Chances are parts of 1000, so 175 means 17.5%. The negated form also catches NaN, for which
    // every comparison is false.
    for (float c : finalChanceWinChances)
        if (!(c >= 0 && c <= 1000)) f.push_back("a win chance outside 0..1000: " + std::to_string(c));
    if (slots.empty()) f.push_back("no horizon windows");
    for (size_t i = 0; i < slots.size(); ++i) {
        const Slot& s = slots[i];
        if (!(s.customScratchRatio > 0 && s.customScratchRatio <= 1))
            f.push_back("horizon window " + std::to_string(i) + " reveals at a share outside (0, 1]");
        if (s.cursor.empty()) {
            f.push_back("horizon window " + std::to_string(i) + " has no cursor");
        } else if (cursorExists) {
            for (const std::string& name : {"Cursor_" + s.cursor, "Cursor_" + s.cursor + "_Click"})
                if (!cursorExists(name)) f.push_back("no cursor sprite " + name);
        }
    }
    // The horizon must begin to fade before the last window opens. With a fade start of 0.83 a
    // last share of 0.9 passes, while 0.83 itself does not.
    if (!slots.empty() && !(slots.back().customScratchRatio > horizonFadeStartScratchRatio))
        f.push_back("the last horizon window reveals before the horizon starts to fade");
    // Zero is allowed for every delay. The line does not say which timing is negative, and several
    // negative ones give several equal lines.
    for (float t : {enableNextSlotDelay, startCreditsDelay, horizonFinalFadeDuration, secondEndingWaitDurationSeconds,
                    doorOpenDuration, postDoorOpenDelay, blackscreenDelay, postKnockoutDelay})
        if (!(t >= 0)) f.push_back("a negative ending timing");
    if (objectsToDisable.empty()) f.push_back("objectsToDisable is empty");
    return f;
}
