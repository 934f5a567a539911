#pragma once
#include <charconv>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "General/EnumNames.h"
#include "Tickets/Scripts/SymbolChance.h"
#include "engine/core/Random.h"

// Small stateless utilities shared across the game. Random draws go through eng::Random, so a seeded
// run replays exactly; errors are logged and answered with a neutral value.
class Helper {
public:
    // A random index, each with a chance proportional to its weight (single precision, as the
    // weights are authored). A weight of 0 is never picked. All weights 0 or an empty list logs
    // "This shouldn't happen?" and gives 0.
    static int GetRandomWeightedIndex(const std::vector<float>& weights);

    // Places a strength against a resistance in a table of `layers` entries (odd): the centre means
    // equal, each point of difference moves one entry, clamped to the ends. -1 for a bad layer count.
    static int GetMappedIndex(int layers, int strength, int hardness);

    // Member of T named by `text` (letter case ignored, surrounding blanks ignored) or written as a
    // member's number ("2", "-1"). On failure logs (unless the text is empty) and gives T{}.
    template <NamedEnum T>
    static T ParseEnum(const std::string& text) {
        T value{};
        if (FindEnumMember(text, value)) return value;
        if (!text.empty()) LogEnumNotFound(text);
        return T{};
    }
    // Like ParseEnum; `result` is T{} on failure, which is logged (empty text too).
    template <NamedEnum T>
    static bool TryParseEnum(const std::string& text, T& result) {
        result = T{};
        T value{};
        if (!FindEnumMember(text, value)) {
            LogEnumNotParsed(text);
            return false;
        }
        result = value;
        return true;
    }
    // The member's name made readable: "SelfMadeMillionaire" -> "Self Made Millionaire",
    // "IgnoranceIsBliss" -> "Ignorance is Bliss"; "PlateMaster5000" stays whole. A value without a
    // name reads as its number.
    template <NamedEnum T>
    static std::string EnumToDisplayName(T value) {
        return DisplayNameFromMemberName(EnumMemberName(value));
    }
    // The member's name as written in code, or its number when it has none.
    template <NamedEnum T>
    static std::string EnumMemberName(T value) {
        for (const auto& entry : EnumNames<T>::entries)
            if (entry.value == value) return std::string(entry.name);
        return std::to_string(static_cast<long long>(static_cast<std::underlying_type_t<T>>(value)));
    }
    // The display rule on a member's name (EnumToDisplayName without the lookup).
    static std::string DisplayNameFromMemberName(std::string_view name);

    // The text without its digits 0-9 ("reward2" -> "reward").
    static std::string RemoveNumbersFromString(const std::string& name);

    // floor(mult^level x baseValue) in single precision; saturates at the ends of int (NaN gives 0).
    static int GetPredictedValueInt(int baseValue, float mult, int level);
    // mult^level x baseValue in single precision.
    static float GetPredictedValueFloat(float baseValue, float mult, int level);
    // The power in single precision, the product in double: GetPrice(100, 1.15, 2) is
    // 132.24999904632568. Not rounded; callers round.
    static double GetPrice(double basePrice, float priceIncreaseMult, int buyCount);

    // New records with the chances scaled to shares of 1000 (the first symbol carries the rounding
    // remainder). A zero total gives zeros; a symbol listed twice is logged and its shares merged.
    static std::vector<SymbolChance> GetNormalizedChances(const std::vector<SymbolChance>& chances);

    // "59s", "1m:01s", "1h:02m:05s".
    static std::string FormatTime(int totalSeconds);

    static void CopyToClipboard(const std::string& text);
    static std::string ReadFromClipboard();

    // Standard Base64 with "=" padding and no line breaks.
    static std::string Base64Encode(const std::string& plainText);
    // Decodes outside text (a pasted save): blanks and line breaks are skipped, padding must be
    // correct, invalid UTF-8 becomes U+FFFD, input above MAX_BASE64_LENGTH is refused. Failure logs an
    // error (without the text) and gives "".
    static std::string Base64Decode(const std::string& base64EncodedData);
    static constexpr size_t MAX_BASE64_LENGTH = 8 * 1024 * 1024;

    // Nearest whole number, halves away from zero (2.5 -> 3, -2.5 -> -3).
    static double Round(double value);

    // A uniformly chosen element. An empty list logs and gives T{}.
    template <class T>
    static T PickRandom(const std::vector<T>& list) {
        if (list.empty()) {
            LogPickFromEmpty();
            return T{};
        }
        return list[eng::Random::Range(0, static_cast<int>(list.size()))];
    }

    static bool NullOrEmpty(const char* text) { return text == nullptr || *text == '\0'; }
    static bool NullOrEmpty(std::string_view text) { return text.empty(); }

    // The build's version text ("0.1.0").
    static std::string GetVersion();

private:
    template <NamedEnum T>
    static bool FindEnumMember(const std::string& text, T& out) {
        std::string_view s = Trim(text);
        if (s.empty()) return false;
        for (const auto& entry : EnumNames<T>::entries) {
            if (EqualsIgnoreCase(entry.name, s)) {
                out = entry.value;
                return true;
            }
        }
        // A member's number: an optional sign, then digits only.
        using U = std::underlying_type_t<T>;
        std::string_view digits = s;
        if (!digits.empty() && digits[0] == '+') digits.remove_prefix(1);
        if (digits.empty() || digits[0] == '+') return false;
        U number{};
        auto res = std::from_chars(digits.data(), digits.data() + digits.size(), number);
        if (res.ec != std::errc() || res.ptr != digits.data() + digits.size()) return false;
        for (const auto& entry : EnumNames<T>::entries) {
            if (static_cast<U>(entry.value) == number) {
                out = entry.value;
                return true;
            }
        }
        return false;
    }
    static std::string_view Trim(std::string_view s);
    static bool EqualsIgnoreCase(std::string_view a, std::string_view b);
    static void LogEnumNotFound(const std::string& text);
    static void LogEnumNotParsed(const std::string& text);
    static void LogPickFromEmpty();
};
