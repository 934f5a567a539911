#pragma once
#include <string>

// Units bought of one upgrade in the current run; keyed by the upgrade id.
struct UpgradeSaveData {
    std::string id;
    int buyCount = 0;

    UpgradeSaveData() = default;
    explicit UpgradeSaveData(std::string _id) : id(std::move(_id)) {}

    template <class Io>
    void Fields(Io& io) {
        io("id", id);
        io("buyCount", buyCount);
    }
};
