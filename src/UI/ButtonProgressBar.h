#pragma once
#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/ui/PointerHandlers.h"

namespace eng {
class AudioSource;
class Button;
}  // namespace eng
class ProgressBar;

// Hold to confirm: every irreversible action (prestige, resets, loans paid off, imports) sits behind
// one of these. Holding the pointer on the button for `duration` seconds of real time raises
// OnAction once; letting go earlier cancels. Real time, so it works in the paused menus.
//
// A hold only lives while the pointer is actually held on an interactable, shown button: hiding or
// disabling the button, or losing the pointer without an up event, drops the hold with its bar and
// sound.
class ButtonProgressBar : public eng::Component,
                          public eng::IPointerDownHandler,
                          public eng::IPointerUpHandler {
public:
    // What a hold plays when its builder set no sounds of its own.
    static constexpr const char* HOLD_SOUND = "buttonHold";
    static constexpr const char* HOLD_COMPLETE_SOUND = "buttonHoldComplete";

    float duration = 1.5f;
    eng::Weak<ProgressBar> progressBar;
    eng::Weak<eng::AudioSource> audioSource;  // the hold sound, looping while held; made when unset
    eng::ClipPtr onActionSound;               // unset: the kit's completion sound
    eng::Weak<eng::Button> button;
    bool isPressed = false;
    float elapsedPressTime = 0;
    eng::Event<> OnAction;

    void OnPointerDown(eng::PointerEventData& e) override;
    void OnPointerUp(eng::PointerEventData& e) override;

    void Start() override;
    void Update() override;
    void OnDisable() override;

    bool IsInteractable() const;
    // Drops the hold: not pressed, no time, empty bar, hold sound stopped.
    void ResetHold();

private:
    void SetBar(float value);
    void TakeDefaultSounds();
};
