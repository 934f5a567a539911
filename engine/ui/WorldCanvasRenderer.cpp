#include "engine/ui/WorldCanvasRenderer.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIRenderer.h"

namespace eng {

void WorldCanvasRenderer::Draw(RenderContext& context) {
    auto* canvas = gameObject()->GetComponent<Canvas>();
    if (canvas && canvas->isActiveAndEnabled() && canvas->IsWorldSpace())
        UIRenderer::DrawWorldCanvas(*canvas, context);
}

Rect WorldCanvasRenderer::Bounds() const {
    // Children may reach past the root's rectangle: draw always.
    return {};
}

}  // namespace eng
