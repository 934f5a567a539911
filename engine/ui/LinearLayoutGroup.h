#pragma once
#include "engine/ui/UILayoutGroup.h"

namespace eng {

// Children in one row (HorizontalLayoutGroup) or column (VerticalLayoutGroup). With
// `childControlWidth/Height` the group sets the children's sizes (preferred size, plus a share of the free
// space for flexible children or, with `childForceExpand`, for all); without, children keep their own sizes.
class LinearLayoutGroup : public UILayoutGroup {
public:
    float spacing = 0;
    bool childControlWidth = false;
    bool childControlHeight = false;
    bool childForceExpandWidth = false;
    bool childForceExpandHeight = false;
    bool reverseArrangement = false;

    Vec2 PreferredSize() const override;
    void SetLayout() override;

protected:
    explicit LinearLayoutGroup(bool vertical) : vertical_(vertical) {}

private:
    bool vertical_;
};

}  // namespace eng
