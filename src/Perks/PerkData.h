#pragma once
#include <string>

#include "Perks/PerkType.h"

// One node kind of the skill tree: a row of the perk table, keyed by the perk's display name.
struct PerkData {
    std::string id;
    PerkType type = PerkType::Recycling;
    std::string description;  // with the value already written in; a "%" makes the value a percentage
    int price = 0;
    float priceIncrease = 0;
    int count = 0;
    float value = 0;

    PerkData() = default;
    PerkData(std::string _id, PerkType _type, std::string _description, int _price, float _priceIncrease,
             int _count, float _value)
        : id(std::move(_id)),
          type(_type),
          description(std::move(_description)),
          price(_price),
          priceIncrease(_priceIncrease),
          count(_count),
          value(_value) {}

    bool IsPercentage() const { return description.find('%') != std::string::npos; }

    template <class Io>
    void Fields(Io& io) {
        io("id", id);
        io("type", type);
        io("description", description);
        io("price", price);
        io("priceIncrease", priceIncrease);
        io("count", count);
        io("value", value);
    }
};
