#pragma once
#include <string>
#include <vector>

#include "Tickets/Scripts/SymbolData.h"

struct SpriteRef;

// One ticket type: a row of the ticket table.
struct TicketData {
    std::string id;
    std::string description;
    double price = 0;
    int hardness = 0;
    int baseLuck = 0;
    float scratchRatio = 0;
    int xpNeeded = 0;
    float xpIncreaseMult = 0;
    float valueMultIncrease = 0;
    int catalog = 0;
    // The type's symbols in symbol-table order; attached by the registry at load, not stored in the
    // table. They point into the registry's symbol table and live as long as it.
    std::vector<const SymbolData*> symbols;

    TicketData() = default;
    TicketData(std::string _id, std::string _description, double _price, int _hardness, int _baseLuck,
               float _scratchRatio, int _xpNeeded, float _xpIncreaseMult, float _valueMultIncrease,
               int _catalog)
        : id(std::move(_id)),
          description(std::move(_description)),
          price(_price),
          hardness(_hardness),
          baseLuck(_baseLuck),
          scratchRatio(_scratchRatio),
          xpNeeded(_xpNeeded),
          xpIncreaseMult(_xpIncreaseMult),
          valueMultIncrease(_valueMultIncrease),
          catalog(_catalog) {}

    // The part of an id before its first "_": variants of one ticket share their art through it.
    static std::string GetSharedID(const std::string& id) {
        auto pos = id.find('_');
        return pos == std::string::npos ? id : id.substr(0, pos);
    }
    std::string SharedID() const { return GetSharedID(id); }
    // The card art (registry sprite named by SharedID); null, with the registry's log line, when missing.
    const SpriteRef* Sprite() const;
    // The card as it lies on the table: sprite SharedID + "_Small".
    static const SpriteRef* GetTableItemSprite(const std::string& id);

    template <class Io>
    void Fields(Io& io) {
        io("id", id);
        io("description", description);
        io("price", price);
        io("hardness", hardness);
        io("baseLuck", baseLuck);
        io("scratchRatio", scratchRatio);
        io("xpNeeded", xpNeeded);
        io("xpIncreaseMult", xpIncreaseMult);
        io("valueMultIncrease", valueMultIncrease);
        io("catalog", catalog);
    }
};
