#include "UI/ButtonProgressBar.h"

#include "General/AudioManager.h"
#include "UI/ProgressBar.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"

bool ButtonProgressBar::IsInteractable() const {
    if (!isActiveAndEnabled()) return false;
    auto* b = button.Get();
    return !b || (b->IsInteractable() && b->isActiveAndEnabled());
}

void ButtonProgressBar::SetBar(float value) {
    if (auto* bar = progressBar.Get()) {
        bar->Current = value;
        bar->UpdateBar();
    }
}

void ButtonProgressBar::ResetHold() {
    isPressed = false;
    elapsedPressTime = 0;
    SetBar(0);
    if (auto* source = audioSource.Get()) source->Stop();
}

void ButtonProgressBar::Start() {
    SetBar(0);
}

void ButtonProgressBar::TakeDefaultSounds() {
    // Every hold sounds the same unless its builder chose otherwise; the sound manager loads its
    // clips after the scenes are built, so they are taken at the first press.
    AudioManager* audio = AudioManager::Current();
    if (!audio) return;
    if (!onActionSound) {
        const auto& done = audio->GetClips(HOLD_COMPLETE_SOUND);
        if (!done.empty()) onActionSound = done.front();
    }
    eng::AudioSource* source = audioSource.Get();
    if (!source) {
        source = gameObject()->AddComponent<eng::AudioSource>();
        source->loop = true;
        audioSource = source;
    }
    if (!source->clip) {
        const auto& held = audio->GetClips(HOLD_SOUND);
        if (!held.empty()) source->clip = held.front();
    }
}

void ButtonProgressBar::OnPointerDown(eng::PointerEventData&) {
    if (!IsInteractable()) return;
    isPressed = true;
    elapsedPressTime = 0;
    TakeDefaultSounds();
    if (auto* source = audioSource.Get()) source->Play();
}

void ButtonProgressBar::OnPointerUp(eng::PointerEventData&) {
    ResetHold();
}

void ButtonProgressBar::OnDisable() {
    ResetHold();
}

void ButtonProgressBar::Update() {
    if (!IsInteractable()) {
        // A button switched off mid-hold must not pick the hold up again when it comes back.
        if (isPressed || elapsedPressTime != 0)
            ResetHold();
        else
            SetBar(0);
        return;
    }
    if (!isPressed) return;
    // The up event can be lost (the pointer left the window, the press went to a panel that
    // closed); the hold never outlives the pointer.
    if (!eng::Input::IsPointerDown()) {
        ResetHold();
        return;
    }
    elapsedPressTime += eng::Time::unscaledDeltaTime();
    SetBar(duration > 0 ? elapsedPressTime / duration : 1.0f);
    if (elapsedPressTime > duration) {
        ResetHold();
        if (onActionSound)
            if (auto* audio = AudioManager::Current()) audio->PlaySound(onActionSound, 1.0f);
        OnAction.Invoke();
    }
}
