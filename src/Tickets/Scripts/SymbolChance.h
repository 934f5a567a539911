#pragma once

struct SymbolData;

// A symbol with a draw weight (or, once normalised, its share per mille). The symbol is identified
// by its record: two chances name the same symbol when `data` points at the same record.
struct SymbolChance {
    const SymbolData* data = nullptr;
    float chance = 0;

    SymbolChance() = default;
    SymbolChance(const SymbolData* _data, float _chance) : data(_data), chance(_chance) {}
};
