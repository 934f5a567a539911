#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/SceneSingleton.h"
#include "Table Objects/TableClickBox.h"

namespace eng {
class Button;
class GameObject;
class Image;
class Sprite;
class SpriteRenderer;
}  // namespace eng
class TableItem;
class Ticket;

// The trash can beside the table. Held items dropped on it and the open ticket (pressed over it, its
// button on the card, the trash hotkey) are thrown away; the cat throws its losers in. Challenges
// without trashing and the start of the ending make it refuse. Swallowing a Final Chance ticket
// wrecks it for the rest of the run. The builder makes it hidden; its upgrade shows it.
class TrashCan : public eng::SceneSingleton<TrashCan> {
public:
    // The can's pointer area, in the can's local units (scaled with its object).
    TableClickBox boxCollider;
    // The closed picture, which also shows the wrecked can.
    eng::Weak<eng::SpriteRenderer> closedSR;
    eng::Weak<eng::SpriteRenderer> openSR;
    // Shown over the can while it refuses.
    eng::Weak<eng::GameObject> cantTrashOverlay;
    // The can's opening: the cat aims its tickets here.
    eng::Weak<eng::GameObject> trashCenter;
    std::shared_ptr<eng::Sprite> deadSprite;
    float dieDuration = 1;
    float dieMoveDistance = 0.2f;
    eng::Weak<eng::Button> trashButton;
    eng::Weak<eng::Image> trashButtonImage;
    // Refused items are thrown away from this point.
    eng::Weak<eng::GameObject> yeetOrigin;
    float ticketYeetSpeed = 4;
    float ticketYeetDuration = 0.3f;
    bool isPlayingTrashingAnimation = false;

    // Gap between the open card's left edge and its trash button, in canvas units.
    float trashButtonMargin = 24;

    // Runs before the player controller, so a release over the can takes the held item first.
    int ExecutionOrder() const override { return -10; }

    // Wrecked this run (the run layer of the save).
    static bool IsDead();
    // Out on the table and not wrecked.
    static bool IsActive();
    // The ending has begun, or the open ticket is the winning super ticket: nothing may be binned.
    static bool EndingRefuses(const Ticket* open);
    // The opening in world units.
    eng::Vec2 CenterPos() const;

    // Throws the open ticket away (the can's own refusals do not apply).
    void TrashTicket(Ticket* ticket);
    // The cat's throw: the item is taken when the lid has opened and closes again.
    void TrashMundoTicket(TableItem* item, float startDelay, float duration);
    // Opens the lid after `startDelay`, runs `callback` after a further `duration` and closes it
    // (game time). A lid already moving only runs the callback, at the end of both times.
    void PlayTrashingAnimation(float startDelay, float duration, std::function<void()> callback);
    // Fades the open card's trash button in or out (it shows only while the can is active).
    static void ShowTrashButton(bool show);
    void SetClosed(bool closed);
    bool IsClosed() const;
    // The Refund perk's roll for a trashed ticket: a fresh copy may come flying back.
    void CheckRefund(const std::string& ticketID);
    void CheckRefund(Ticket* ticket);
    // Wrecks the can for the rest of the run; `loadingIn` shows it without sound or saving.
    void Die(bool loadingIn);

    // The pointer area in world units.
    eng::Rect WorldBox() const;
    bool ContainsPoint(eng::Vec2 world) const;

    void Awake() override;
    void Start() override;
    void Update() override;
    void LateUpdate() override;

private:
    void FadeTrashButton(bool show);
    void PlaceTrashButton();
    void ShowOverlay(bool show);
    void RefundCatTicket(TableItem* item);
    void RollRefund(const std::string& ticketID);
    void PressTrashButton();

    bool buttonBound = false;
    // The pointer was down, and the table's to take, when the can last looked.
    bool pointerDownLastFrame = false;
    bool dying = false;
};
