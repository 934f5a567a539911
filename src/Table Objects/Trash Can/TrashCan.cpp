#include "Table Objects/Trash Can/TrashCan.h"

#include <algorithm>
#include <cmath>

#include "Challenges/ChallengeManager.h"
#include "General/AudioManager.h"
#include "General/CameraZoomToFit.h"
#include "General/GlobalEvents.h"
#include "General/ItemSpawner.h"
#include "General/StaticData.h"
#include "General/SuperJackpotManager.h"
#include "Ending/EndingManager.h"
#include "Perks/PerkManager.h"
#include "Player/Player.h"
#include "Player/PlayerInputHelper.h"
#include "Player/PlayerScratching.h"
#include "Save System/SaveData.h"
#include "Table Objects/Scratch Bot/ScratchBot.h"
#include "Tickets/Scripts/SymbolSlot.h"
#include "Tickets/Scripts/TableItem.h"
#include "Tickets/Scripts/Ticket.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UITweens.h"

namespace {
constexpr float BUTTON_FADE_DURATION = 0.2f;
constexpr float BUTTON_SHOW_DELAY = 0.35f;

// The pointer on the table this very frame. The player controller refreshes its copy after the can
// has run, and a touch lands where the finger went down, not where it last was.
eng::Vec2 PointerWorldPos() {
    if (eng::Camera* cam = eng::Camera::Main()) return cam->ScreenToWorldPoint(PlayerInputHelper::MousePos());
    return Player::MouseWorldPos();
}

Ticket* OpenTicket(Player* player) {
    PlayerScratching* scratcher = player ? player->Scratching() : nullptr;
    return scratcher ? scratcher->CurrentTicket.Get() : nullptr;
}

bool HasFinishedTicketsWaiting() {
    ScratchBot* bot = ScratchBot::Current();
    if (!bot) return false;
    for (const auto& weak : bot->ScratchedTickets)
        if (TableItem* item = weak.Get(); item && !item->IsMarkedForDestroy()) return true;
    return false;
}

// Later calls through the event hub (game time); without one, through a plain delayed tween.
void CallAfter(float seconds, std::function<void()> action, eng::Object* owner) {
    if (GlobalEvents* events = GlobalEvents::Current()) {
        events->CallAfterTime(seconds, std::move(action), eng::Weak<eng::Object>(owner));
        return;
    }
    eng::Weak<eng::Object> weak(owner);
    eng::Tweens::DelayedCall(seconds, [weak, action = std::move(action)] {
        if (weak.Get()) action();
    });
}
}  // namespace

// ---- queries ----

bool TrashCan::EndingRefuses(const Ticket* open) {
    Player* player = Player::Current();
    if ((player && player->HasEndingStarted()) || EndingManager::IsEnding()) return true;
    return open && open->Data() && open->Data()->id == Ticket::SUPER_FINAL_CHANCE_WIN_ID;
}

bool TrashCan::IsDead() {
    SaveData* save = SaveData::CurrentOrNull();
    return save && save->layerOne.trashCanDead;
}

bool TrashCan::IsActive() {
    TrashCan* t = Current();
    return t && t->gameObject()->activeInHierarchy() && !IsDead();
}

eng::Vec2 TrashCan::CenterPos() const {
    const eng::Vec3 p =
        trashCenter.Get() ? trashCenter.Get()->transform().position() : transform().position();
    return {p.x, p.y};
}

eng::Rect TrashCan::WorldBox() const {
    return boxCollider.WorldRect(transform());
}

bool TrashCan::ContainsPoint(eng::Vec2 world) const {
    if (!boxCollider.enabled || !gameObject()->activeInHierarchy()) return false;
    return WorldBox().Contains(world);
}

bool TrashCan::IsClosed() const {
    const eng::SpriteRenderer* open = openSR.Get();
    return !open || !open->enabled();
}

// ---- frame ----

void TrashCan::Awake() {
    // The button is bound once, whenever the can first wakes (it may be shown by a replay after a load).
    if (eng::Button* button = trashButton.Get(); button && !buttonBound) {
        buttonBound = true;
        eng::Weak<TrashCan> self(this);
        subscriptions += button->onClick.Subscribe([self] {
            if (TrashCan* can = self.Get()) can->PressTrashButton();
        });
    }
}

void TrashCan::Start() {
    // The builder makes the can hidden; it does not hide itself here, or its upgrade's replay after a
    // load (which may come first) would be undone.
    if (IsDead())
        Die(true);
    else
        SetClosed(true);
    ShowOverlay(false);
    // The button waits hidden unless a ticket opened while the can was being shown.
    eng::Image* image = trashButtonImage.Get();
    if (image && !eng::Tweens::IsTweening(image) && image->color.a <= 0)
        image->gameObject()->SetActive(false);
}

void TrashCan::Update() {
    if (SuperJackpotManager::IsActive() || IsDead()) return;
    // The table's pointer rule: under a panel or over interface the can sees nothing, so a release
    // under the pause menu (or a press on "Resume") never reaches it.
    const bool blocked = PlayerInputHelper::IsTablePointerBlocked();
    const bool wasDown = pointerDownLastFrame;
    pointerDownLastFrame = !blocked && PlayerInputHelper::IsMousePressed();
    const eng::Vec2 pointer = PointerWorldPos();
    if (blocked || !ContainsPoint(pointer)) {
        ShowOverlay(false);
        SetClosed(true);
        return;
    }
    Player* player = Player::Current();
    if (!player) return;
    Ticket* open = OpenTicket(player);
    TableItem* held = nullptr;
    const bool holding = !open && player->TryGetHeldTableItem(held) && held && !held->IsMarkedForDestroy();
    const bool pressed = PlayerInputHelper::WasTablePressedThisFrame();
    // The player controller treats a release its snapshot missed as one; so must the can, but only
    // for a pointer it saw held down: a release that happened under a panel is not one over the can.
    bool released =
        PlayerInputHelper::WasTableReleasedThisFrame() || (wasDown && !PlayerInputHelper::IsMousePressed());
    // A click on an item that happens to lie over the can opens it, as anywhere on the table.
    if (released && holding && player->IsStillClick()) released = false;
    const bool allowed = !ChallengeManager::CantUseTrashCan() && !EndingRefuses(open);

    if (allowed) {
        ShowOverlay(false);
        if (open) {
            SetClosed(false);
            if (pressed) {
                TrashTicket(open);
                SetClosed(true);
            }
        } else if (holding) {
            SetClosed(false);
            if (released) {
                AudioManager::Play("trash", 0.7f);
                const std::string id = held->Id();
                StaticData* registry = StaticData::Current();
                if (registry && registry->ticketData.Find(id)) CheckRefund(id);
                player->DropTableItemInTrash(held, false);
                SetClosed(true);
                if (Ticket::IsFinalChanceTicket(id)) Die(false);
            }
        } else {
            SetClosed(true);
        }
        return;
    }

    if (!open && !holding) {
        ShowOverlay(false);
        SetClosed(true);
        return;
    }
    ShowOverlay(true);
    SetClosed(false);
    if ((open && pressed) || (holding && released)) {
        if (holding) {
            const eng::Vec3 from =
                yeetOrigin.Get() ? yeetOrigin.Get()->transform().position() : transform().position();
            const eng::Vec3 at = held->transform().position();
            eng::Vec2 dir{at.x - from.x, at.y - from.y};
            const float len = dir.Length();
            dir = len < 0.00001f ? eng::Vec2{} : dir / len;
            held->Yeet(ticketYeetSpeed, ticketYeetDuration, dir);
        }
        AudioManager::Play("no", 1);
    }
}

void TrashCan::LateUpdate() {
    PlaceTrashButton();
}

// ---- trashing ----

void TrashCan::TrashTicket(Ticket* ticket) {
    if (IsDead() || SuperJackpotManager::IsActive() || !ticket || ticket->IsMarkedForDestroy()) return;
    Player* player = Player::Current();
    // Only the open ticket: the discard takes the open ticket's item off the table with it.
    if (!player || OpenTicket(player) != ticket) return;
    // The button and the hotkey too: binning the winning ticket would strand the ending.
    if (EndingRefuses(ticket)) return;
    AudioManager::Play("trash", 0.7f);
    if (GlobalEvents* events = GlobalEvents::Current()) events->OnTicketTrashed.Invoke(ticket);
    CheckRefund(ticket);
    const bool autoScratched = ticket->AutoScratched;
    const bool finalChance = ticket->IsFinalChance();
    player->DiscardTicket(ticket, true, true);
    // A finished ticket of the scratch bot is followed by the next one, so the view stays close.
    if (!(autoScratched && HasFinishedTicketsWaiting()))
        if (CameraZoomToFit* zoom = CameraZoomToFit::Current()) zoom->ResetZoom();
    if (finalChance) {
        Die(false);
        return;
    }
    if (autoScratched) player->OpenNextAutoScratchedTicket();
}

void TrashCan::TrashMundoTicket(TableItem* item, float startDelay, float duration) {
    if (IsDead() || !item) return;
    item->col.enabled = false;
    eng::Weak<TableItem> weak(item);
    eng::Weak<TrashCan> self(this);
    PlayTrashingAnimation(startDelay, duration, [weak, self] {
        TableItem* thrown = weak.Get();
        if (!thrown || thrown->IsMarkedForDestroy()) return;
        if (TrashCan* can = self.Get()) can->RefundCatTicket(thrown);
        if (Player* player = Player::Current()) player->DropTableItemInTrash(thrown, true);
    });
}

void TrashCan::PlayTrashingAnimation(float startDelay, float duration, std::function<void()> callback) {
    if (IsDead()) return;
    if (isPlayingTrashingAnimation) {
        if (callback) CallAfter(startDelay + duration, std::move(callback), this);
        return;
    }
    eng::Weak<TrashCan> self(this);
    CallAfter(
        startDelay,
        [self, duration, callback = std::move(callback)]() mutable {
            TrashCan* can = self.Get();
            if (!can) return;
            can->SetClosed(false);
            can->isPlayingTrashingAnimation = true;
            CallAfter(
                duration,
                [self, callback = std::move(callback)] {
                    if (callback) callback();
                    if (TrashCan* c = self.Get()) {
                        c->isPlayingTrashingAnimation = false;
                        c->SetClosed(true);
                    }
                },
                can);
        },
        this);
}

void TrashCan::SetClosed(bool closed) {
    if (isPlayingTrashingAnimation || IsDead() || dying) return;
    if (eng::SpriteRenderer* c = closedSR.Get()) c->SetEnabled(closed);
    if (eng::SpriteRenderer* o = openSR.Get()) o->SetEnabled(!closed);
}

void TrashCan::ShowOverlay(bool show) {
    if (eng::GameObject* overlay = cantTrashOverlay.Get(); overlay && overlay->activeSelf() != show)
        overlay->SetActive(show);
}

// ---- refund ----

void TrashCan::CheckRefund(const std::string& ticketID) {
    Player* player = Player::Current();
    if (!player) return;
    auto it = player->ticketInstanceDict.find(ticketID);
    if (it == player->ticketInstanceDict.end()) return;
    Ticket* ticket = it->second.Get();
    if (ticket && !ticket->IsMarkedForDestroy()) CheckRefund(ticket);
}

void TrashCan::CheckRefund(Ticket* ticket) {
    if (!ticket || !ticket->Data() || !PerkManager::TryGetActivePerk(PerkType::Refund)) return;
    if (!ticket->AutoScratched) {
        bool anyScratched = false;
        for (SymbolSlot* slot : ticket->Symbols())
            if (slot->IsScratched()) {
                anyScratched = true;
                break;
            }
        if (!anyScratched) return;
    }
    RollRefund(ticket->Data()->id);
}

// The cat's tickets are finished ones whose card it already put away: the item itself says what it
// was, so the roll is made for it as for any finished ticket.
void TrashCan::RefundCatTicket(TableItem* item) {
    if (!PerkManager::TryGetActivePerk(PerkType::Refund)) return;
    StaticData* registry = StaticData::Current();
    if (!registry || !registry->ticketData.Find(item->Id())) return;
    if (Player* player = Player::Current()) {
        auto it = player->ticketInstanceDict.find(Player::PoolKey(*item));
        if (it != player->ticketInstanceDict.end())
            if (Ticket* ticket = it->second.Get(); ticket && !ticket->IsMarkedForDestroy()) {
                CheckRefund(ticket);
                return;
            }
    }
    if (item->AutoScratched) RollRefund(item->Id());
}

void TrashCan::RollRefund(const std::string& ticketID) {
    const PerkData* perk = nullptr;
    if (!PerkManager::TryGetActivePerk(PerkType::Refund, &perk)) return;
    if (eng::Random::Range(0.0f, 1.0f) > PerkManager::GetPerkValue(perk)) return;
    if (ItemSpawner* spawner = ItemSpawner::Current())
        spawner->SpawnTableItem(ticketID, spawner->GetTableItemSprite(ticketID), true);
}

// ---- destruction ----

void TrashCan::Die(bool loadingIn) {
    if (!loadingIn) {
        AudioManager::Play("trashCanDeath", 0.8f);
        if (SaveData* save = SaveData::CurrentOrNull()) save->layerOne.trashCanDead = true;
    }
    dying = true;
    ShowOverlay(false);
    FadeTrashButton(false);
    eng::SpriteRenderer* closed = closedSR.Get();
    if (eng::SpriteRenderer* open = openSR.Get()) open->SetEnabled(false);
    if (!closed) return;
    if (deadSprite) closed->sprite = deadSprite;
    closed->SetEnabled(true);
    eng::Weak<eng::SpriteRenderer> weak(closed);
    eng::Tweens::Fade([weak] { return weak.Get() ? weak.Get()->color : eng::Color{}; },
                      [weak](eng::Color c) {
                          if (eng::SpriteRenderer* r = weak.Get()) r->color = c;
                      },
                      0, dieDuration)
        .SetTarget(closed, closed);
    const eng::Vec3 p = transform().position();
    eng::Tweens::Move(closed->transform(), eng::Vec2{p.x, p.y + dieMoveDistance}, dieDuration);
}

// ---- the button on the open card ----

void TrashCan::ShowTrashButton(bool show) {
    if (TrashCan* can = Current()) can->FadeTrashButton(show);
}

void TrashCan::FadeTrashButton(bool show) {
    eng::Image* image = trashButtonImage.Get();
    if (!image) return;
    // A button that could only refuse is never offered.
    if (show && !IsActive()) return;
    eng::Tweens::Kill(image);
    if (show) {
        image->gameObject()->SetActive(true);
        PlaceTrashButton();
        eng::UITweens::Fade(image, 1, BUTTON_FADE_DURATION).SetDelay(BUTTON_SHOW_DELAY);
        return;
    }
    if (!image->gameObject()->activeSelf()) return;
    eng::Weak<eng::Button> button(trashButton.Get());
    eng::Weak<eng::Image> weakImage(image);
    eng::UITweens::Fade(image, 0, BUTTON_FADE_DURATION).OnComplete([button, weakImage] {
        eng::GameObject* obj = button.Get() ? button.Get()->gameObject()
                                            : (weakImage.Get() ? weakImage.Get()->gameObject() : nullptr);
        if (obj) obj->SetActive(false);
    });
}

// The button sits at the lower left of the open card, kept on screen.
void TrashCan::PlaceTrashButton() {
    eng::Image* image = trashButtonImage.Get();
    if (!image || !image->gameObject()->activeInHierarchy()) return;
    Ticket* ticket = OpenTicket(Player::Current());
    eng::Camera* cam = eng::Camera::Main();
    eng::RectTransform* rect = eng::RectTransform::Of(image->gameObject());
    eng::Canvas* canvas = rect ? rect->GetCanvas() : nullptr;
    if (!ticket || !cam || !canvas) return;
    const eng::Rect bounds = ticket->boundsRect;
    if (bounds.w <= 0 || bounds.h <= 0) return;
    const eng::Vec2 screen = cam->WorldToScreenPoint({bounds.x, bounds.y});
    const eng::Vec2 corner = canvas->ScreenToCanvas(screen);
    const eng::Vec2 size = rect->sizeDelta;
    const eng::Vec2 area = canvas->CanvasSize();
    rect->SetAnchors({0, 0}, {0, 0});
    rect->pivot = {1, 0};
    const float x = std::clamp(corner.x - trashButtonMargin, size.x + trashButtonMargin,
                               std::max(size.x + trashButtonMargin, area.x - trashButtonMargin));
    const float y = std::clamp(corner.y, trashButtonMargin,
                               std::max(trashButtonMargin, area.y - size.y - trashButtonMargin));
    rect->anchoredPosition = {x, y};
}

void TrashCan::PressTrashButton() {
    TrashTicket(OpenTicket(Player::Current()));
}
