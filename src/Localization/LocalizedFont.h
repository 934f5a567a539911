#pragma once
#include <string>

#include "Localization/LocalizableLabel.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace eng {
class GameObject;
}

// Swaps one label to its fallback font in languages that have a mapping for it, and back to the
// authored font in English.
class LocalizedFont : public eng::Component {
public:
    eng::Weak<LocalizableLabel> label;  // the label on this object when not set
    bool useBold = false;
    float overrideSize = 0.0f;  // used when above 0
    bool useTopMarginOverride = false;
    float overrideTopMargin = 0.0f;

    // The label's authored values, captured when the component is created.
    std::string originalFont;
    std::string originalFontMaterial;
    float originalFontSize = 0.0f;
    float originalFontSizeMin = 0.0f;
    float originalFontSizeMax = 0.0f;
    LabelMargin originalMargin;

    void Awake() override;
    void Start() override;

    void UpdateLabelFont();

    // Every localized label under `root` (inactive ones included) follows the font mappings: a
    // LocalizedFont on each one that has none. The scene builders run it once a scene is built;
    // builders of objects made later (the shop rows) run it on what they made.
    static void AddToLocalizedLabels(eng::GameObject* root);
    // Takes the label's current font as the authored one (done once, when the label is first found).
    void CaptureAuthoredFont();

private:
    LocalizableLabel* ResolveLabel();
    void RestoreAuthoredFont(LocalizableLabel& target);
    bool captured_ = false;
};
