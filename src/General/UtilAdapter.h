#pragma once
// TEMPORARY bridge to the shared utilities (Helper, BigNumFormatter) while they are written on their
// own branch. Everything here goes when they are merged; callers then use Helper / BigNumFormatter.
#include <array>
#include <cctype>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "engine/core/Log.h"

template <class T>
struct EnumNames;  // specialised beside each enum: static constexpr std::array<std::pair<T, const char*>, N> values

namespace UtilAdapter {

inline double Round(double value) { return std::round(value); }  // halves away from zero

template <class T>
bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

template <class T>
std::optional<T> FindEnum(std::string_view text) {
    for (auto& [value, name] : EnumNames<T>::values)
        if (EqualsIgnoreCase<T>(text, name)) return value;
    return std::nullopt;
}

template <class T>
const char* EnumName(T value) {
    for (auto& [v, name] : EnumNames<T>::values)
        if (v == value) return name;
    return nullptr;
}

template <class T>
T ParseEnum(const std::string& text) {
    if (auto v = FindEnum<T>(text)) return *v;
    if (!text.empty()) eng::Log::Error("Could not find enum: " + text + " in type: T");
    return T{};
}

template <class T>
bool TryParseEnum(const std::string& text, T& result) {
    result = T{};
    if (auto v = FindEnum<T>(text)) {
        result = *v;
        return true;
    }
    eng::Log::Error("Could not parse enum: " + text);
    return false;
}

template <class T>
std::string EnumToDisplayName(T value) {
    const char* raw = EnumName(value);
    if (!raw) return std::to_string(static_cast<int>(value));
    std::string name = raw, out;
    for (size_t i = 0; i < name.size(); ++i) {
        if (i > 0 && name[i] >= 'A' && name[i] <= 'Z') out += ' ';
        out += name[i];
    }
    auto replaceAll = [&](const std::string& from, const std::string& to) {
        for (size_t p = out.find(from); p != std::string::npos; p = out.find(from, p + to.size()))
            out.replace(p, from.size(), to);
    };
    replaceAll("Is ", "is ");
    replaceAll("By ", "by ");
    std::string compact;
    for (char c : out)
        if (c != ' ') compact += c;
    if (compact == "PlateMaster5000") return compact;
    return out;
}

// The short form of big amounts ("1.5M", "200T"); nullopt when the text does not read as a number.
std::optional<double> ParseShortNumber(const std::string& text);

}  // namespace UtilAdapter
