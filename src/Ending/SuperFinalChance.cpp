/*
 * Runs a card whose scratch window stays hidden until an eye animation has played. Start hides
 * both and schedules StartEye after a delay; the animation's event then leads to OnEyeOpen, which
 * swaps the eye for the overlay and the window. Once an outcome is set, its labels replace the
 * cash-out button's text, and Claim settles a lost card.
 */
#include "Ending/SuperFinalChance.h"

#include "General/AudioManager.h"
#include "General/GlobalEvents.h"
#include "Prestige/PrestigeManager.h"
#include "Table Objects/The Machine/TheMachine.h"
#include "Tickets/Scripts/SymbolSlot.h"
#include "Tickets/Scripts/SymbolSlotRenderer.h"
#include "Tickets/Scripts/Ticket.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimationSet.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace {
void SetShown(const eng::Weak<eng::GameObject>& obj, bool shown) {
    if (eng::GameObject* o = obj.Get()) o->SetActive(shown);
}
}  // namespace

void SuperFinalChance::Start() {
    eng::Animator* eye = eyeOpeningAnimation.Get();
    if (eye) {
        eye->gameObject()->SetActive(false);
        // The callback holds a weak reference, so an event arriving after the card is gone does
        // nothing.
        eng::Weak<SuperFinalChance> self(this);
        eyeEvent = eye->BindEvent(EYE_OPEN_EVENT, [self] {
            if (SuperFinalChance* me = self.Get()) me->OnEyeOpen();
        });
    }
    SetSlotShown(false);

    // On the hub, owned by this card: a card destroyed before the eye opens takes the call with it.
    eng::Weak<SuperFinalChance> self(this);
    auto open = [self] {
        if (SuperFinalChance* me = self.Get()) me->StartEye();
    };
    if (GlobalEvents* hub = GlobalEvents::Current()) {
        hub->CallAfterTime(eyeOpeningAnimationDelay, open, eng::Weak<eng::Object>(this));
    } else {
        eng::Log::Error("SuperFinalChance: no event hub; the eye opens from the card itself");
        StartRoutine(GlobalEvents::DoCallAfterTime(eyeOpeningAnimationDelay, open, eng::Weak<eng::Object>(this), true));
    }
    if (!eye) eng::Log::Error("SuperFinalChance: no eye animation; the window opens when the eye would start");
}

void SuperFinalChance::Update() {
    // While an outcome label shows, it is the button's whole text (the machine's soul offer included).
    const eng::GameObject* claim = claimLabel.Get();
    const eng::GameObject* minus = minusOneLabel.Get();
    // Until SetCashOutButtonWin shows a label, the ticket's own button text is left alone.
    // Afterwards it is checked every frame, so text written again later is cleared too.
    if (!(claim && claim->activeSelf()) && !(minus && minus->activeSelf())) return;
    if (Ticket* t = OwnTicket(); t && !t->cashOutButtonText.empty()) t->cashOutButtonText.clear();
}

void SuperFinalChance::StartEye() {
    // The flag makes a second call harmless: the animation and its sound start at most once.
    if (eyeStarted) return;
    eyeStarted = true;
    eng::Animator* eye = eyeOpeningAnimation.Get();
    if (!eye) {
        // With no animation there is no event to wait for, so the window opens at once; otherwise
        // it would stay hidden.
        OnEyeOpen();
        return;
    }
    eye->speed = eyeOpeningAnimationSpeed;
    eye->gameObject()->SetActive(true);
    if (const eng::AnimationSet* set = eye->animationSet(); set && !set->defaultState.empty())
        eye->Play(set->defaultState);
    if (eyeOpeningSound)
        if (AudioManager* audio = AudioManager::Current()) audio->PlaySound(eyeOpeningSound, 1);
}

void SuperFinalChance::OnEyeOpen() {
    // Only the first call has an effect, so a repeated animation event cannot show the overlay or
    // enable the window again.
    if (eyeOpened) return;
    eyeOpened = true;
    if (eng::Animator* eye = eyeOpeningAnimation.Get()) eye->gameObject()->SetActive(false);
    SetShown(overlayBG, true);
    SetSlotShown(true);
}

void SuperFinalChance::SetSlotShown(bool shown) {
    // The window stays in the card (the card counts its slots once); hidden, it neither draws nor
    // takes scratching.
    SymbolSlot* s = slot.Get();
    if (!s) return;
    s->SetEnabled(shown);
    if (auto* r = s->gameObject()->GetComponent<SymbolSlotRenderer>()) r->SetEnabled(shown);
}

// Exactly one outcome shows: a win turns on the claim label and turns off both the minus-one label
// and the soul icon, and a loss does the reverse.
void SuperFinalChance::SetCashOutButtonWin(bool win) {
    cashOutButtonWin = win;
    SetShown(claimLabel, win);
    SetShown(minusOneLabel, !win);
    SetShown(soulIconLabel, !win);
    // The labels say it all: the button's own amount would sit under them.
    if (Ticket* t = OwnTicket()) t->cashOutButtonText.clear();
}

void SuperFinalChance::Claim() {
    // The soul is tried first, and a true result returns before Death is called, so the run ends
    // here only when no soul was consumed.
    if (TheMachine::TryConsumeSoulFor(OwnTicket())) return;
    if (PrestigeManager* prestige = PrestigeManager::Current())
        prestige->Death(true, true, false, nullptr, false);
    else
        eng::Log::Error("SuperFinalChance: no prestige manager; a lost card cannot end the run");
}

Ticket* SuperFinalChance::OwnTicket() {
    return gameObject() ? gameObject()->GetComponent<Ticket>() : nullptr;
}

bool SuperFinalChance::SlotShown() const {
    const SymbolSlot* s = slot.Get();
    return s && s->enabled();
}
