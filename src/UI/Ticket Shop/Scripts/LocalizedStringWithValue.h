#pragma once
#include <string>

#include "Localization/LocalizableLabel.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/platform/Localization.h"

// Shows a localized text with one value put in place of every "{x}" ("Level {x}").
class LocalizedStringWithValue : public eng::Component {
public:
    static constexpr const char* PLACEHOLDER = "{x}";

    eng::Weak<LocalizableLabel> label;  // the label on this object when not set
    eng::LocalizedString localizedString;
    std::string value;

    void Awake() override;
    void Start() override;

    void UpdateLabelText();
    // Changes the value and shows it at once.
    void SetValue(std::string newValue);

    // `text` with every "{x}" replaced by `value` (a value that itself holds "{x}" is not expanded again).
    static std::string FillValue(const std::string& text, const std::string& value);

private:
    eng::Routine FirstFrameRoutine();
    void SubscribeToLocaleChanges();
    bool subscribed_ = false;
};
