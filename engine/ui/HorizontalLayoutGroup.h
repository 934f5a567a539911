/*
 * Selects one mode of LinearLayoutGroup by passing false to its constructor.
 */
#pragma once
#include "engine/ui/LinearLayoutGroup.h"

namespace eng {

class HorizontalLayoutGroup : public LinearLayoutGroup {
public:
    HorizontalLayoutGroup() : LinearLayoutGroup(false) {}
};

}  // namespace eng
