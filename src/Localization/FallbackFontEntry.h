#pragma once
#include <string>
#include <vector>

// One font swap for languages whose glyphs the authored font lacks or sets badly. Fonts and
// materials are named the way the text system names them ("DejaVu Sans", "WenQuanYi Micro Hei").
struct FallbackFontEntry {
    std::string original;          // the font a label was authored with
    std::string originalMaterial;  // its material
    std::string fallback;          // the font to use instead
    std::string fallbackMaterial;  // its material
    float sizeScaling = 1.0f;      // factor on the label's font sizes
    float topMargin = 0.0f;        // extra top margin; 0.6 of it is added
    // The locale codes the swap is for; empty means every language but English.
    std::vector<std::string> locales;
};
