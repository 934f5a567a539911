#pragma once
#include "Table Objects/Spell Book/SpellType.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/tween/Tween.h"

namespace eng {
class Button;
class Image;
class ParticleSystem;
class RectTransform;
}  // namespace eng
class ProgressBar;
class Ticket;

// One spell of the spell book: a button that casts it, a bar that fills while it recharges and a
// glint that sweeps over it when it is ready again. Recharge is not saved: after a load it is ready.
class Spell : public eng::Component {
public:
    eng::Weak<eng::Image> icon;
    eng::Weak<eng::Button> button;
    eng::Weak<ProgressBar> cooldownBar;
    float cooldownDuration = 10;
    SpellType type = SpellType::InstantScratch;
    eng::Weak<eng::RectTransform> highlight;
    eng::Weak<eng::RectTransform> highlightStart;
    eng::Weak<eng::RectTransform> highlightEnd;
    float highlightDuration = 0.5f;
    // Burst on the ticket when the spell works (a world effect).
    eng::Weak<eng::ParticleSystem> effectParticles;
    float currentCooldownTime = 0;

    bool IsReady() const { return currentCooldownTime <= 0; }
    // Casts it; false (and nothing done) while recharging or when there is nothing to cast it on.
    bool TryCast();
    // Casts it and on success starts the recharge (the button and the hotkey).
    void TryUse();
    // One frame of recharge at the spell book's rate.
    void TickCooldown();
    void ShowHighlight();
    // Whether the instant scratch may work on this ticket: every window there, not yet all scratched,
    // and the coin strong enough for it.
    static bool CanInstantScratch(const Ticket* ticket);

    void Start() override;

private:
    void UpdateVisuals();
    eng::Tween highlightTween;
    eng::SubscriptionBag subscriptions;
    bool bound = false;
};
