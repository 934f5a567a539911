#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneSingleton.h"
#include "engine/platform/Localization.h"

namespace eng {
class Button;
class CanvasGroup;
class CanvasScaler;
class GameObject;
class Image;
class Label;
class ParticleSystem;
class Sprite;
class SpriteRenderer;
}  // namespace eng
class ButtonProgressBar;
class CreditsMenu;
class CreditsScroller;
class ItemUnlockPopup;
class SmoothShake;
class SymbolSlot;
class Ticket;

// The end game. The Final Chance win chance and its roll, and the finale that a won super final
// chance leads to: the "ending" call, the horizon windows scratched one after another with the
// scenery shaking under the last, the credits and the final screen. Kept waiting too long after the
// call, the caller comes through the door instead (the second ending). Runs after every ordinary
// object of the game scene.
class EndingManager : public eng::SceneSingleton<EndingManager> {
public:
    static constexpr int EXECUTION_ORDER = 10;
    static constexpr const char* THE_MACHINE_UPGRADE = "The Machine";
    static constexpr const char* THE_MACHINE_DIALOGUE = "theMachine";
    static constexpr const char* ENDING_DIALOGUE = "ending";

    // Per mille, one entry per luck step around the win ticket's base luck (an odd count).
    std::vector<float> finalChanceWinChances{25, 50, 100, 175, 275, 400, 550};

    eng::Weak<eng::SpriteRenderer> horizon;
    std::vector<eng::Weak<eng::GameObject>> objectsToDisable;
    std::vector<eng::Weak<SymbolSlot>> scratchingSlots;
    std::vector<std::shared_ptr<eng::Sprite>> cursorIcons;
    std::vector<std::shared_ptr<eng::Sprite>> cursorIconsPressed;
    eng::Weak<ItemUnlockPopup> winPopup;
    eng::LocalizedString winString;
    eng::Weak<eng::GameObject> finalChanceBaked;
    // World size the scenery covers at scale 1; it is centred on the camera and scaled up to fill a
    // wider or taller view when the finale shows it.
    eng::Vec2 finalChanceBakedSize{9.6f, 5.4f};
    // The room's wall behind the horizon: it alone keeps covering the view when a narrow view shrinks
    // the scenery to keep the horizon and every window whole.
    eng::Weak<eng::SpriteRenderer> room;
    eng::Weak<CreditsMenu> finalCredits;
    eng::Weak<CreditsScroller> creditsScroller;
    float horizonFadeStartScratchRatio = 0.83f;
    float enableNextSlotDelay = 1;
    float startCreditsDelay = 2;
    float horizonMinAlphaBeforeFullyScratched = 0.2f;
    float horizonFinalFadeDuration = 0.2f;
    eng::Weak<eng::CanvasGroup> finalCanvasGroup;
    // The final screen's canvas: kept whole on the screen at every aspect while it shows.
    eng::Weak<eng::CanvasScaler> finalScreenScaler;
    eng::Weak<eng::Label> finalTimeLabel;
    eng::Color finalTimeLabelAllJackpotsColor = eng::Color::White();
    eng::Color finalTimeLabelAllSuperJackpotsColor = eng::Color::White();
    eng::Weak<ButtonProgressBar> prestigeButton;
    eng::Weak<eng::Button> mainMenuButton;
    eng::LocalizedString youveEarnedString;
    eng::Weak<eng::ParticleSystem> scratchParticles;
    eng::Weak<eng::ParticleSystem> shockwaveParticles;
    std::vector<eng::Weak<SmoothShake>> shakingObjects;
    float secondEndingWaitDurationSeconds = 300;
    eng::Weak<eng::Image> doorLightOverlay;
    float doorOpenDuration = 2.5f;
    float postDoorOpenDelay = 1;
    eng::ClipPtr doorOpenSound;
    eng::ClipPtr knockOutSound;
    eng::ClipPtr cityDestructionSound;
    float blackscreenDelay = 0.4f;
    eng::Weak<eng::Image> blackscreen;
    float postKnockoutDelay = 3;
    // The sound ids a clip left unset falls back to (the sounds load with the persistent services).
    std::string doorOpenSoundID = "doorOpen";
    std::string knockOutSoundID = "knockOut";
    std::string cityDestructionSoundID = "cityDestruction";
    std::string rumbleSoundID = "rumbleLoop";

    // Run-time state.
    int currentSlotIndex = 0;
    eng::Color finalTimeLabelDefaultColor = eng::Color::White();
    float elapsedWaitingForPhoneGuyTime = 0;
    bool isWaitingForPhoneGuy = false;
    eng::Weak<Ticket> superTicket;
    // True from the super ticket's cash-out until the credits have rolled, and through the second
    // ending; read by the pause menu, the auto-saver, the scratching, the particles and the player.
    bool isEnding = false;
    // Set once the last horizon window is revealed: the scratching stops serving the finale.
    bool DisableScratching = false;

    int ExecutionOrder() const override { return EXECUTION_ORDER; }

    // False without an ending manager in the scene.
    static bool IsEnding();
    // The horizon window that takes scratching now (null outside the finale, or without a manager).
    static SymbolSlot* ActiveSlot();
    SymbolSlot* CurrentSlot() const;
    // The Final Chance win chance in per mille; 0 until "The Machine" is bought this run.
    static float GetFinalChanceWinChance();
    // Whether a bought Final Chance becomes the winning ticket (one draw); never without the machine.
    static bool CheckSpawnFinalChanceWin();
    // Every ticket type with a catalog of 0 or more, final chances aside, has had its jackpot (or
    // its super jackpot) this run. True when there is no such type; false without a save document.
    static bool GotAllJackpots(bool superJackpots);
    // The chance a list gives for a margin of luck over the win ticket's base luck (0 for an even or
    // empty list), clamped to 0..1000.
    static float WinChanceFromList(const std::vector<float>& chances, int luck, int baseLuck);

    // The super final chance was won: the last call, then the super ticket can be cashed out.
    void StartEndingDialogue(Ticket* _superTicket);
    void OnTicketCashedOut(Ticket* ticket, double amount, bool isUserAction);
    // The opacity of the horizon for a share of the last window scratched.
    float HorizonAlphaFor(float scratchPercentage) const;
    void OnCreditsFinished();
    // The final screen's two ways out; whichever acts first, the other is ignored.
    void PrestigeFromFinalScreen();
    void MainMenuFromFinalScreen();
    bool FinalChoiceMade() const { return finalChoiceMade; }
    // The finale and the second ending, started from outside (tests, the call's end).
    void StartFinale();
    void StartSecondEnding();
    bool SecondEndingStarted() const { return secondEndingStarted; }
    bool CreditsRolling() const { return creditsRolling; }

    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    eng::Routine StartRoutineSteps();
    eng::Routine EnableSlotLater(int index);
    eng::Routine StartCreditsLater();
    eng::Routine SecondEnding();
    void OnEndingCallEnded();
    void SubscribeCashOut();
    void ArmSlot(int index);
    void UpdateCursor();
    void OnSlotScratched(SymbolSlot* slot);
    void Shockwave();
    void ResetScratching();
    void SetObjectsShown(bool shown);
    void UnlockMachineRow(bool showPopup);
    void ResolveSounds();
    void SetHorizonAlpha(float alpha);
    // Centres the scenery on the camera, filling the view, but never so large that the horizon or a
    // window leaves it (a portrait or narrow window); kept up while the scenery shows, so a resized
    // window keeps every window reachable.
    void FitScenery();

    eng::Weak<SymbolSlot> currentSlot;
    // What was showing when the finale hid it: only that comes back.
    std::vector<eng::Weak<eng::GameObject>> hiddenObjects;
    eng::Subscription cashOutSubscription;
    eng::Subscription slotSubscription;
    eng::SubscriptionBag buttonSubscriptions;
    bool finaleStarted = false;
    bool secondEndingStarted = false;
    bool creditsRolling = false;
    bool finalChoiceMade = false;
    bool timerStoppedForGood = false;
};
