/*
 * Runs the buying cycle: the animation's speed is the clock, and its buy event triggers one
 * purchase of the chosen ticket. Update opens the chooser on a click and decides every frame
 * whether the cycle is paused. SetPaused is where that decision reaches the animator, and
 * SetCurrentTicket changes both the choice and the window's picture. The chooser calls back into
 * SetCurrentTicket when an entry is picked.
 */
#include "Table Objects/Subscription Bot/SubscriptionBot.h"

#include <cmath>

#include "General/AudioManager.h"
#include "General/ItemSpawner.h"
#include "Player/Player.h"
#include "Player/PlayerInputHelper.h"
#include "Table Objects/Egg Timer/EggTimer.h"
#include "Table Objects/Subscription Bot/AutoBuyerUI.h"
#include "Tickets/Scripts/TicketData.h"
#include "UI/Ticket Shop/Scripts/ShopPanel.h"
#include "UI/Ticket Shop/Scripts/TicketShop.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"

namespace {

// The pointer on the table this very frame, through the main camera.
eng::Vec2 PointerWorldPos() {
    if (eng::Camera* cam = eng::Camera::Main()) return cam->ScreenToWorldPoint(PlayerInputHelper::MousePos());
    return Player::MouseWorldPos();
}

}  // namespace

// The factors multiply: a ProcessingSpeedMult of 1.5 with an egg timer multiplier of 2 plays the
// cycle at speed 3.
float SubscriptionBot::SpeedMult() const {
    return ProcessingSpeedMult * EggTimer::Multiplier();
}

eng::Rect SubscriptionBot::WorldBox() const {
    return boxCollider.WorldRect(transform());
}

void SubscriptionBot::Start() {
    // Guards the binding: a second one would buy two tickets for each buy event.
    if (!started_) {
        started_ = true;
        eng::Weak<SubscriptionBot> self(this);
        if (eng::Animator* anim = animator.Get())
            subscriptions += anim->BindEvent(BUY_EVENT, [self] {
                if (SubscriptionBot* bot = self.Get()) bot->OnAnimationBuyEvent();
            });
    }
    // Every load starts without a choice, quietly.
    SetCurrentTicket(nullptr, false);
}

void SubscriptionBot::Update() {
    Player* player = Player::Current();
    AutoBuyerUI* chooser = AutoBuyerUI::Current();
    // A press counts only with no ticket open and the chooser closed, so a click meant for either
    // does not reach the bot beneath.
    if (player && !player->IsTicketOpen() && !AutoBuyerUI::IsActive() &&
        PlayerInputHelper::WasTablePressedThisFrame()) {
        boxCollider.enabled = true;
        const bool hit = WorldBox().Contains(PointerWorldPos());
        boxCollider.enabled = false;
        if (hit) {
            if (AudioManager* audio = AudioManager::Current()) audio->PlaySound("buttonClick", 1);
            if (chooser) chooser->Show();
            SetPaused(true);
        }
    }
    // The limit itself counts as full: with 200 the cycle still runs at 199 items and pauses at
    // 200.
    const bool full = player && player->TableItemCount() >= maxTicketCount;
    // Has the last word each frame, also over the pause set by the click above. After a click the
    // chooser's panel is already active, so the pause holds.
    SetPaused(AutoBuyerUI::IsActive() || !currentTicket_ || full);
}

void SubscriptionBot::SetPaused(bool paused) {
    eng::Animator* anim = animator.Get();
    // Rewound once, on entering the pause: held at speed 0 it stays at the start of its cycle, and
    // the next run buys only when it reaches the buy event again.
    if (paused && !paused_ && anim) anim->Play(ANIMATION_STATE);
    paused_ = paused;
    // Written on every call, not only on a change, so a new upgrade factor or egg timer multiplier
    // takes effect on the next Update.
    if (anim) anim->speed = paused ? 0.0f : SpeedMult();
}

void SubscriptionBot::SetCurrentTicket(const TicketData* ticket, bool playSound) {
    currentTicket_ = ticket;
    if (eng::SpriteRenderer* window = ticketImage.Get()) {
        // A ticket whose picture cannot be found shows the no-ticket picture but remains the
        // current choice.
        std::shared_ptr<eng::Sprite> picture = ticket ? ItemSpawner::FindSprite(ticket->SharedID()) : nullptr;
        window->sprite = picture ? picture : noTicketSprite;
    }
    SetPaused(ticket == nullptr);
    if (playSound)
        if (AudioManager* audio = AudioManager::Current()) audio->PlaySound("buttonClick", 1);
}

void SubscriptionBot::OnAnimationBuyEvent() {
    TryBuyTicket();
}

// Does not look at the table's count; the pause in Update is what keeps the cycle from reaching
// its buy event while the table is full.
bool SubscriptionBot::TryBuyTicket() {
    if (!currentTicket_) return false;
    TicketShop* shop = TicketShop::Current();
    ShopPanel* row = shop ? shop->GetPanel(currentTicket_->id) : nullptr;
    return row && row->TryBuy(1);
}
