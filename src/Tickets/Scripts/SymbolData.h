/*
 * Holds one symbol record that slots and chances refer to by raw pointer. They never own it, so a
 * record must stay at its address for as long as one of them points at it.
 */
#pragma once
#include <string>
#include <vector>

#include "Tickets/Scripts/SymbolType.h"

// One symbol of one ticket type: a row of the symbol table.
struct SymbolData {
    std::string ticketID;
    std::string id;
    double value = 0;
    int countNeeded = 0;
    int maxCount = 0;
    std::vector<float> chances;
    SymbolType type = SymbolType::Dud;

    SymbolData() = default;
    SymbolData(std::string _ticketID, std::string _id, double _value, int _countNeeded, int _maxCount,
               std::vector<float> _chances, SymbolType _type)
        : ticketID(std::move(_ticketID)),
          id(std::move(_id)),
          value(_value),
          countNeeded(_countNeeded),
          maxCount(_maxCount),
          chances(std::move(_chances)),
          type(_type) {}

    // The id before its first "_": names the icon sprite, shared across ticket types.
    std::string SharedID() const {
        // An id without "_" comes back whole; "Coin_Gold_2" gives "Coin".
        auto pos = id.find('_');
        return pos == std::string::npos ? id : id.substr(0, pos);
    }
    // The size test must come first: for an id shorter than three characters size() - 3 would wrap
    // round and compare would throw.
    bool IsSuperJackpotSymbol() const { return id.size() >= 3 && id.compare(id.size() - 3, 3, "SJP") == 0; }
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    bool IsSuperJackpotChanceSymbol() const { return id.rfind("SuperJPC", 0) == 0; }

    template <class Io>
    void Fields(Io& io) {
        io("ticketID", ticketID);
        io("id", id);
        io("value", value);
        io("countNeeded", countNeeded);
        io("maxCount", maxCount);
        io("chances", chances);
        io("type", type);
    }
};
