#pragma once
#include <array>
#include <utility>

#include "General/UtilAdapter.h"

enum class SymbolType : int {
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

template <>
struct EnumNames<SymbolType> {
    static constexpr std::array<std::pair<SymbolType, const char*>, 7> values{{
        {SymbolType::Bad, "Bad"},
        {SymbolType::Dud, "Dud"},
        {SymbolType::Small, "Small"},
        {SymbolType::Jackpot, "Jackpot"},
        {SymbolType::SuperJackpot, "SuperJackpot"},
        {SymbolType::Mult, "Mult"},
        {SymbolType::SelfDestruct, "SelfDestruct"},
    }};
};

template <>
struct EnumNames<SymbolSlotType> {
    static constexpr std::array<std::pair<SymbolSlotType, const char*>, 3> values{{
        {SymbolSlotType::Default, "Default"},
        {SymbolSlotType::OnlyMult, "OnlyMult"},
        {SymbolSlotType::NotMult, "NotMult"},
    }};
};
