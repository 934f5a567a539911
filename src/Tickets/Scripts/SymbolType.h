#pragma once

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
