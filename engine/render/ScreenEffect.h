#pragma once
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace eng {

class Material;
struct RenderContext;

// A full-screen quad drawn by its material's effect over the world and the UI (the scene wipe, the
// vignette, a flash). Without a material it fills the screen with `color`. Drawn while enabled and
// active, by `order` (lower first) then creation order.
class ScreenEffect : public Component {
public:
    std::shared_ptr<Material> material;
    Color color = Color::White();
    int order = 0;

    void Draw(RenderContext& context);
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace eng
