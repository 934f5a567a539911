#pragma once
#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/tween/Ease.h"

namespace eng {
class Button;
}

// Asks once per installation, after two hours of play, for a store rating. The prompt waits for a
// minute of game time after start-up, so a long-time player is not greeted by it on launch.
class RatePopup : public eng::Component {
public:
    static constexpr const char* RATE_SHOWN_PREF = "rate_shown";
    static constexpr double MIN_SECONDS_SINCE_START = 60.0;

    eng::Weak<eng::GameObject> panel;
    eng::Weak<eng::Button> rateButton;
    eng::Weak<eng::Button> continueButton;
    float scaleInDuration = 0.4f;
    eng::Ease scaleInEase = eng::Ease::OutBack;
    float scaleOutDuration = 0.4f;
    eng::Ease scaleOutEase = eng::Ease::InSine;
    eng::Vec2 startingScale{1, 1};
    bool shown = false;
    int64_t _timeToShowMs = 7200000;
    // The store's rating page of the app (configuration); empty: the button only closes the prompt.
    std::string storeRatingUrl;

    void Show();
    void Hide();
    void OnRateButtonPress();
    void OnContinueButtonPresss();

    void Start() override;
    void Update() override;

private:
    void EnsureInitialised();
    bool initialised_ = false;
};
