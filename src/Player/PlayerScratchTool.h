#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"

// The coin ladder: which coin the player scratches with, its strength and its size, all from the
// run's upgrade purchases.
class PlayerScratchTool : public eng::Component {
public:
    std::vector<std::string> scratchTools{"Base Coin",   "Tin Coin",      "Aluminum Coin",
                                          "Copper Coin", "Bronze Coin",   "Iron Coin",
                                          "Steel Coin",  "Titanium Coin", "Tungsten Coin"};
    int Strength = 0;
    int ScratchToolIndex = 0;
    int sizeBacking = 0;
    // Taken away by the "Smaller scratch size" loan.
    int SizeReduction = 0;
    std::string CurrentTool;

    void Start() override { UpdateStats(); }

    const std::vector<std::string>& AllScratchTools() const { return scratchTools; }
    int Size() const { return sizeBacking - SizeReduction > 0 ? sizeBacking - SizeReduction : 0; }

    // Recomputes coin, strength and size from the save; after every upgrade purchase too.
    void UpdateStats();
    // 2 x the coin's place in the ladder; 0 for an id not in it.
    int GetStrength(const std::string& id) const;
    // Size upgrades bought for the current coin.
    int GetCurrentCoinSize() const;
    bool IsScratchTool(const std::string& id) const;
    // The upgrade shop's filter for coin rows: true when `rowID` is a coin or a coin-size row, with
    // `show` set for the next coin and the current coin's size row only; false (and `show` left
    // alone) for any other row.
    bool CheckModifyPanelVisibility(const std::string& rowID, bool& show) const;

private:
    static int BuyCount(const std::string& upgradeID);
};
