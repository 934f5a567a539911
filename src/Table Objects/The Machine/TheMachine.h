#pragma once
#include <vector>

#include "Table Objects/The Machine/MachineTierData.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneSingleton.h"
#include "engine/platform/Localization.h"

namespace eng {
class Label;
}
class ProgressBar;
class TarnwickButton;
class Ticket;

// The soul machine of the last act. It is fed its tier's price a few times, processes, powers down
// and pays out the tier's souls while moving up a tier; every completed tier raises the income factor
// of every ticket (shown or not). A soul lets the player live through a lost Final Chance: the card's
// button turns into "-1" and cashing it out spends the soul. Its state lives in the run layer of the
// save; the builder makes it hidden and its upgrade shows it.
class TheMachine : public eng::SceneSingleton<TheMachine> {
public:
    static constexpr int UNLOCKED_IN_ACT = 5;
    static constexpr const char* SOUL_BUTTON_TEXT = "-<space=3>1";
    static constexpr const char* PROCESSING_BUTTON_TEXT = ".<space=2>.<space=2>.";

    float processingDuration = 30;
    eng::Weak<TarnwickButton> feedButton;
    eng::Weak<eng::Label> feedButtonLabel;
    eng::Weak<ProgressBar> progressBar;
    eng::Weak<eng::Label> soulsLabel;
    eng::Weak<eng::Label> moneyMultLabel;
    // Unset clips are taken from the sound ids below once the sounds are loaded.
    eng::ClipPtr feedSound, machinePoweringUpSound, machinePoweringDownSound, levelUpSound;
    eng::LocalizedString feedString{"UI", "machine_feed"};
    eng::LocalizedString maxedString{"UI", "machine_maxed"};
    eng::Color buttonDisabledColor{0.55f, 0.55f, 0.55f, 1};
    float labelBounceScale = 0.2f;
    float labelBounceDuration = 0.4f;
    // The tier table in order, tier 0 first; read from the design data on first use once it is loaded.
    std::vector<MachineTierData> tiers;

    // Without a power-down clip the wait is this long.
    static constexpr float DEFAULT_POWER_DOWN_SECONDS = 2.5f;

    bool IsPoweringDown() const { return poweringDown_; }
    int CurrentTier() const;
    // The current tier's row (the last one once maxed); null with an empty table.
    const MachineTierData* CurrentTierData();
    bool Maxed();
    // 1 at tier 0, then the last completed tier's bonus.
    float IncomeMult();
    float ProcessingTimeLeft() const;
    bool IsProcessing() const { return ProcessingTimeLeft() > 0; }

    // The factor every ticket's payout takes; 1 in a scene without a machine.
    static float CurrentIncomeMult();
    // A lost Final Chance asks whether a soul can pay for it.
    static bool TryConsumeSoulFor(Ticket* ticket);

    // The feed button's press.
    void TryFeed();
    // Whether a soul can pay for this lost card (the open ticket when null). Reserves one soul for
    // the card, so every lost card needs a soul of its own; asking again for the same card keeps its
    // reservation. Next frame the card's button offers "-1". The soul is spent at its cash-out.
    bool TryConsumeSoul(Ticket* ticket = nullptr);
    void AddSouls(int amount);
    bool IsCurrentTicketSuperFinalChanceAndWin() const;
    // Souls held for lost cards still on the table (other than `except`).
    int ReservedSouls(const Ticket* except = nullptr);

    void UpdateButton();
    void UpdateProgressBar();
    void UpdateDisplayLabels(bool bounceSoulsLabel, bool bounceMoneyMultLabel);

    // The builder's set-up: binds the feed button (the machine may stay hidden for the whole run).
    void OnCreated();
    void Start() override;
    void Update() override;
    void OnDisable() override;

private:
    const std::vector<MachineTierData>& Tiers();
    eng::Routine OnFinishedProcessing();
    void StartFinishing();
    void OnTicketCashedOut(Ticket* ticket);
    void Bounce(eng::Label* label);
    void PlayClip(eng::ClipPtr& clip, const char* id);
    float PowerDownSeconds();

    bool loggedNoTiers_ = false;
    bool poweringDown_ = false;
    bool buttonBound_ = false;
    bool listening_ = false;
    std::vector<eng::Weak<Ticket>> soulReservations_;
    // What the labels show, so they are rewritten only when it changes.
    int shownSouls_ = -1;
    float shownMult_ = -1;
};
