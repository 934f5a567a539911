/*
 * Stores a layer's index, so later changes to the list don't update it.
 */
#include "engine/render/SortingGroup.h"

#include "engine/render/SortingLayers.h"

namespace eng {

void SortingGroup::SetSortingLayer(std::string_view name) {
    sortingLayer = SortingLayers::Value(name);
}

}  // namespace eng
