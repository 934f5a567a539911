#pragma once
#include <string>

#include "Upgrades/MathOperator.h"
#include "engine/core/Event.h"

// One upgrade of the upgrade shop: a row of the upgrade table.
struct UpgradeData {
    std::string id;
    int upgradeCount = 0;
    double basePrice = 0;
    float priceIncrease = 0;
    MathOperator valueIncreaseOperator = MathOperator::Null;
    float valueIncrease = 0;
    int panelIndex = 0;  // 1: the always open secondary list; anything else: the main list

    // Raised after each application of the upgrade to its target value. Not part of the table; a copy
    // of the record starts with no subscribers.
    eng::Event<> OnValueModified;

    UpgradeData() = default;
    UpgradeData(std::string _id, int _upgradeCount, double _basePrice, float _priceIncrease,
                MathOperator _valueIncreaseOperator, float _valueIncrease, int _panelIndex)
        : id(std::move(_id)),
          upgradeCount(_upgradeCount),
          basePrice(_basePrice),
          priceIncrease(_priceIncrease),
          valueIncreaseOperator(_valueIncreaseOperator),
          valueIncrease(_valueIncrease),
          panelIndex(_panelIndex) {}
    UpgradeData(const UpgradeData& o) { CopyFields(o); }
    UpgradeData& operator=(const UpgradeData& o) {
        if (this != &o) CopyFields(o);
        return *this;
    }

    template <class Io>
    void Fields(Io& io) {
        io("id", id);
        io("upgradeCount", upgradeCount);
        io("basePrice", basePrice);
        io("priceIncrease", priceIncrease);
        io("valueIncreaseOperator", valueIncreaseOperator);
        io("valueIncrease", valueIncrease);
        io("panelIndex", panelIndex);
    }

private:
    void CopyFields(const UpgradeData& o) {
        id = o.id;
        upgradeCount = o.upgradeCount;
        basePrice = o.basePrice;
        priceIncrease = o.priceIncrease;
        valueIncreaseOperator = o.valueIncreaseOperator;
        valueIncrease = o.valueIncrease;
        panelIndex = o.panelIndex;
    }
};
