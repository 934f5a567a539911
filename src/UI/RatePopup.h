#pragma once
#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/tween/Ease.h"

namespace eng {
class Button;
class GameObject;
}  // namespace eng

// Asks once per installation, after two hours of play, for a store rating. The prompt waits for a
// minute of game time after start-up, so a long-time player is not greeted by it on launch.
class RatePopup : public eng::Component {
public:
    static constexpr const char* RATE_SHOWN_PREF = "rate_shown";
    static constexpr double MIN_SECONDS_SINCE_START = 60.0;
    // A build (or a tester) sets the store's rating page here when the field is left empty.
    static constexpr const char* STORE_URL_VARIABLE = "ST_STORE_RATING_URL";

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
    // The store's rating page of the app (configuration). Without one there is nothing to rate on,
    // so the prompt never shows.
    std::string storeRatingUrl;

    // The prompt as the game scene shows it: a small panel with a title, a line of text and the two
    // buttons, switched off until it is due.
    static RatePopup* Create(eng::GameObject* parent);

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
