/*
 * Runs the two endings that can follow a winning super ticket. StartEndingDialogue plays the call,
 * and when it ends the cash-out button appears and a timer starts. Cashing out leads to the
 * finale: the windows are scratched one after another, then come the credits and the final screen.
 * If the timer runs out first, the second ending plays and ends in a death. finaleStarted and
 * secondEndingStarted shut each other out, so only one of the two can begin. Scene objects are
 * held weakly and looked up again at each use, so a missing one shortens the sequence instead of
 * stopping it.
 */
#include "Ending/EndingManager.h"

#include <algorithm>
#include <cmath>

#include "Achievements/AchievementManager.h"
#include "Ending/SmoothShake.h"
#include "General/AudioManager.h"
#include "General/BigNumFormatter.h"
#include "General/CameraZoomToFit.h"
#include "General/CursorManager.h"
#include "General/GlobalEvents.h"
#include "General/Helper.h"
#include "General/StaticData.h"
#include "Music/MusicManager.h"
#include "Particles/God Rays/ItemUnlockPopup.h"
#include "Player/Player.h"
#include "Player/PlayerScratching.h"
#include "Prestige/PrestigeManager.h"
#include "Progression/ProgressionManager.h"
#include "Save System/SaveData.h"
#include "Table Objects/The Machine/TheMachine.h"
#include "Tarnwick/Shaders/Scene Transition/SceneTransitionManager.h"
#include "Tickets/Scripts/SymbolSlot.h"
#include "Tickets/Scripts/Ticket.h"
#include "UI/ButtonProgressBar.h"
#include "UI/CanvasFit.h"
#include "UI/Credits/CreditsMenu.h"
#include "UI/Credits/CreditsScroller.h"
#include "UI/Dialogue/DialogueManager.h"
#include "Upgrades/UpgradeShop.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/UITweens.h"

namespace {

void PlayClip(const eng::ClipPtr& clip) {
    if (!clip) return;
    if (AudioManager* audio = AudioManager::Current()) audio->PlaySound(clip, 1);
}

void PlaySound(const char* id) {
    if (AudioManager* audio = AudioManager::Current()) audio->PlaySound(id, 1);
}

// A missing clip counts as 0 seconds, so the waits built on it shrink to their fixed delays and
// the sequence still goes on.
float ClipLength(const eng::ClipPtr& clip) {
    return clip ? static_cast<float>(clip->LengthSeconds()) : 0.0f;
}

void StartMusic(MusicType type) {
    if (MusicManager* music = MusicManager::Current()) music->StartMusic(type, 0);
}

void FadeOutMusic(float duration) {
    if (MusicManager* music = MusicManager::Current()) music->FadeOutMusic(duration);
}

// The search resumes behind the inserted text, so a replacement that itself contains the pattern
// is not replaced again. The pattern must not be empty: it would match at every step and the loop
// would never end.
std::string ReplaceAll(std::string text, const std::string& what, const std::string& with) {
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
    return text;
}

}  // namespace

// ---- queries ----

bool EndingManager::IsEnding() {
    EndingManager* e = Current();
    return e && e->isEnding;
}

// Null without a manager, before the first window is armed and after the last one is done. During
// the pause between two windows it still gives the finished one, because only ArmSlot moves it on.
SymbolSlot* EndingManager::ActiveSlot() {
    EndingManager* e = Current();
    return e ? e->CurrentSlot() : nullptr;
}

SymbolSlot* EndingManager::CurrentSlot() const {
    return currentSlot.Get();
}

// Picks the chance, in parts of 1000, that belongs to the given luck. With an empty or even list,
// or an index outside the list, the answer is 0.
float EndingManager::WinChanceFromList(const std::vector<float>& chances, int luck, int baseLuck) {
    if (chances.empty() || chances.size() % 2 == 0) {
        // GetMappedIndex logs the even count; an empty list has nothing to log there.
        if (chances.empty()) eng::Log::Error("Final Chance win chances: the list is empty; the chance is 0");
        else Helper::GetMappedIndex(static_cast<int>(chances.size()), luck, baseLuck);
        return 0.0f;
    }
    const int index = Helper::GetMappedIndex(static_cast<int>(chances.size()), luck, baseLuck);
    if (index < 0 || index >= static_cast<int>(chances.size())) return 0.0f;
    const float c = chances[static_cast<size_t>(index)];
    // NaN would pass through clamp unchanged, so anything not finite is turned into 0 first.
    return std::isfinite(c) ? std::clamp(c, 0.0f, 1000.0f) : 0.0f;
}

// Gives 0 without a manager or a loaded save, and as long as The Machine has not been bought.
// Otherwise the chance follows the current scratch luck.
float EndingManager::GetFinalChanceWinChance() {
    EndingManager* e = Current();
    if (!e || !SaveData::HasSaveFileLoaded()) return 0.0f;
    const UpgradeSaveData* machine = SaveData::Current()->layerOne.upgradeDataDict.Find(THE_MACHINE_UPGRADE);
    if (!machine || machine->buyCount <= 0) return 0.0f;
    StaticData* registry = StaticData::Current();
    const TicketData* win = registry ? registry->GetTicketData(Ticket::FINAL_CHANCE_WIN_ID) : nullptr;
    // If the ticket type cannot be found, its base luck counts as 0 and the chance is still worked
    // out.
    return WinChanceFromList(e->finalChanceWinChances, PlayerScratching::CurrentScratchLuck(),
                             win ? win->baseLuck : 0);
}

// Draws whether a win appears. Without a save or without The Machine it returns before any draw is
// made.
bool EndingManager::CheckSpawnFinalChanceWin() {
    if (!SaveData::HasSaveFileLoaded()) return false;
    const UpgradeSaveData* machine = SaveData::Current()->layerOne.upgradeDataDict.Find(THE_MACHINE_UPGRADE);
    if (!machine || machine->buyCount <= 0) return false;
    const float c = std::clamp(GetFinalChanceWinChance(), 0.0f, 1000.0f);
    // The two weights add up to 1000 and index 1 is the win. A chance of 175 gives weights 825 and
    // 175, so a win in 17.5% of draws.
    return Helper::GetRandomWeightedIndex({1000.0f - c, c}) == 1;
}

// Looks only at the lists of the current run. Each ticket type has to be in the chosen list,
// except those with a negative catalog number and the Final Chance tickets; the first one missing
// settles it.
bool EndingManager::GotAllJackpots(bool superJackpots) {
    StaticData* registry = StaticData::Current();
    if (!registry || !SaveData::HasSaveFileLoaded()) return false;
    const PrestigeLayerOneData& run = SaveData::Current()->layerOne;
    const std::vector<std::string>& gotten = superJackpots ? run.superJackpotsGotten : run.jackpotsGotten;
    for (const auto& [id, type] : registry->ticketData) {
        if (type.catalog < 0 || Ticket::IsFinalChanceTicket(id)) continue;
        if (std::find(gotten.begin(), gotten.end(), id) == gotten.end()) return false;
    }
    return true;
}

// Opaque up to the fade start, then a straight line down to the minimum alpha at full scratch.
// With a start of 0.83 and a minimum of 0.2, a share of 0.915 is halfway: t = 0.5 and alpha = 1 -
// 0.8 * 0.5 = 0.6. The last step to 0 is left to the tween in OnSlotScratched.
float EndingManager::HorizonAlphaFor(float scratchPercentage) const {
    float t = 0;
    // A start of 1 would divide by zero. In that case t stays 0 and the horizon remains opaque
    // until the window is done.
    if (horizonFadeStartScratchRatio < 1)
        t = std::clamp((scratchPercentage - horizonFadeStartScratchRatio) / (1 - horizonFadeStartScratchRatio), 0.0f,
                       1.0f);
    return 1 + (horizonMinAlphaBeforeFullyScratched - 1) * t;
}

// ---- start ----

void EndingManager::Start() {
    // Remembered because OnCreditsFinished may recolour the label and needs the original for a run
    // without all jackpots.
    if (eng::Label* label = finalTimeLabel.Get()) finalTimeLabelDefaultColor = label->color;
    for (auto& weak : scratchingSlots)
        if (SymbolSlot* slot = weak.Get()) {
            // Covered from the start, though a disabled window has no first frame of its own yet.
            if (!slot->SurfaceReady()) slot->InitSurface();
            // A window accepts scratches only once ArmSlot has enabled it, which keeps the order
            // of the windows fixed.
            slot->SetEnabled(false);
        }
    // These three come back one at a time: the scenery in StartFinale, the credits in
    // StartCreditsLater and the final screen in OnCreditsFinished.
    if (eng::GameObject* baked = finalChanceBaked.Get()) baked->SetActive(false);
    if (CreditsMenu* credits = finalCredits.Get()) credits->gameObject()->SetActive(false);
    if (eng::CanvasGroup* group = finalCanvasGroup.Get()) group->gameObject()->SetActive(false);

    // Callbacks capture a weak reference and test it when they run, since the manager may be gone
    // by then. The same pattern is used for all callbacks in this class.
    eng::Weak<EndingManager> self(this);
    if (ButtonProgressBar* hold = prestigeButton.Get())
        buttonSubscriptions += hold->OnAction.Subscribe([self] {
            if (EndingManager* me = self.Get()) me->PrestigeFromFinalScreen();
        });
    if (eng::Button* button = mainMenuButton.Get())
        buttonSubscriptions += button->onClick.Subscribe([self] {
            if (EndingManager* me = self.Get()) me->MainMenuFromFinalScreen();
        });
    StartRoutine(StartRoutineSteps());
}

// Makes The Machine available in the shop once its act is reached. If its dialogue was already
// heard, the row is unlocked quietly; otherwise the dialogue is queued and its end unlocks the row
// with a popup.
eng::Routine EndingManager::StartRoutineSteps() {
    co_await eng::NextFrame{};
    co_await eng::NextFrame{};
    // The save is asked for only after the two frames have passed, and without one nothing is
    // unlocked.
    SaveData* save = SaveData::HasSaveFileLoaded() ? SaveData::Current() : nullptr;
    if (!save || save->currentAct != TheMachine::UNLOCKED_IN_ACT) co_return;
    const auto& played = save->dialoguesPlayed;
    if (std::find(played.begin(), played.end(), THE_MACHINE_DIALOGUE) != played.end()) {
        UnlockMachineRow(false);
    } else {
        // Not play-once: until it is heard it comes again on every load.
        eng::Weak<EndingManager> self(this);
        DialogueManager::Queue(THE_MACHINE_DIALOGUE, false, [self] {
            if (EndingManager* me = self.Get()) me->UnlockMachineRow(true);
        });
    }
}

// Needs both the shop row and the progression manager. If either is missing, the row stays locked
// and the error is logged.
void EndingManager::UnlockMachineRow(bool showPopup) {
    UpgradeShop* shop = UpgradeShop::Current();
    ShopPanel* row = shop ? shop->GetPanel(THE_MACHINE_UPGRADE) : nullptr;
    ProgressionManager* progression = ProgressionManager::Current();
    if (!row || !progression) {
        eng::Log::Error("Ending: no upgrade shop row for The Machine to unlock");
        return;
    }
    progression->UnlockShopPanel(row, showPopup, "");
}

// ---- the call ----

void EndingManager::StartEndingDialogue(Ticket* _superTicket) {
    // Kept for later: OnEndingCallEnded shows the button on this ticket, and the second ending
    // hides it again.
    superTicket = eng::Weak<Ticket>(_superTicket);
    AchievementManager::TriggerAchievement("Scratch Final Chance Without Dying");
    if (ItemUnlockPopup* popup = winPopup.Get()) popup->Show(nullptr, winString.GetLocalizedString(), 0, nullptr);
    FadeOutMusic(1);
    // The queue has to be cleared before the call is queued. The other way round, the clearing
    // could remove the call itself, and OnEndingCallEnded would never run.
    if (DialogueManager* dialogue = DialogueManager::Current()) dialogue->ClearQueue(false);
    eng::Weak<EndingManager> self(this);
    DialogueManager::Queue(ENDING_DIALOGUE, false, [self] {
        if (EndingManager* me = self.Get()) me->OnEndingCallEnded();
    }, true);
    if (CameraZoomToFit* zoom = CameraZoomToFit::Current()) zoom->ResetZoom();
}

// Opens the choice between the two endings: cash out, or let the timer run. If one of them has
// already begun, it does nothing.
void EndingManager::OnEndingCallEnded() {
    if (secondEndingStarted || finaleStarted) return;
    Ticket* ticket = superTicket.Get();
    if (!ticket) {
        // Nothing left to cash out: waiting would only run the clock into the second ending.
        eng::Log::Error("Ending: the super ticket is gone when the ending call ends; no timer");
        return;
    }
    // Subscribed before the button appears, so that no cash-out can go unnoticed.
    SubscribeCashOut();
    ticket->ShowCashOutButton(true);
    // Once the timer has been stopped for good, a later end of the call cannot set it going again.
    isWaitingForPhoneGuy = !timerStoppedForGood;
}

void EndingManager::SubscribeCashOut() {
    GlobalEvents* hub = GlobalEvents::Current();
    // At most one subscription is held; a second one would handle the same cash-out twice.
    if (!hub || cashOutSubscription.Active()) return;
    eng::Weak<EndingManager> self(this);
    cashOutSubscription = hub->OnTicketCashedOut.Subscribe([self](Ticket* t, double amount, bool user) {
        if (EndingManager* me = self.Get()) me->OnTicketCashedOut(t, amount, user);
    });
}

// Every cashed ticket arrives here, but only the super Final Chance win starts the finale. The
// subscription is dropped on that one and kept for all others.
void EndingManager::OnTicketCashedOut(Ticket* ticket, double amount, bool /*isUserAction*/) {
    if (!ticket || !ticket->Data() || ticket->Data()->id != Ticket::SUPER_FINAL_CHANCE_WIN_ID) return;
    // Written in the negated form so that NaN is refused along with negative amounts; an amount of
    // 0 is accepted.
    if (!(amount >= 0)) return;
    if (finaleStarted || secondEndingStarted) return;
    isWaitingForPhoneGuy = false;
    timerStoppedForGood = true;
    StartMusic(MusicType::Prestige);
    Shockwave();
    cashOutSubscription.Reset();
    StartFinale();
}

// ---- the finale ----

void EndingManager::StartFinale() {
    // Makes a second call harmless. The flag is set before anything else, so neither the cash-out
    // nor the timer can start another ending from here on.
    if (finaleStarted) return;
    finaleStarted = true;
    isWaitingForPhoneGuy = false;
    timerStoppedForGood = true;
    isEnding = true;
    // Done before the scenery is switched on, so the rumble sources have had their clips assigned
    // by the time they become active.
    ResolveSounds();
    if (PlayerScratching* scratching = PlayerScratching::Current()) scratching->UpdateScratchAudio();
    if (eng::GameObject* baked = finalChanceBaked.Get()) {
        // Fitted before it is shown; otherwise it could appear for a frame at its old place and
        // size.
        FitScenery();
        baked->SetActive(true);
    }
    SetObjectsShown(false);
    currentSlotIndex = 0;
    // Without a first window there is nothing to scratch, and no OnScratched would ever move the
    // ending on. The scratching is therefore closed at once and the credits follow after their
    // usual delay.
    if (scratchingSlots.empty() || !scratchingSlots.front().Get()) {
        eng::Log::Error("Ending: no horizon slots to scratch; straight to the credits");
        ResetScratching();
        StartRoutine(StartCreditsLater());
        return;
    }
    // The first window opens without a pause; the later ones wait for enableNextSlotDelay.
    ArmSlot(0);
    UpdateCursor();
}

// Makes one window the current one. Update and ActiveSlot work with it from then on, and its
// OnScratched leads to the next step.
void EndingManager::ArmSlot(int index) {
    if (index < 0 || index >= static_cast<int>(scratchingSlots.size())) return;
    SymbolSlot* slot = scratchingSlots[static_cast<size_t>(index)].Get();
    if (!slot) {
        eng::Log::Error("Ending: horizon slot " + std::to_string(index) + " is gone");
        return;
    }
    currentSlot = eng::Weak<SymbolSlot>(slot);
    eng::Weak<EndingManager> self(this);
    // The single subscription is replaced with each window, so only the armed window can report.
    slotSubscription = slot->OnScratched.Subscribe([self](SymbolSlot* s) {
        if (EndingManager* me = self.Get()) me->OnSlotScratched(s);
    });
    // Enabled last, when the handler is already in place, so a window that is finished quickly is
    // not missed.
    slot->SetEnabled(true);
}

// Shows the cursor pair that belongs to currentSlotIndex, so the index must be up to date before
// the call.
void EndingManager::UpdateCursor() {
    CursorManager* cursor = CursorManager::Current();
    if (!cursor) return;
    const size_t i = static_cast<size_t>(std::max(0, currentSlotIndex));
    // Both pictures are needed. With only one of them the cursor would change its style between
    // idle and pressed, so the default cursor is used instead.
    if (i < cursorIcons.size() && i < cursorIconsPressed.size() && cursorIcons[i] && cursorIconsPressed[i]) {
        cursor->UseOverrideCursorIcons = true;
        cursor->OverrideCursorIcon = cursorIcons[i];
        cursor->OverrideCursorIconPressed = cursorIconsPressed[i];
    } else {
        eng::Log::Error("Ending: no cursor pair for horizon slot " + std::to_string(i) + "; the default cursor");
        cursor->UseOverrideCursorIcons = false;
    }
    cursor->UpdateCursorImage();
}

// Called once per window. With five windows the indices 0 to 3 lead on to the next one, and index
// 4 ends the scratching and starts the credits.
void EndingManager::OnSlotScratched(SymbolSlot* slot) {
    (void)slot;
    slotSubscription.Reset();
    const int last = static_cast<int>(scratchingSlots.size()) - 1;
    if (currentSlotIndex < last) {
        Shockwave();
        // Raised before UpdateCursor, so the next window's cursor already shows during the pause
        // before that window opens.
        ++currentSlotIndex;
        UpdateCursor();
        StartRoutine(EnableSlotLater(currentSlotIndex));
        return;
    }
    // Starts from the alpha that Update has reached so far, not from 1, so the horizon does not
    // jump back before it vanishes.
    if (eng::SpriteRenderer* h = horizon.Get()) {
        eng::Weak<EndingManager> self(this);
        eng::Tweens::FromTo(h->color.a, 0, horizonFinalFadeDuration, [self](float a) {
            if (EndingManager* me = self.Get()) me->SetHorizonAlpha(a);
        }).SetTarget(h, this);
    }
    FadeOutMusic(0);
    PlaySound("bubblePop");
    ResetScratching();
    // With no current window Update returns early. Otherwise it would go on setting the horizon's
    // alpha from the scratch share and work against the tween.
    currentSlot = nullptr;
    StartRoutine(StartCreditsLater());
}

eng::Routine EndingManager::EnableSlotLater(int index) {
    co_await eng::WaitForSeconds(enableNextSlotDelay);
    ArmSlot(index);
}

// Waits, then shows and rolls the credits. If the panel or the scroller is missing,
// OnCreditsFinished is called directly, so the player still gets the final screen and a way out.
eng::Routine EndingManager::StartCreditsLater() {
    co_await eng::WaitForSeconds(startCreditsDelay);
    StartMusic(MusicType::Ending);
    CreditsMenu* credits = finalCredits.Get();
    CreditsScroller* scroller = creditsScroller.Get();
    if (!credits || !scroller) {
        eng::Log::Error("Ending: no final credits panel; the final screen follows at once");
        OnCreditsFinished();
        co_return;
    }
    credits->gameObject()->SetActive(true);
    credits->ShowCreditsPanel();
    creditsRolling = true;
    eng::Weak<EndingManager> self(this);
    // Set before the scrolling starts, so the end of the credits finds its handler.
    scroller->OnCreditsFinished = [self] {
        if (EndingManager* me = self.Get()) me->OnCreditsFinished();
    };
    scroller->StartScrolling();
}

// Bursts at the current scratch position, or at the world's origin without a scratching component.
// The sound plays even if the particles are missing.
void EndingManager::Shockwave() {
    PlayerScratching* scratching = PlayerScratching::Current();
    if (eng::ParticleSystem* burst = shockwaveParticles.Get()) {
        const eng::Vec2 at = scratching ? scratching->CurrentScratchWorldPos : eng::Vec2{};
        burst->transform().SetPosition(eng::Vec3{at, 0});
        burst->Play();
    }
    PlaySound("shockwave");
}

// Ends the scratching for good: hands the player back to hovering, silences the scratch sound,
// restores the cursor and shuts the gate in Update.
void EndingManager::ResetScratching() {
    if (Player* player = Player::Current()) player->SetState(PlayerState::HoveringItems, true);
    if (PlayerScratching* scratching = PlayerScratching::Current()) scratching->SetScratchVolume(0, false);
    DisableScratching = true;
    if (CursorManager* cursor = CursorManager::Current()) {
        cursor->UseOverrideCursorIcons = false;
        cursor->UpdateCursorImage();
    }
    // Update no longer runs this far once scratching is disabled, so the shaking would otherwise
    // keep its last strength. The same goes for the dust below.
    for (auto& weak : shakingObjects)
        if (SmoothShake* shake = weak.Get()) shake->targetStrength = 0;
    if (eng::ParticleSystem* dust = scratchParticles.Get(); dust && dust->IsPlaying()) dust->Stop();
}

void EndingManager::OnCreditsFinished() {
    // Cleared so that a second report from the scroller cannot build the final screen again.
    if (CreditsScroller* scroller = creditsScroller.Get()) scroller->OnCreditsFinished = nullptr;
    creditsRolling = false;
    SaveData* save = SaveData::HasSaveFileLoaded() ? SaveData::Current() : nullptr;
    const double money = save ? save->GetMoney() : 0.0;
    const float seconds = save ? save->layerOne.timeSpentInThisPrestige : 0.0f;
    if (eng::Label* label = finalTimeLabel.Get()) {
        std::string text = youveEarnedString.GetLocalizedString();
        // The text has two placeholders: {x} takes the money and {y} the time of this run, cut to
        // whole seconds.
        text = ReplaceAll(text, "{x}", BigNumFormatter::ToFormattedString(money, false, 1));
        text = ReplaceAll(text, "{y}", Helper::FormatTime(static_cast<int>(seconds)));
        label->SetText(text);
        // The super jackpots are tested first, so a run that has all of both kinds gets the super
        // colour.
        label->color = GotAllJackpots(true)    ? finalTimeLabelAllSuperJackpotsColor
                       : GotAllJackpots(false) ? finalTimeLabelAllJackpotsColor
                                               : finalTimeLabelDefaultColor;
    }
    if (eng::CanvasGroup* group = finalCanvasGroup.Get()) {
        // Set to 0 before the object is switched on, so the screen does not flash up before the
        // fade to 1 begins.
        group->alpha = 0;
        group->gameObject()->SetActive(true);
        eng::UITweens::Fade(group, 1, 2);
    }
    // 1800 seconds are 30 minutes, and exactly 30 minutes still counts.
    if (seconds <= 1800) AchievementManager::TriggerAchievement("Speedrun");
    isEnding = false;
}

// The two buttons on the final screen share finalChoiceMade: the first one used decides, and any
// later press of either is ignored.
void EndingManager::PrestigeFromFinalScreen() {
    if (finalChoiceMade) return;
    finalChoiceMade = true;
    if (eng::Button* button = mainMenuButton.Get()) button->interactable = false;
    PrestigeManager* prestige = PrestigeManager::Current();
    if (!prestige) {
        eng::Log::Error("Ending: no prestige manager for the final screen's prestige");
        return;
    }
    eng::Weak<EndingManager> self(this);
    // The objects come back and the final screen goes away only in the callback, not right after
    // the call, so the timing of the change is up to the death.
    prestige->Death(false, true, false, [self] {
        EndingManager* me = self.Get();
        if (!me) return;
        me->SetObjectsShown(true);
        if (eng::CanvasGroup* group = me->finalCanvasGroup.Get()) group->gameObject()->SetActive(false);
    }, false);
}

void EndingManager::MainMenuFromFinalScreen() {
    if (finalChoiceMade) return;
    finalChoiceMade = true;
    if (ButtonProgressBar* hold = prestigeButton.Get())
        if (eng::Button* b = hold->button.Get()) b->interactable = false;
    if (eng::Button* button = mainMenuButton.Get()) button->interactable = false;
    // The run is recorded before the scene is loaded, because loading in single mode replaces the
    // current scene. If there is nothing to record with, the menu is still loaded.
    if (PrestigeManager* prestige = PrestigeManager::Current())
        prestige->PrestigeAfterEnding();
    else
        eng::Log::Error("Ending: no prestige manager to record the run before the main menu");
    if (SceneTransitionManager* transition = SceneTransitionManager::Current())
        transition->LoadScene("Main Menu", eng::LoadSceneMode::Single);
    else
        eng::Log::Error("Ending: no scene transition to the main menu");
}

// ---- the second ending ----

void EndingManager::StartSecondEnding() {
    // Mirrors the guard in StartFinale: an ending that is already under way cannot be replaced by
    // this one.
    if (secondEndingStarted || finaleStarted) return;
    secondEndingStarted = true;
    isWaitingForPhoneGuy = false;
    timerStoppedForGood = true;
    // Too late now: a cash-out can no longer start the finale during the death.
    cashOutSubscription.Reset();
    if (Ticket* ticket = superTicket.Get()) ticket->ShowCashOutButton(false);
    StartRoutine(SecondEnding());
}

// The second ending as a timeline. With the default timings the door opens for 2.5 s, the
// knock-out sounds at 3.5 s and the screen turns black at 3.9 s. After that come the knock-out
// clip plus 3 s, then the destruction clip to its end, and finally the death.
eng::Routine EndingManager::SecondEnding() {
    isEnding = true;
    ResolveSounds();
    PlayClip(doorOpenSound);
    if (eng::Image* door = doorLightOverlay.Get()) {
        door->gameObject()->SetActive(true);
        door->fillAmount = 0;
        eng::UITweens::FillAmount(door, 1, doorOpenDuration);
    }
    co_await eng::WaitForSeconds(doorOpenDuration + postDoorOpenDelay);
    PlayClip(knockOutSound);
    co_await eng::WaitForSeconds(blackscreenDelay);
    if (eng::Image* black = blackscreen.Get()) {
        black->gameObject()->SetActive(true);
        black->color = black->color.WithAlpha(1);
    }
    // The table is cleared only now that the black screen is up, so the player does not see it
    // disappear.
    SetObjectsShown(false);
    co_await eng::WaitForSeconds(ClipLength(knockOutSound) + postKnockoutDelay);
    PlayClip(cityDestructionSound);
    co_await eng::WaitForSeconds(ClipLength(cityDestructionSound));
    if (PrestigeManager* prestige = PrestigeManager::Current()) {
        eng::Weak<EndingManager> self(this);
        // The black screen and the door light are taken away by the death's callback and not
        // before, so the table stays covered until the death calls back.
        prestige->Death(true, true, false, [self] {
            EndingManager* me = self.Get();
            if (!me) return;
            if (eng::Image* black = me->blackscreen.Get()) black->color = black->color.WithAlpha(0);
            if (eng::Image* door = me->doorLightOverlay.Get()) door->fillAmount = 0;
        }, true);
    } else {
        eng::Log::Error("Ending: no prestige manager to end the run after the second ending");
    }
    AchievementManager::TriggerAchievement("Faithful Servant");
}

// ---- every frame ----

void EndingManager::Update() {
    // Repeated every frame while the scenery is active, so it follows a moving camera and a
    // changed view size.
    if (eng::GameObject* baked = finalChanceBaked.Get(); baked && baked->activeSelf()) FitScenery();
    if (eng::CanvasGroup* group = finalCanvasGroup.Get(); group && group->gameObject()->activeInHierarchy())
        CanvasFit::FitWholeLayout(finalScreenScaler.Get());
    if (isWaitingForPhoneGuy) {
        // The time adds up only while the manager is waiting for the cash-out. At 300 seconds by
        // default, the second ending begins.
        elapsedWaitingForPhoneGuyTime += eng::Time::deltaTime();
        if (elapsedWaitingForPhoneGuyTime >= secondEndingWaitDurationSeconds) {
            isWaitingForPhoneGuy = false;
            StartSecondEnding();
        }
    }
    // Everything below belongs to the scratching of a window. It is skipped before the finale,
    // after ResetScratching and when the window no longer exists.
    SymbolSlot* slot = currentSlot.Get();
    if (!isEnding || !slot || DisableScratching) return;

    if (Player* player = Player::Current()) player->SetState(PlayerState::Scratching, false);
    PlayerScratching* scratching = PlayerScratching::Current();
    const bool input = Player::IsScratchInputActive();
    // Only the last window affects the horizon. Its scratch share drives the fade, and the speed
    // of the stroke drives the shaking, which drops to 0 as soon as the input stops.
    if (!scratchingSlots.empty() && scratchingSlots.back().Get() == slot) {
        SetHorizonAlpha(HorizonAlphaFor(slot->ScratchPercentage));
        const float strength = input && scratching ? scratching->CurrentScratchVelocity.Length() : 0.0f;
        for (auto& weak : shakingObjects)
            if (SmoothShake* shake = weak.Get()) shake->targetStrength = strength;
    }
    if (eng::ParticleSystem* dust = scratchParticles.Get(); dust && dust->gameObject()->activeInHierarchy()) {
        // Play and Stop are called only when the state changes, so a running system is not
        // restarted every frame.
        if (dust->IsPlaying() && !input)
            dust->Stop();
        else if (!dust->IsPlaying() && input)
            dust->Play();
        const eng::Vec2 at = scratching ? scratching->CurrentScratchWorldPos : eng::Vec2{};
        dust->transform().SetPosition(eng::Vec3{at, 0});
    }
}

// Hiding records each object it switches off, and showing brings back exactly those. Since only
// active objects are hidden, a second hide adds no duplicates.
void EndingManager::SetObjectsShown(bool shown) {
    if (!shown) {
        for (auto& weak : objectsToDisable)
            if (eng::GameObject* obj = weak.Get(); obj && obj->activeSelf()) {
                hiddenObjects.emplace_back(obj);
                obj->SetActive(false);
            }
        return;
    }
    // Gadgets not yet bought stay hidden: only what the finale hid comes back.
    for (auto& weak : hiddenObjects)
        if (eng::GameObject* obj = weak.Get()) obj->SetActive(true);
    // Emptied so that a later show does not switch on something that has been hidden for another
    // reason in the meantime.
    hiddenObjects.clear();
}

// Called at the start of either ending. It fills only clips that are still empty, so a clip
// assigned beforehand is kept and calling it again changes nothing.
void EndingManager::ResolveSounds() {
    AudioManager* audio = AudioManager::Current();
    if (!audio) return;
    auto fill = [audio](eng::ClipPtr& clip, const std::string& id) {
        if (!clip && !id.empty()) clip = audio->GetAudioFromID(id);
    };
    fill(doorOpenSound, doorOpenSoundID);
    fill(knockOutSound, knockOutSoundID);
    fill(cityDestructionSound, cityDestructionSoundID);
    for (auto& weak : shakingObjects)
        if (SmoothShake* shake = weak.Get())
            if (eng::AudioSource* source = shake->audioSource.Get(); source && !source->clip)
                source->clip = audio->GetAudioFromID(rumbleSoundID);
}

// Centres the scenery on the camera and picks its scale from two demands: the room must cover the
// view, and the horizon and all windows must stay inside it. Where they conflict, the second wins
// and the room alone is enlarged to make up for it.
void EndingManager::FitScenery() {
    eng::GameObject* baked = finalChanceBaked.Get();
    eng::Camera* camera = eng::Camera::Main();
    if (!baked || !camera || !(finalChanceBakedSize.x > 0 && finalChanceBakedSize.y > 0)) return;
    const eng::Vec2 view = camera->ViewSize();
    if (!(view.x > 0 && view.y > 0)) return;
    // The scale at which the room fills the view in both directions, and at least 1. A room of 20
    // by 10 in a view of 24 by 10 gives 1.2.
    const float cover = std::max({1.0f, view.x / finalChanceBakedSize.x, view.y / finalChanceBakedSize.y});
    // How far from the scenery's centre (at scale 1) the horizon and the windows reach.
    eng::Vec2 reach{};
    // Keeps the farthest edge on either side of the centre: a piece at x = 3 with half width 1 has
    // edges at 2 and 4, so it reaches 4.
    auto extend = [&reach](eng::Vec2 centre, eng::Vec2 half) {
        reach.x = std::max({reach.x, std::fabs(centre.x - half.x), std::fabs(centre.x + half.x)});
        reach.y = std::max({reach.y, std::fabs(centre.y - half.y), std::fabs(centre.y + half.y)});
    };
    if (eng::SpriteRenderer* h = horizon.Get(); h && h->sprite)
        extend(h->transform().localPosition.xy(), h->sprite->WorldSize() * 0.5f);
    // The factor 0.005 is half of 0.01 world units per coating pixel, so a window 400 pixels wide
    // reaches 2 units to each side of its centre.
    for (const auto& weak : scratchingSlots)
        if (SymbolSlot* slot = weak.Get())
            extend(slot->transform().localPosition.xy(),
                   eng::Vec2{slot->coatingWidth, slot->coatingHeight} * 0.005f);
    // A little of the room shows around what has to be seen.
    constexpr float MARGIN = 1.04f;
    float scale = cover;
    // Lowers the scale until the reach plus its margin fits. In a view 24 wide, a reach of 11
    // allows 24 / (2 * 11 * 1.04), about 1.05, which replaces a cover of 1.2. A reach of 0 is
    // skipped, as it would divide by zero.
    if (reach.x > 0) scale = std::min(scale, view.x / (2 * reach.x * MARGIN));
    if (reach.y > 0) scale = std::min(scale, view.y / (2 * reach.y * MARGIN));
    baked->transform().localPosition = eng::Vec3{camera->Position(), 0};
    baked->transform().localScale = {scale, scale};
    // The room is a child of the scaled root, so it gets the missing factor on top: 1.2 / 1.05 is
    // about 1.14, which brings it back to the covering size.
    if (eng::SpriteRenderer* wall = room.Get()) {
        const float grow = cover / scale;
        wall->transform().localScale = {grow, grow};
    }
}

// Used by Update during the scratching and by the closing tween afterwards. It sets white with the
// given alpha, so any other tint on these sprites is lost.
void EndingManager::SetHorizonAlpha(float alpha) {
    // The city stands on the horizon and goes with it.
    if (eng::SpriteRenderer* h = horizon.Get()) h->color = eng::Color::White().WithAlpha(alpha);
    for (auto& weak : shakingObjects)
        if (SmoothShake* shake = weak.Get())
            if (auto* r = shake->gameObject()->GetComponent<eng::SpriteRenderer>())
                r->color = eng::Color::White().WithAlpha(alpha);
}

// Either of these can still be active when the scene is left in the middle of an ending; in a
// finished finale they have already been reset by their own handlers.
void EndingManager::OnDestroy() {
    cashOutSubscription.Reset();
    slotSubscription.Reset();
}
