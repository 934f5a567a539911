#pragma once
#include <functional>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneSingleton.h"
#include "engine/platform/Localization.h"

namespace eng {
class GameObject;
class Image;
class Label;
}  // namespace eng
struct TicketData;
class ButtonProgressBar;
class Vignette;

// The end of a run and the start of the next. A death fades the table to black, pays the run's
// prestige currency when the cause earns it and opens the skill tree; a death by Final Chance has the
// act's call on the phone first. The death is stored in the save once the screen is black, so a quit
// from then on comes back straight into the tree. The prestige from the tree advances the act after a
// Final Chance death, starts a fresh run layer, flashes white and reloads the scene.
class PrestigeManager : public eng::SceneSingleton<PrestigeManager> {
public:
    static constexpr int MAX_FULL_GAME_ACT = 5;

    float deathSoundDelay = 0.4f;
    float phoneRingingDelay = 3;
    float pickupPhoneDelay = 3;
    float whiteScreenFadeDuration = 1;
    eng::Weak<Vignette> vignette;
    eng::Weak<eng::Image> whiteScreen;
    // Opens the skill tree to look at; shown once the player has prestiged.
    eng::Weak<eng::GameObject> prestigePanelButton;
    // Ends the run on purpose, paying its jackpots; shown by the "Prestige Button" goal reward.
    eng::Weak<ButtonProgressBar> prestigeButton;
    int prestigeCurrencyMult = 5;
    eng::Weak<eng::Label> prestigeButtonLabel;
    // The face's shadow copy of the label, kept equal to it.
    eng::Weak<eng::Label> prestigeButtonUnderlay;
    eng::LocalizedString prestigeButtonString{"UI", "prestige_button"};
    float prestigeMusicDelayOnDeath = 1;
    // A death (or the first run's bankruptcy) has begun; true until the scene reloads.
    bool isDying = false;
    // The next run has been started.
    bool isPrestiging = false;

    // False without a manager.
    static bool IsDying();

    // Ends the run, once per scene. `giveJP`: the run's jackpots pay their currency. `loadingIn`: a
    // death stored in the save is being resumed after a load; it pays nothing, calls nobody and opens
    // the tree at once.
    void Death(bool deathByFinalChance, bool giveJP, bool loadingIn, std::function<void()> afterFadeCallback,
               bool disableDeathSound);
    // Three loans and broke again. After a first prestige it is a death without currency; in the first
    // run the run simply starts over in the same act.
    void BankruptcyDeath();
    // Starts the next run from the skill tree, once per scene.
    void Prestige();
    // Leaving the ending for the main menu: the run is paid and stored as a death, so the next game
    // scene opens the tree.
    void PrestigeAfterEnding();

    // What one jackpot ticket type is worth: the multiplier to the power of its catalog less one
    // (single precision, at least 1), doubled for a super jackpot, plus the "Jackpot Power" perk.
    static int GetPrestigeCurrencyAmountForTicket(const TicketData* ticketData, bool superJackpot);
    static int GetPrestigeCurrencyAmountForTicket(const TicketData& ticketData, bool superJackpot) {
        return GetPrestigeCurrencyAmountForTicket(&ticketData, superJackpot);
    }
    // What the run would pay if it ended now.
    int GetPrestigeCurrencyAmountToGain() const;
    void UpdatePrestigeButtonLabel();

    void Start() override;
    void Update() override;

private:
    void AfterFadeToBlack(bool deathByFinalChance, bool giveJP, bool instant,
                          std::function<void()> afterFadeCallback);
    eng::Routine DeathCall();
    // The white flash over everything, then the scene again. `afterFlash` runs first (the first
    // run's bankruptcy replaces the run layer there).
    void FlashWhiteAndReload(std::function<void()> afterFlash);
    void ReloadScene();
    eng::RoutineHandle deathCall_;
};
