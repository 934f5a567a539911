#pragma once
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/core/Math.h"
#include "engine/core/SceneSingleton.h"
#include "engine/platform/Localization.h"
#include "engine/tween/Ease.h"

namespace eng {
class AudioSource;
class CanvasGroup;
class Image;
class Label;
class SpriteRenderer;
}  // namespace eng
class ItemUnlockPopup;
class SymbolSlot;
class TableItem;
class Ticket;

// The super jackpot: a super-jackpot chance symbol on an ordinary ticket darkens the table, rolls
// the drums and slides a super ticket ("Super_" + the ticket's id) in over the ordinary one, which
// slides away. The first deciding reveal on the super ticket stops the drums; a win needs every
// window to show the super jackpot. Cashing the super ticket out puts everything back and opens the
// ordinary ticket again. The winning Final Chance's super ticket decides the end of the game, which
// the ending manager takes over.
class SuperJackpotManager : public eng::SceneSingleton<SuperJackpotManager> {
public:
    // The super ticket draws this many orders above an open ticket (the one it replaces included);
    // the backdrop lies just below open tickets and above everything on the table.
    static constexpr int SUPER_TICKET_SORTING_ORDER = 51;
    static constexpr int BACKDROP_SORTING_ORDER_BELOW_OPEN = 1;

    float bgFadeDuration = 1;
    float ticketSpawnPosY = 5;
    float ticketMoveDuration = 1;
    float cameraZoomSize = 1;
    eng::Ease ticketMoveInEase = eng::Ease::OutQuad;
    eng::Ease ticketMoveOutEase = eng::Ease::InQuad;
    eng::Weak<eng::SpriteRenderer> superJackpotBG;
    eng::Weak<eng::CanvasGroup> mainCanvasGroup;
    eng::Weak<eng::AudioSource> drumRollAudioSource;
    eng::ClipPtr defaultDrumRoll;
    eng::ClipPtr deepDrumRoll;
    eng::Weak<ItemUnlockPopup> superJackpotPopup;
    eng::Weak<eng::Label> superJackpotPopupCountLabel;
    eng::Weak<eng::Image> superJackpotPopupJPIcon;
    eng::LocalizedString superJackpotString{"UI", "reward_super_jackpot"};

    // Taken from the backdrop on the first frame.
    float startAlpha = 1;
    eng::Weak<Ticket> originalTicket;
    std::string originalTicketID;
    eng::Vec3 originalTicketStartPos{};
    eng::Weak<TableItem> originalTableItem;
    eng::Weak<Ticket> superTicket;
    bool isActive = false;

    // A super jackpot runs; false without a manager in the scene.
    static bool IsActive() {
        SuperJackpotManager* m = Current();
        return m && m->isActive;
    }
    // The super ticket that TriggerSuperJackpot spawned over an ordinary ticket. It has no table
    // item of its own: cashing it out must leave the ordinary ticket's item on the table.
    static bool IsStagedSuperTicket(const Ticket* ticket);
    // The drums are rolling: a super ticket is in play and not decided yet.
    bool IsDrumRolling() const { return drumRolling; }

    void OnSymbolSlotRevealed(SymbolSlot* slot, Ticket* ticket);
    // The staging for the open ordinary ticket of that id.
    void TriggerSuperJackpot(const std::string& id);
    // The staging for a super ticket opened from the table (the player controller calls it).
    void TriggerSuperJackpotFromSuperTicket();
    // Puts the table back. Neither flag: the staged super ticket was cashed out, so the ordinary
    // ticket comes back (or, for the winning Final Chance, leaves the table).
    void OnTicketCashedOut(bool wasFromSuperTicket, bool wasFromSuperFinalChance);

    void Awake() override;
    void Start() override;

private:
    const eng::ClipPtr& DrumRoll(bool deep);
    void StartDrumRoll(const eng::ClipPtr& clip);
    void StopDrumRoll();
    void FadeInBackdrop();
    void ZoomIn();
    void PrepareSuperTicket(Ticket* ticket);
    void OnDecided(Ticket* ticket);
    void ShowWinPopup(Ticket* ticket);

    bool drumRolling = false;
    // The last super ticket spawned over an ordinary one (not opened from the table). Kept past the
    // restore: the player controller asks about it while the cash-out is still under way.
    eng::Weak<Ticket> stagedTicket;
};
