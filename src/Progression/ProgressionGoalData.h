#pragma once
#include <vector>

#include "Progression/ProgressionRewardData.h"

// One money goal: earned money that completes it, and what it gives.
struct ProgressionGoalData {
    double moneyNeeded = 0;  // also the goal's identity in the save
    std::vector<ProgressionRewardData> rewards;

    ProgressionGoalData() = default;
    ProgressionGoalData(double _moneyNeeded, std::vector<ProgressionRewardData> _rewards)
        : moneyNeeded(_moneyNeeded), rewards(std::move(_rewards)) {}

    template <class Io>
    void Fields(Io& io) {
        io("moneyNeeded", moneyNeeded);
        io("rewards", rewards);
    }
};
