/*
 * Scales down the reference resolution of the canvas scaler beside it, trying in Awake and again
 * in Start.
 */
#include "UI/MobileCanvasScaler.h"

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasScaler.h"

void MobileCanvasScaler::Awake() {
    Apply();
}

void MobileCanvasScaler::Start() {
    // The scaler may have been added after us.
    Apply();
}

void MobileCanvasScaler::Apply() {
    // A second pass would shrink 1600 to 1333.
    if (applied_) return;
    auto* scaler = GetComponent<eng::CanvasScaler>();
    if (!scaler) return;
    scaler->referenceResolution = scaler->referenceResolution * REFERENCE_FACTOR;
    applied_ = true;
}
