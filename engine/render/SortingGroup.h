#pragma once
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
};

}  // namespace eng
