/*
 * Selects the base linear layout's vertical mode through its constructor flag.
 */
#pragma once
#include "engine/ui/LinearLayoutGroup.h"

namespace eng {

class VerticalLayoutGroup : public LinearLayoutGroup {
public:
    VerticalLayoutGroup() : LinearLayoutGroup(true) {}
};

}  // namespace eng
