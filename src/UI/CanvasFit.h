#pragma once

namespace eng {
class CanvasScaler;
}  // namespace eng

// Keeps a full-screen layout whole on every aspect: on a screen wider than the canvas's reference
// the scaler matches the height, on a narrower one the width, so nothing at the edges is cut off.
class CanvasFit {
public:
    // Sets the scaler's match for the current screen; nothing without a scaler, an engine or a screen.
    static void FitWholeLayout(eng::CanvasScaler* scaler);
};
