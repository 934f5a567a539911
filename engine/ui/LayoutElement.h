#pragma once
#include "engine/core/Component.h"

namespace eng {

// Overrides what a layout group reads from one child. Negative values mean "not set".
class LayoutElement : public Component {
public:
    bool ignoreLayout = false;
    float minWidth = -1, minHeight = -1;
    float preferredWidth = -1, preferredHeight = -1;
    float flexibleWidth = -1, flexibleHeight = -1;
};

}  // namespace eng
