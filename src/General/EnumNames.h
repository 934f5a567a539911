#pragma once
#include <concepts>
#include <string_view>
#include <type_traits>

// Names of enum members, for parsing design data and for display names (Helper::ParseEnum,
// Helper::TryParseEnum, Helper::EnumToDisplayName). C++ has no reflection, so every enum that needs
// names lists them once, next to its own definition:
//
//     #include "General/EnumNames.h"
//
//     enum class PerkType : int { Null = -1, IgnoranceIsBliss = 0, PlateMaster5000 = 1 };
//
//     template <>
//     struct EnumNames<PerkType> {
//         static constexpr EnumName<PerkType> entries[] = {
//             {PerkType::Null, "Null"},
//             {PerkType::IgnoranceIsBliss, "IgnoranceIsBliss"},
//             {PerkType::PlateMaster5000, "PlateMaster5000"},
//         };
//     };
//
// Write each name exactly as the member is spelled (the display names and the saved perk ids are
// made from it). The specialisation must be visible wherever the Helper functions are used with the
// enum, so it belongs in the enum's own header.
template <class T>
struct EnumName {
    T value;
    std::string_view name;
};

// Primary template: no names. Specialise it as shown above.
template <class T>
struct EnumNames {};

template <class T>
concept NamedEnum = std::is_enum_v<T> && requires {
    { EnumNames<T>::entries[0].name } -> std::convertible_to<std::string_view>;
    { EnumNames<T>::entries[0].value } -> std::convertible_to<T>;
};
