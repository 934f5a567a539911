#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/SceneSingleton.h"
#include "engine/tween/Ease.h"
#include "Table Objects/TableClickBox.h"

namespace eng {
class Animator;
class GameObject;
class Sprite;
class SpriteRenderer;
}  // namespace eng
class PopupText;
class TableItem;

// Mundo the cat sits by the scratch bot's output. While finished tickets wait there its paw runs,
// and each time the paw comes down it cashes out the newest one and shows the amount rising over
// it. With Picky Eater it bins the losers instead; a super-jackpot chance sends the super ticket to
// the sticky mat. A Final Chance kills it for the run. A click puts it to sleep or wakes it. The
// builder makes it hidden; its upgrade (or Pet Lover) shows it.
class Mundo : public eng::SceneSingleton<Mundo> {
public:
    // The cat's click area, in the cat's local units; switched on only for its own point test.
    static constexpr const char* ARM_DOWN_EVENT = "OnMundoArmDown";
    static constexpr const char* ARM_UP_EVENT = "OnMundoArmUp";
    static constexpr const char* SLEEP_START_STATE = "Sleep Start";

    float claimSpeed = 1;
    eng::Color popupTextJackpotColor{1.0f, 0.72f, 0.18f, 1};
    eng::Color popupTextWinColor{0.36f, 0.76f, 0.35f, 1};
    eng::Color popupTextDudColor{0.72f, 0.74f, 0.78f, 1};
    eng::Color popupTextLossColor{0.9f, 0.28f, 0.3f, 1};
    eng::Weak<eng::Animator> animator;
    eng::Weak<eng::SpriteRenderer> spriteRenderer;
    TableClickBox boxCollider{.enabled = false};
    // Makes one rising text under the given parent.
    std::function<PopupText*(eng::GameObject*)> popupTextPrefab;
    eng::Weak<eng::GameObject> popupTextPos;
    eng::Weak<eng::Animator> sleepOverlay;
    float flyToStickyMatDuration = 0.5f;
    eng::Ease flyToStickyMatEase = eng::Ease::OutQuad;
    float flyToStickyRandomOffsetRadius = 0.1f;
    float flyToTrashCanDuration = 0.25f;
    std::shared_ptr<eng::Sprite> deadSprite;
    float dieDuration = 1;
    float dieMoveDistance = 0.2f;
    float ClaimSpeedMult = 1;  // "Mundo Speed"
    bool paused = false;

    // Dead this run (the run layer of the save).
    static bool IsDead();
    // Finished tickets wait on the scratch bot and the cat is alive.
    bool CanClaim() const;
    float Speed() const;

    // The paw's events.
    void OnMundoArmDown();
    void OnMundoArmUp();
    void SetPaused(bool p);
    // Kills the cat for the run; `loadingIn` shows it dead without sound or saving.
    void Die(bool loadingIn);
    void SpawnPopupText(const std::string& text, eng::Color color, bool bounce);

    // The click area in world units.
    eng::Rect WorldBox() const;
    // The rising text's words for a value: "+1,000", "-50", " 0".
    static std::string PopupTextFor(double value);

    void Start() override;
    void Update() override;

private:
    TableItem* NewestFinishedTicket() const;
    void FlyToTrashCan(TableItem* item);
    void SendSuperTicketToMat(TableItem* claimed, const std::string& ticketID);
    bool bound_ = false;
    bool dying_ = false;
};
