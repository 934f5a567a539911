#pragma once
#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace eng {
class Animator;
class GameObject;
}  // namespace eng
class SymbolSlot;
class Ticket;

// The super final chance card: an eye that opens a moment after the card appears and only then
// uncovers the one window, and the win or soul look of the cash-out button once the outcome is known.
class SuperFinalChance : public eng::Component {
public:
    static constexpr const char* EYE_OPEN_EVENT = "OnEyeOpen";

    // Shown once the eye has opened; the template keeps it hidden.
    eng::Weak<eng::GameObject> overlayBG;
    eng::Weak<SymbolSlot> slot;
    eng::Weak<eng::Animator> eyeOpeningAnimation;
    float eyeOpeningAnimationDelay = 1.5f;
    float eyeOpeningAnimationSpeed = 1.5f;
    eng::Weak<eng::GameObject> claimLabel;
    eng::Weak<eng::GameObject> minusOneLabel;
    eng::Weak<eng::GameObject> soulIconLabel;
    eng::ClipPtr eyeOpeningSound;
    // The outcome the labels show (set by SetCashOutButtonWin).
    bool cashOutButtonWin = false;

    // The animation's event: the eye has done its work and the window can be scratched.
    void OnEyeOpen();
    void SetCashOutButtonWin(bool win);
    // A lost card: a soul pays for it, or the run ends by Final Chance.
    void Claim();

    bool EyeStarted() const { return eyeStarted; }
    bool EyeOpened() const { return eyeOpened; }
    // The window draws and takes scratching (only once the eye has opened).
    bool SlotShown() const;

    void Start() override;
    void Update() override;

private:
    void StartEye();
    void SetSlotShown(bool shown);
    Ticket* OwnTicket();

    eng::Subscription eyeEvent;
    bool eyeStarted = false;
    bool eyeOpened = false;
};
