#pragma once
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/SceneSingleton.h"
#include "engine/platform/Localization.h"
#include "engine/tween/Ease.h"
#include "Table Objects/TableClickBox.h"

namespace eng {
class Animator;
class GameObject;
class ParticleSystem;
class WorldText;
}  // namespace eng
class TableItem;

// The scratch bot. Unopened tickets dropped on it (or blown into its intake by the fan) are pulled
// in, queued and worked through one at a time; each comes out on the output as a finished ticket
// with every window revealed, waiting in `ScratchedTickets` for the player or the cat. How fast it
// works depends on its strength against the ticket's hardness, its speed upgrade, the loans and the
// egg timer. Nothing of its own is saved: finished tickets are table items saved as auto-scratched.
class ScratchBot : public eng::SceneSingleton<ScratchBot> {
public:
    eng::Weak<eng::GameObject> ticketsGettingScratchedParent;
    std::vector<eng::Weak<eng::Animator>> animators;
    std::vector<eng::Weak<eng::ParticleSystem>> particles;
    // The drop area: an axis-aligned box around the bot's position, in its local units.
    TableClickBox boxCollider{.enabled = false};
    eng::Weak<eng::WorldText> capacityLabel;
    float processingDuration = 8;
    float particlesStartRatio = 0.2f;
    float particlesStopRatio = 0.8f;
    float changeSpriteToScratchedRatioStart = 0.3f;
    float changeSpriteToScratchedRatioStop = 0.7f;
    // The intake (also the fan's target) and the point whose height a finished ticket ends at.
    eng::Weak<eng::GameObject> startPos;
    eng::Weak<eng::GameObject> endPos;
    float snappingDuration = 0.3f;
    eng::Ease snappingEase = eng::Ease::OutQuad;
    eng::Weak<eng::WorldText> ticketTooHardWarningLabel;
    eng::LocalizedString ticketTooHardWarningString{"UI", "scratch_bot_too_hard"};
    float ticketTooHardWarningLabelFadeDuration = 0.6f;
    float ticketTooHardWarningLabelFadeDelay = 0.8f;
    float ticketYeetSpeed = 4;
    float ticketYeetDuration = 0.3f;
    // Tuned by the upgrades "Scratch Bot Capacity", "Scratch Bot Strength" and "Scratch Bot Speed".
    int capacity = 1;
    int strength = 0;
    float speedMult = 1;
    float extraSpeed = 1;
    float extraCapacity = 1;
    int extraStrength = 0;
    // Finished tickets on the output, newest last.
    std::vector<eng::Weak<TableItem>> ScratchedTickets;

    int Capacity() const;
    int Strength() const { return strength + extraStrength; }
    // The speed it works at: the upgrade, the extra factor, the "Scratch bot slowed" loans and the
    // egg timer.
    float SpeedMult() const;
    // Queued tickets, and the one in processing; not the ones still being pulled in.
    int GetCurrentTicketCount() const;
    // A ticket id's hardness for the bot ("Day Job" counts as 0 with the Dishwasher perk); -1 with
    // a log line for an id that is no ticket type.
    static int GetTicketHardness(const std::string& id);
    // The work factor for strength minus hardness.
    static float GetEfficiencyMult(int difference);

    // Offers an item to the bot; true when it is taken (it is then pulled in).
    bool TryAddTicket(TableItem* item);
    // The card already drawn for the item's ticket id travels with the item.
    void TryCacheSymbols(TableItem* item);
    // Whether a world point lies on the shown bot's drop area.
    bool CheckHover(eng::Vec2 world);
    // Throws a refused item back off the bot.
    void ThrowTicket(TableItem* item);
    void UpdateCapacityLabel();
    void UpdateScratchEfficiencySpeed();
    // The intake point in the world.
    eng::Vec2 IntakePosition() const;
    // The ticket in processing (null when idle).
    TableItem* CurrentTicket() const;
    float Progress() const { return processingDuration > 0 ? elapsedProcessingTime / processingDuration : 0; }

    void Start() override;
    void Update() override;

private:
    void PlayTooHardWarning();
    void SetAnimatorSpeed(float speed);
    void SetParticlesPlaying(bool playing);
    void PruneDeadEntries();
    void OnPulledIn(TableItem* item);
    void FinishCurrentTicket(TableItem* ticket);

    std::vector<eng::Weak<TableItem>> ticketQueue;
    float elapsedProcessingTime = 0;
    bool particlesPlaying = false;
    bool particlesStopped = false;
    eng::Weak<TableItem> currentTicket;
    bool processing = false;
    eng::Vec3 ticketStartPos{};
    std::vector<eng::Weak<TableItem>> tweeningTickets;
    float currentScratchEfficiencyMult = 0;
    eng::SubscriptionBag subscriptions;
    int shownCount = -1;
    int shownCapacity = -1;
    uint64_t warningFrame = 0;
    bool warningPlayedOnce = false;
};
