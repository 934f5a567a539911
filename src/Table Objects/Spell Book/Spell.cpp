/*
 * Casts a spell on the open ticket and runs its recharge. The button bound in Start and the spell
 * book both go through TryUse, which starts the cooldown only when TryCast reports success.
 * SpellBook::Update then drives TickCooldown until the time runs out and the glint sweeps once.
 * currentCooldownTime is the shared state: the bar, the button and the readiness test all derive
 * from it.
 */
#include "Table Objects/Spell Book/Spell.h"

#include "Achievements/AchievementManager.h"
#include "Player/PlayerScratching.h"
#include "Table Objects/Spell Book/SpellBook.h"
#include "Tickets/Scripts/SymbolSlot.h"
#include "Tickets/Scripts/Ticket.h"
#include "UI/ProgressBar.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/ParticleSystem.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"

bool Spell::CanInstantScratch(const Ticket* ticket) {
    if (!ticket || ticket->IsMarkedForDestroy() || ticket->AllScratched) return false;
    // A window still hidden (the super final chance before its eye opens) is not there to reveal.
    for (const auto& weak : ticket->symbolSlots)
        if (SymbolSlot* slot = weak.Get(); slot && !slot->gameObject()->activeInHierarchy()) return false;
    // With no PlayerScratching there is no coin to judge, so the ticket passes this test.
    PlayerScratching* scratching = PlayerScratching::Current();
    return !(scratching && scratching->IsCoinTooWeakFor(*ticket));
}

bool Spell::TryCast() {
    if (currentCooldownTime > 0) return false;
    switch (type) {
        case SpellType::InstantScratch: {
            PlayerScratching* scratching = PlayerScratching::Current();
            Ticket* ticket = scratching ? scratching->CurrentTicket.Get() : nullptr;
            // All checks come before the first effect, so a refused cast changes nothing and
            // TryUse leaves the cooldown alone.
            if (!CanInstantScratch(ticket)) return false;
            ticket->Scratch();
            if (eng::ParticleSystem* burst = effectParticles.Get()) {
                burst->transform().SetPosition(ticket->transform().position());
                burst->Play();
            }
            AchievementManager::TriggerAchievement("Wizard");
            return true;
        }
    }
    return false;
}

void Spell::TryUse() {
    if (!TryCast()) return;
    currentCooldownTime = cooldownDuration;
    UpdateVisuals();
}

void Spell::TickCooldown() {
    // This early return also makes the glint a one-off: the frame that reaches zero shows it and
    // later frames stop here. At a recharge rate of 2, a 10 second cooldown takes 5 seconds.
    if (currentCooldownTime <= 0) return;
    currentCooldownTime -= eng::Time::deltaTime() * SpellBook::CurrentRechargeMult();
    UpdateVisuals();
    if (currentCooldownTime <= 0) ShowHighlight();
}

void Spell::UpdateVisuals() {
    // With 4 of 10 seconds left the bar stands at 0.6. A cooldown length of 0 shows it full
    // instead of dividing by zero.
    if (ProgressBar* bar = cooldownBar.Get())
        bar->Current = cooldownDuration > 0 ? 1 - currentCooldownTime / cooldownDuration : 1;
    if (eng::Button* b = button.Get()) b->interactable = currentCooldownTime <= 0;
}

void Spell::ShowHighlight() {
    eng::RectTransform* glint = highlight.Get();
    eng::RectTransform* from = highlightStart.Get();
    eng::RectTransform* to = highlightEnd.Get();
    if (!glint || !from || !to) return;
    // An earlier sweep has to end before the glint is switched on, because its completion handler
    // hides the same object.
    highlightTween.Complete();
    // Seen only while it sweeps.
    glint->gameObject()->SetActive(true);
    glint->anchoredPosition = from->anchoredPosition;
    eng::Weak<eng::RectTransform> weak(glint);
    const eng::Vec2 start = from->anchoredPosition, end = to->anchoredPosition;
    highlightTween = eng::Tweens::FromTo(0, 1, highlightDuration,
                                         [weak, start, end](float t) {
                                             if (eng::RectTransform* r = weak.Get())
                                                 r->anchoredPosition = start + (end - start) * t;
                                         })
                         .SetTarget(glint, glint)
                         .OnComplete([weak] {
                             if (eng::RectTransform* r = weak.Get()) r->gameObject()->SetActive(false);
                         });
}

void Spell::Start() {
    // The bound flag keeps a repeated Start from subscribing twice, which would call TryUse twice
    // per click.
    if (eng::Button* b = button.Get(); b && !bound) {
        bound = true;
        eng::Weak<Spell> self(this);
        subscriptions += b->onClick.Subscribe([self] {
            if (Spell* spell = self.Get()) spell->TryUse();
        });
    }
    if (eng::RectTransform* glint = highlight.Get()) {
        if (eng::RectTransform* from = highlightStart.Get()) glint->anchoredPosition = from->anchoredPosition;
        glint->gameObject()->SetActive(false);
    }
    UpdateVisuals();
}
