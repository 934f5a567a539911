#pragma once
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace eng {
class Image;
class Sprite;
}  // namespace eng

// One act page of the ticket shop: pages that can hold a Final Chance row get the tall background.
class Catalog : public eng::Component {
public:
    int act = 1;
    float height = 710;
    float shortHeight = 612;
    std::shared_ptr<eng::Sprite> defaultSprite;
    std::shared_ptr<eng::Sprite> shortSprite;
    eng::Weak<eng::Image> bgImage;

    // The current act's page and the pages from the one before the last act on.
    static bool ContainsFinalChance(int act);

    void Start() override;
};
