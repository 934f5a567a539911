#pragma once
#include "engine/core/Routine.h"
#include "engine/core/SceneSingleton.h"

// Initialises the analytics platform and switches its data collection by the player's consent.
class AnalyticsManager : public eng::SceneSingleton<AnalyticsManager> {
public:
    static constexpr const char* CONSENT_KEY = "AnalyticsConsent";

    // True once the online services have finished initialising. Set only here.
    bool initialized = false;

    void Start() override;
    // Ignored until initialised; otherwise starts or stops the data collection.
    void SetAnalyticsEnabled(bool enabled);

private:
    static eng::Routine InitializeRoutine(eng::Weak<AnalyticsManager> self);
};
