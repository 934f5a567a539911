/*
 * Runs the cat that cashes out the tickets the scratch bot has finished. Update keeps the paw
 * animation at the right speed, and that animation's events do the work: arm down takes one
 * ticket, arm up halts the paw once nothing is left to claim. The queue is the bot's own
 * ScratchedTickets, held as weak references, so every lookup has to skip entries whose item is
 * gone. Death is kept twice: in the save for the run, and in dying_ for this object, so that Start
 * can show a cat that died before a reload.
 */
#include "Table Objects/Mundo/Mundo.h"

#include <algorithm>
#include <cmath>

#include "Achievements/AchievementManager.h"
#include "General/AudioManager.h"
#include "General/BigNumFormatter.h"
#include "General/ItemSpawner.h"
#include "Perks/PerkManager.h"
#include "Player/Player.h"
#include "Player/PlayerInputHelper.h"
#include "Player/PlayerScratching.h"
#include "Player/PlayerWallet.h"
#include "Save System/SaveData.h"
#include "Table Objects/Egg Timer/EggTimer.h"
#include "Table Objects/Fan/StickyMat.h"
#include "Table Objects/Mundo/PopupText.h"
#include "Table Objects/Scratch Bot/ScratchBot.h"
#include "Table Objects/Trash Can/TrashCan.h"
#include "Tickets/Scripts/TableItem.h"
#include "Tickets/Scripts/Ticket.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Tweens.h"

namespace {

// An item marked for destruction can still be reached through its weak reference, so it is ruled
// out separately.
bool Live(const eng::Weak<TableItem>& weak) {
    const TableItem* item = weak.Get();
    return item && !item->IsMarkedForDestroy();
}

// A point inside the unit circle, evenly spread.
eng::Vec2 InsideUnitCircle() {
    const float angle = eng::Random::Range(0.0f, 6.2831853f);
    // Area grows with the square of the radius, so a plain draw would crowd the centre. With the
    // root, a draw of 0.25 gives radius 0.5: a quarter of the points fall in the inner half, which
    // is a quarter of the area.
    const float r = std::sqrt(eng::Random::Range(0.0f, 1.0f));
    return {std::cos(angle) * r, std::sin(angle) * r};
}

}  // namespace

// ---- queries ----

bool Mundo::IsDead() {
    // Without a save the cat counts as alive.
    SaveData* save = SaveData::CurrentOrNull();
    return save && save->layerOne.mundoDead;
}

bool Mundo::CanClaim() const {
    if (IsDead()) return false;
    ScratchBot* bot = ScratchBot::Current();
    if (!bot) return false;
    return std::any_of(bot->ScratchedTickets.begin(), bot->ScratchedTickets.end(), Live);
}

float Mundo::Speed() const {
    // The factors multiply: a claim speed of 1, an upgrade factor of 2 and a timer factor of 1.5
    // run the paw at 3.
    return claimSpeed * ClaimSpeedMult * EggTimer::Multiplier();
}

eng::Rect Mundo::WorldBox() const {
    return boxCollider.WorldRect(transform());
}

std::string Mundo::PopupTextFor(double value) {
    // Zero gets a space where the sign would stand. A negative value gets no prefix here because
    // its minus comes with the formatted number.
    if (value == 0) return " 0";
    std::string text = value > 0 ? "+" : "";
    return text + BigNumFormatter::ToFormattedString(value, false, 1);
}

TableItem* Mundo::NewestFinishedTicket() const {
    // Searches from the back, so the last live entry wins: with A, B and an already destroyed C in
    // the list, B is returned.
    ScratchBot* bot = ScratchBot::Current();
    if (!bot) return nullptr;
    for (auto it = bot->ScratchedTickets.rbegin(); it != bot->ScratchedTickets.rend(); ++it)
        if (Live(*it)) return it->Get();
    return nullptr;
}

// ---- frame ----

void Mundo::Start() {
    // Binding twice would make one paw stroke claim two tickets, so a repeated Start must not
    // subscribe again.
    if (!bound_) {
        bound_ = true;
        eng::Weak<Mundo> self(this);
        if (eng::Animator* paw = animator.Get()) {
            subscriptions += paw->BindEvent(ARM_DOWN_EVENT, [self] {
                if (Mundo* cat = self.Get()) cat->OnMundoArmDown();
            });
            subscriptions += paw->BindEvent(ARM_UP_EVENT, [self] {
                if (Mundo* cat = self.Get()) cat->OnMundoArmUp();
            });
        }
    }
    if (eng::Animator* overlay = sleepOverlay.Get()) overlay->gameObject()->SetActive(paused);
    if (IsDead()) Die(true);
}

void Mundo::Update() {
    if (IsDead() || dying_) return;
    eng::Animator* paw = animator.Get();
    // Set again each frame so that a change in the upgrade or egg timer factor shows at once. The
    // speed is not zeroed here when the tickets run out; the paw finishes its stroke and
    // OnMundoArmUp stops it.
    if (paw && !paused && CanClaim()) paw->speed = Speed();
    if (!PlayerInputHelper::WasTablePressedThisFrame()) return;
    boxCollider.enabled = true;
    const bool hit = WorldBox().Contains(Player::MouseWorldPos());
    boxCollider.enabled = false;
    if (hit) SetPaused(!paused);
}

void Mundo::SetPaused(bool p) {
    paused = p;
    // Waking restores the speed even with nothing to claim; the next arm-up event then stops the
    // paw.
    if (eng::Animator* paw = animator.Get()) paw->speed = p ? 0.0f : Speed();
    if (eng::Animator* overlay = sleepOverlay.Get()) {
        overlay->gameObject()->SetActive(p);
        if (p) overlay->Play(SLEEP_START_STATE);
    }
}

// ---- the paw ----

void Mundo::OnMundoArmUp() {
    if (CanClaim()) return;
    if (eng::Animator* paw = animator.Get()) paw->speed = 0;
}

// Handles at most one ticket per stroke. A Final Chance is checked first and ends the stroke
// unpaid, then Picky Eater may bin a loser, and whatever remains is cashed out and taken off the
// table.
void Mundo::OnMundoArmDown() {
    if (!CanClaim()) return;
    Player* player = Player::Current();
    TableItem* item = NewestFinishedTicket();
    if (!player || !item) return;
    Ticket* ticket = player->GetTicketInstance(item, false);
    if (!ticket) return;
    PlayerScratching* scratcher = player->Scratching();
    // The ticket the player has in hand is left alone, and the stroke ends without trying an older
    // one.
    if (scratcher && scratcher->CurrentTicket.Get() == ticket) return;
    if (ticket->IsFinalChance()) {
        Die(false);
        return;
    }

    ticket->AutoScratched = true;
    bool hasJackpot = false;
    const double value = ticket->GetValue(&hasJackpot, true, false);

    // Only real losses are binned: a ticket worth exactly 0 is cashed out as a dud, and so is a
    // loser when no trash can is active.
    if (value < 0 && PerkManager::TryGetActivePerk(PerkType::PickyEater) && TrashCan::IsActive()) {
        FlyToTrashCan(item);
        player->DiscardTicket(ticket, true, false);
        return;
    }

    // Must come before RemoveTableItem, since the super ticket takes its starting position and
    // rotation from the claimed item. The claimed ticket is still cashed out below.
    if (ticket->HasSuperJackpot() && ticket->Data()) {
        SendSuperTicketToMat(item, ticket->Data()->id);
        AchievementManager::TriggerAchievement("Lucky cat");
    }

    PlayerWallet* wallet = player->Wallet();
    const double before = wallet ? wallet->Money() : 0;
    player->CashOutTicket(ticket, true, false);
    player->RemoveTableItem(item);

    // The jackpot is tested before the sign, so a jackpot ticket keeps its colour even if its
    // total is a loss. A value of 0 matches no case and stays a dud.
    eng::Color colour = popupTextDudColor;
    if (hasJackpot)
        colour = popupTextJackpotColor;
    else if (value < 0)
        colour = popupTextLossColor;
    else if (value > 0)
        colour = popupTextWinColor;
    SpawnPopupText(PopupTextFor(value), colour, hasJackpot);

    const double after = wallet ? wallet->Money() : 0;
    // The two limits differ. A loss that takes 50 down to 0.5 asks for the defeat check but earns
    // no achievement; one that takes 50 to 0 does both. A balance already at 0 cannot earn it, as
    // the cat did not cause that.
    if (value < 0 && after < 1) player->CheckDefeat();
    if (before > 0 && after <= 0) AchievementManager::TriggerAchievement("Bad kitty");
}

void Mundo::FlyToTrashCan(TableItem* item) {
    TrashCan* can = TrashCan::Current();
    if (!can) return;
    // Out of the bot's output at once: the next paw, or the next finished ticket to open, must not
    // take it again while it is in the air.
    if (ScratchBot* bot = ScratchBot::Current())
        std::erase_if(bot->ScratchedTickets,
                      [item](const eng::Weak<TableItem>& w) { return !Live(w) || w.Get() == item; });
    // Shares its ease with the flight to the mat, so changing that field alters both.
    eng::Tweens::Move(item->transform(), can->CenterPos(), flyToTrashCanDuration).SetEase(flyToStickyMatEase);
    // At the default 0.25 seconds each half is 0.125, and the two times given to the can add up to
    // the whole flight.
    const float half = flyToTrashCanDuration / 2;
    can->TrashMundoTicket(item, half, half);
}

void Mundo::SendSuperTicketToMat(TableItem* claimed, const std::string& ticketID) {
    ItemSpawner* spawner = ItemSpawner::Current();
    if (!spawner) return;
    const std::string id = Ticket::SUPER_PREFIX + ticketID;
    // Without the throw from the top (it would slide off the mat) and with the look a reload gives it.
    spawner->SpawnTableItem(id, spawner->GetTableItemSprite(id), false);
    TableItem* super = spawner->LastSpawnedTableItem.Get();
    // Makes sure the last spawned item really is this super ticket before moving it; otherwise an
    // unrelated item could be dragged to the mat.
    if (!super || super->Id() != id) return;
    const eng::Vec3 from = claimed->transform().position();
    super->transform().SetPosition(from);
    super->transform().SetRotation(claimed->transform().rotation());
    // Stays at the world origin when the scene has no mat.
    eng::Vec2 target{};
    if (StickyMat* mat = StickyMat::Current()) {
        const eng::Vec3 m = mat->transform().position();
        target = {m.x, m.y};
    }
    // The scatter keeps several super tickets from landing on one spot. Its default radius of 0.1
    // is well inside the pad's half height of 0.33, so the item's centre still lands on the mat.
    target = target + InsideUnitCircle() * flyToStickyRandomOffsetRadius;
    eng::Tweens::Move(super->transform(), target, flyToStickyMatDuration).SetEase(flyToStickyMatEase);
}

void Mundo::SpawnPopupText(const std::string& text, eng::Color color, bool bounce) {
    eng::GameObject* parent = popupTextPos.Get() ? popupTextPos.Get() : gameObject();
    PopupText* popup = popupTextPrefab ? popupTextPrefab(parent) : PopupText::Create(parent);
    if (popup) popup->Init(text, color, bounce);
}

// ---- death ----

void Mundo::Die(bool loadingIn) {
    if (dying_) return;
    if (!loadingIn) {
        if (AudioManager* audio = AudioManager::Current()) audio->PlaySound("mundoDeath", 0.8f);
        // Set before the fade starts, so IsDead already holds while the picture is still fading.
        if (SaveData* save = SaveData::CurrentOrNull()) save->layerOne.mundoDead = true;
    }
    dying_ = true;
    // The animator supplies the cat's frames, so it has to stop before the dead picture is put in.
    if (eng::Animator* paw = animator.Get()) paw->SetEnabled(false);
    if (eng::Animator* overlay = sleepOverlay.Get()) overlay->gameObject()->SetActive(false);
    eng::SpriteRenderer* picture = spriteRenderer.Get();
    if (!picture) return;
    if (deadSprite) picture->sprite = deadSprite;
    eng::Weak<eng::SpriteRenderer> weak(picture);
    // The fade and the upward drift also play when loading in; only the sound and the write to the
    // save are skipped.
    eng::Tweens::Fade([weak] { return weak.Get() ? weak.Get()->color : eng::Color{}; },
                      [weak](eng::Color c) {
                          if (eng::SpriteRenderer* r = weak.Get()) r->color = c;
                      },
                      0, dieDuration)
        .SetTarget(picture, picture);
    const eng::Vec3 p = picture->transform().position();
    eng::Tweens::Move(picture->transform(), eng::Vec2{p.x, p.y + dieMoveDistance}, dieDuration);
}
