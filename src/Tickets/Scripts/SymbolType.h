/*
 * Defines the kinds of symbol and slot and pairs each enumerator with its text name.
 */
#pragma once
#include <array>
#include <utility>

#include "General/EnumNames.h"

enum class SymbolType : int {
    /* Below zero, so a SymbolType cannot serve directly as an array index. */
    Bad = -1,
    Dud = 0,
    Small = 1,
    Jackpot = 2,
    SuperJackpot = 3,
    Mult = 4,
    SelfDestruct = 5,
};

enum class SymbolSlotType : int {
    Default = 0,
    OnlyMult = 1,
    NotMult = 2,
};

/* The compiler does not check this list against the enum: a new enumerator needs its entry added
   by hand. */
template <>
struct EnumNames<SymbolType> {
    static constexpr EnumName<SymbolType> entries[] = {
        {SymbolType::Bad, "Bad"},
        {SymbolType::Dud, "Dud"},
        {SymbolType::Small, "Small"},
        {SymbolType::Jackpot, "Jackpot"},
        {SymbolType::SuperJackpot, "SuperJackpot"},
        {SymbolType::Mult, "Mult"},
        {SymbolType::SelfDestruct, "SelfDestruct"},
    };
};

template <>
struct EnumNames<SymbolSlotType> {
    static constexpr EnumName<SymbolSlotType> entries[] = {
        {SymbolSlotType::Default, "Default"},
        {SymbolSlotType::OnlyMult, "OnlyMult"},
        {SymbolSlotType::NotMult, "NotMult"},
    };
};
