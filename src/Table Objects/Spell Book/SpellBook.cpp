/*
 * Ties the spells to the ticket being scratched: Update recharges them, shows the panel while a
 * ticket is open, hides it otherwise and passes the hotkey to the first spell. LateUpdate then
 * places the panel beside the ticket. Both do nothing until CanUse is set, and recharge goes on
 * while the panel is hidden.
 */
#include "Table Objects/Spell Book/SpellBook.h"

#include <algorithm>

#include "Player/Player.h"
#include "Player/PlayerInputHelper.h"
#include "Player/PlayerScratching.h"
#include "Table Objects/Egg Timer/EggTimer.h"
#include "Table Objects/Spell Book/Spell.h"
#include "Table Objects/Subscription Bot/AnimatedUIPanel.h"
#include "Tickets/Scripts/Ticket.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace {
Ticket* OpenTicket() {
    PlayerScratching* scratching = PlayerScratching::Current();
    return scratching ? scratching->CurrentTicket.Get() : nullptr;
}
}  // namespace

float SpellBook::RechargeMult() const {
    return RechargeSpeedMult * EggTimer::Multiplier();
}

// Static so a spell can ask without holding the book; with no book present the egg timer alone
// sets the rate.
float SpellBook::CurrentRechargeMult() {
    SpellBook* book = Current();
    return book ? book->RechargeMult() : EggTimer::Multiplier();
}

bool SpellBook::IsShown() const {
    const AnimatedUIPanel* panel = animatedPanel.Get();
    return panel && panel->IsShown;
}

void SpellBook::Show() {
    if (AnimatedUIPanel* panel = animatedPanel.Get()) panel->Show();
}

void SpellBook::Hide() {
    if (AnimatedUIPanel* panel = animatedPanel.Get()) panel->Hide(false);
}

void SpellBook::Start() {
    // Emptied first so that a second run doesn't list the same spells twice.
    spells.clear();
    std::vector<Spell*> found;
    gameObject()->GetComponentsInChildren<Spell>(found, true);
    for (Spell* spell : found) spells.emplace_back(spell);
    if (AnimatedUIPanel* panel = animatedPanel.Get()) panel->Hide(true);
}

void SpellBook::Update() {
    if (!CanUse) return;
    for (const auto& weak : spells)
        if (Spell* spell = weak.Get()) spell->TickCooldown();
    const bool open = OpenTicket() != nullptr;
    if (open && !IsShown())
        Show();
    else if (!open && IsShown())
        Hide();
    if (IsShown() && !Player::PanelOverlayActive() && PlayerInputHelper::WasSpellButtonPressedThisFrame() &&
        !spells.empty())
        if (Spell* first = spells.front().Get()) first->TryUse();
}

void SpellBook::LateUpdate() {
    if (CanUse && IsShown()) FollowOpenTicket();
}

// Beside the card's left edge, at its middle, kept on screen (its info panel is on the right, its
// trash button at the lower left corner).
void SpellBook::FollowOpenTicket() {
    eng::RectTransform* rect = followRect.Get();
    Ticket* ticket = OpenTicket();
    eng::Camera* cam = eng::Camera::Main();
    eng::Canvas* canvas = rect ? rect->GetCanvas() : nullptr;
    if (!rect || !ticket || !cam || !canvas) return;
    const eng::Rect bounds = ticket->boundsRect;
    if (bounds.w <= 0 || bounds.h <= 0) return;
    const eng::Vec2 edge =
        canvas->ScreenToCanvas(cam->WorldToScreenPoint({bounds.x, bounds.y + bounds.h / 2}));
    const eng::Vec2 size = rect->sizeDelta;
    const eng::Vec2 area = canvas->CanvasSize();
    rect->SetAnchors({0, 0}, {0, 0});
    // The pivot is the middle of the right edge, so the position set below is where the panel
    // meets the card's side.
    rect->pivot = {1, 0.5f};
    // With width 200 and margin 20, an edge at 150 gives 130, which is raised to 220 so the panel
    // spans 20 to 220. The max keeps the upper limit from falling below the lower one on a narrow
    // canvas, which std::clamp does not allow.
    const float x = std::clamp(edge.x - followMargin, size.x + followMargin,
                               std::max(size.x + followMargin, area.x - followMargin));
    const float y = std::clamp(edge.y, size.y / 2 + followMargin,
                               std::max(size.y / 2 + followMargin, area.y - size.y / 2 - followMargin));
    rect->anchoredPosition = {x, y};
}
