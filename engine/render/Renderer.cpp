/*
 * Keeps a renderer listed in the render pipeline exactly while it is enabled, and sets its sorting
 * layer by name.
 */
#include "engine/render/Renderer.h"

#include "engine/render/RenderPipeline.h"
#include "engine/render/SortingLayers.h"

namespace eng {

void Renderer::SetSortingLayer(std::string_view name) {
    sortingLayer = SortingLayers::Value(name);
}

void Renderer::OnEnable() {
    RenderPipeline::Get().Register(this);
    OnRendererEnable();
}

void Renderer::OnDisable() {
    // Current() instead of Get(), because a component may be disabled after the engine has gone.
    if (auto* p = RenderPipeline::Current()) p->Unregister(this);
    OnRendererDisable();
}

}  // namespace eng
