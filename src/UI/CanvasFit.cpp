/*
 * Picks which screen side drives a canvas's scale by cross-multiplying the two aspect ratios,
 * which avoids a division.
 */
#include "UI/CanvasFit.h"

#include "engine/core/Engine.h"
#include "engine/render/Graphics.h"
#include "engine/ui/CanvasScaler.h"

void CanvasFit::FitWholeLayout(eng::CanvasScaler* scaler) {
    eng::Engine* engine = eng::Engine::Instance();
    if (!scaler || !engine) return;
    const eng::Vec2 screen = engine->Graphics().ScreenSize();
    if (screen.x <= 0 || screen.y <= 0) return;
    const eng::Vec2 reference = scaler->referenceResolution;
    // 2560x1080 against 1920x1080: 2764800 >= 2073600, so the height is matched.
    scaler->matchWidthOrHeight = screen.x * reference.y >= screen.y * reference.x ? 1.0f : 0.0f;
}
