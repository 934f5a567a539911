#pragma once
#include <memory>

#include "Night Market/CosmeticData.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace eng {
class Button;
class Image;
class Sprite;
}  // namespace eng

// One skin of the night market: its icon (a black silhouette while locked), the marker that shows
// whether a bought skin is worn, and an outline while selected.
class NightMarketPanel : public eng::Component {
public:
    eng::Weak<eng::Image> icon;
    eng::Weak<eng::Image> outline;
    eng::Weak<eng::Image> bg;
    eng::Weak<eng::Button> button;
    eng::Weak<eng::Image> equippedIcon;
    std::shared_ptr<eng::Sprite> equippedSprite;
    std::shared_ptr<eng::Sprite> unequippedSprite;
    eng::Color notUnlockedColor{0.2f, 0.2f, 0.2f, 1};
    CosmeticData Data;

    bool Bought() const;
    bool Equipped() const;

    void UpdateData(const CosmeticData& row);
    void UpdateState();
    void SetSelected(bool selected);
};
