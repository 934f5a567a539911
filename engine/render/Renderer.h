#pragma once
#include <memory>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/render/RenderContext.h"

namespace eng {

class Material;
class SortingGroup;

// Base of everything drawn in the world (sprites, particles, the game's scratch surfaces).
// The pipeline draws every enabled renderer of the loaded scenes, sorted by (sorting layer,
// sorting order, creation order); a SortingGroup on an ancestor sorts the whole subtree as one
// item at the group's place, its members sorted among themselves by their own keys.
//
// Renderers register themselves while enabled and active. Derived classes use OnRendererEnable /
// OnRendererDisable instead of OnEnable / OnDisable (those are taken, so no subclass can forget).
class Renderer : public Component {
public:
    int sortingLayer = 0;  // SortingLayers::Value(name)
    int sortingOrder = 0;
    // Optional: an effect draws the renderer's quad in place of the plain textured draw.
    std::shared_ptr<Material> material;

    void SetSortingLayer(std::string_view name);
    // Draws in screen space through the context's camera; called only when enabled and active.
    virtual void Draw(RenderContext& context) = 0;
    // World-space bounds (for culling and picking); an empty rectangle draws always.
    virtual Rect Bounds() const { return {}; }

    void OnEnable() final;
    void OnDisable() final;

protected:
    virtual void OnRendererEnable() {}
    virtual void OnRendererDisable() {}
};

}  // namespace eng
