#pragma once
#include "engine/core/Component.h"

namespace eng {

// Sizes its own rectangle to its content's preferred size (a scroll view's content growing with
// its rows, a label's box growing with its text).
class ContentSizeFitter : public Component {
public:
    enum class FitMode { Unconstrained, PreferredSize };
    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::PreferredSize;

    void Fit();
};

}  // namespace eng
