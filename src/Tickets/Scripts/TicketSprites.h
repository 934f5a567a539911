#pragma once
#include <memory>
#include <string>

#include "engine/render/Sprite.h"

// Registry sprites for the card's drawing: the name is looked up in the loaded sprite folders of the
// registry, never turned into a path. A missing one is logged once per name and answers null, and the
// caller draws a plain coloured quad instead (art may still be on its way).
class TicketSprites {
public:
    static std::shared_ptr<eng::Sprite> Find(const std::string& name);
};
