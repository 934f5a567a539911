#pragma once
#include <cstdint>
#include <string_view>

#include "engine/core/Component.h"

namespace eng {

// Makes a subtree sort as one renderer (a table item with its shadow, card and labels): every
// renderer below takes the group's (layer, order, creation) place and sorts by its own keys within it.
class SortingGroup : public Component {
public:
    int sortingLayer = 0;
    int sortingOrder = 0;
    void SetSortingLayer(std::string_view name);

    // Counts groups switched on or off: the world's draw order keeps which group each renderer
    // sorts in until this or the structure of the objects changes.
    static uint64_t Switches() { return switches_; }
    void OnEnable() override { ++switches_; }
    void OnDisable() override { ++switches_; }

private:
    static inline uint64_t switches_ = 0;
};

}  // namespace eng
