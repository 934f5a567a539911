/*
 * Ends a run and starts the next, with the save carrying the state between the steps. Death()
 * fades to black, AfterFadeToBlack() pays the jackpots if asked to and marks the save, and the
 * skill tree opens at once or after the phone call of a Final Chance death. Prestige() advances
 * the counters, resets the run layer and reloads the scene behind a white flash, from which
 * Start() of the new scene fades in. A first-run bankruptcy skips payout and skill tree and goes
 * from black to white directly. isDying and isPrestiging keep these sequences from starting twice.
 */
#include "Prestige/PrestigeManager.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Challenges/ChallengeManager.h"
#include "General/AudioManager.h"
#include "General/GlobalEvents.h"
#include "General/HapticsManager.h"
#include "General/StaticData.h"
#include "Localization/LocalizationManager.h"
#include "Music/MusicManager.h"
#include "Perks/PerkManager.h"
#include "Player/Player.h"
#include "Player/PlayerScratching.h"
#include "Prestige/PrestigePanel.h"
#include "Save System/SaveData.h"
#include "Save System/SaveManager.h"
#include "Table Objects/Phone/Phone.h"
#include "Tickets/Scripts/Ticket.h"
#include "Tickets/Scripts/TicketData.h"
#include "UI/ButtonProgressBar.h"
#include "UI/Dialogue/DialogueManager.h"
#include "UI/Vignette.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/UITweens.h"

namespace {
// The first run's bankruptcy holds the black screen this long before the white flash.
constexpr float BANKRUPTCY_BLACK_HOLD = 1.5f;
constexpr float DAY_JOB_MUSIC_DELAY = 0.5f;
constexpr float WHITE_FADE_IN_DELAY = 0.01f;

void Save() {
    if (SaveManager* saves = SaveManager::Current()) saves->Save();
}

void ClearDialogueQueue(bool clearCallback) {
    if (DialogueManager* dialogue = DialogueManager::Current()) dialogue->ClearQueue(clearCallback);
}

void SetImageAlpha(eng::Image* image, float alpha) {
    if (!image) return;
    image->color.a = alpha;
}
}  // namespace

bool PrestigeManager::IsDying() {
    PrestigeManager* p = Current();
    return p && p->isDying;
}

// ---- currency ----

int PrestigeManager::GetPrestigeCurrencyAmountForTicket(const TicketData* ticketData, bool superJackpot) {
    if (!ticketData) return 0;
    PrestigeManager* manager = Current();
    const float mult = static_cast<float>(manager ? manager->prestigeCurrencyMult : 5);
    // With a multiplier of 5, catalog 1 gives 1, catalog 2 gives 5 and catalog 3 gives 25; the
    // floor of 1 covers a catalog below 1.
    const float raw = std::pow(mult, static_cast<float>(ticketData->catalog - 1));
    int amount = static_cast<int>(std::max(1.0f, raw));
    // Doubled before the perk bonus, which is added once: catalog 3 as a super jackpot with a perk
    // value of 2 gives 25 x 2 + 2 = 52.
    if (superJackpot) amount *= 2;
    const PerkData* power = nullptr;
    if (PerkManager::TryGetActivePerk(PerkType::JackpotPower, &power) && power)
        amount += static_cast<int>(PerkManager::GetPerkValue(power));
    return amount;
}

int PrestigeManager::GetPrestigeCurrencyAmountToGain() const {
    SaveData* save = SaveData::CurrentOrNull();
    StaticData* registry = StaticData::Current();
    if (!save || !registry) return 0;
    // Ordinary and super jackpots are summed entry by entry, so the perk bonus counts once per
    // jackpot found in the registry.
    int total = 0;
    // Quiet lookups: a jackpot of a ticket type that left the tables is simply worth nothing.
    auto worth = [registry](const std::string& id, bool super) {
        auto it = registry->ticketData.Find(id);
        return it ? GetPrestigeCurrencyAmountForTicket(it, super) : 0;
    };
    for (const std::string& id : save->layerOne.jackpotsGotten) total += worth(id, false);
    for (const std::string& id : save->layerOne.superJackpotsGotten) total += worth(id, true);
    return total;
}

void PrestigeManager::UpdatePrestigeButtonLabel() {
    const std::string text = prestigeButtonString.GetLocalizedString() + " (" +
                             std::to_string(GetPrestigeCurrencyAmountToGain()) + ")";
    if (eng::Label* label = prestigeButtonLabel.Get()) label->SetText(text);
    if (eng::Label* underlay = prestigeButtonUnderlay.Get()) underlay->SetText(text);
}

// ---- scene start ----

void PrestigeManager::Start() {
    SaveData* save = SaveData::CurrentOrNull();
    if (save && save->fadeInFromWhite) {
        if (eng::Image* white = whiteScreen.Get()) {
            // Opaque white goes up before the fade, because FlashWhiteAndReload() left the old
            // scene white; it catches the pointer until the fade is over.
            white->gameObject()->SetActive(true);
            SetImageAlpha(white, 1);
            white->raycastTarget = true;
        }
        // The timer and the tween may fire after this object is gone, so their callbacks look it
        // up through a weak reference.
        eng::Weak<PrestigeManager> self(this);
        auto fadeIn = [self] {
            PrestigeManager* me = self.Get();
            eng::Image* white = me ? me->whiteScreen.Get() : nullptr;
            if (!white) return;
            eng::UITweens::Fade(white, 0, me->whiteScreenFadeDuration).OnComplete([self] {
                if (PrestigeManager* m = self.Get())
                    if (eng::Image* w = m->whiteScreen.Get()) {
                        w->raycastTarget = false;
                        w->gameObject()->SetActive(false);
                    }
            });
        };
        if (GlobalEvents* hub = GlobalEvents::Current())
            hub->CallAfterTime(WHITE_FADE_IN_DELAY, fadeIn, eng::Weak<eng::Object>(this));
        else
            fadeIn();
        // Cleared and saved at once, so the fade-in plays for one scene start and not for the
        // next.
        save->fadeInFromWhite = false;
        Save();
    }
    if (eng::GameObject* button = prestigePanelButton.Get())
        button->SetActive(save && save->prestigeCount > 0);
    if (ButtonProgressBar* hold = prestigeButton.Get()) {
        eng::Weak<PrestigeManager> self(this);
        // Ending the run by the button pays the jackpots: giveJP is true and the death is not by
        // Final Chance.
        subscriptions += hold->OnAction.Subscribe([self] {
            if (PrestigeManager* me = self.Get()) me->Death(false, true, false, nullptr, false);
        });
    }
    if (LocalizationManager* localization = LocalizationManager::Current()) {
        eng::Weak<PrestigeManager> self(this);
        subscriptions += localization->OnLocaleChanged.Subscribe([self] {
            if (PrestigeManager* me = self.Get()) me->UpdatePrestigeButtonLabel();
        });
    }
    UpdatePrestigeButtonLabel();
}

void PrestigeManager::Update() {
    if (SaveData* save = SaveData::CurrentOrNull()) save->layerOne.timeSpentInThisPrestige += eng::Time::deltaTime();
}

// ---- death ----

void PrestigeManager::Death(bool deathByFinalChance, bool giveJP, bool loadingIn,
                            std::function<void()> afterFadeCallback, bool disableDeathSound) {
    // The first death wins; a second call returns here and its callback is not run.
    if (isDying) return;
    isDying = true;
    SaveData* save = SaveData::CurrentOrNull();
    if (save) {
        save->deathByFinalChance = deathByFinalChance;
        // The count cannot pass the current act: at act 2 a count of 1 becomes 2, and a further
        // death in that act leaves it at 2.
        if (deathByFinalChance)
            save->deathByFinalChanceCount = std::min(save->deathByFinalChanceCount + 1, save->currentAct);
    }
    ClearDialogueQueue(false);
    if (deathByFinalChance) {
        if (!loadingIn && !disableDeathSound)
            if (AudioManager* audio = AudioManager::Current())
                audio->PlaySoundDelayed(deathSoundDelay, "death");
        // A resumed death is the same death: the challenge was checked and the hub heard of it the
        // first time, so its listeners (the death achievements among them) count it once.
        if (!loadingIn) {
            ChallengeManager::CheckChallengeCompleted();
            if (GlobalEvents* hub = GlobalEvents::Current()) hub->OnDeathByFinalChance.Invoke();
        }
    }
    if (HapticsManager* haptics = HapticsManager::Current()) haptics->PlayHaptic("death");
    if (MusicManager* music = MusicManager::Current()) {
        music->FadeOutMusic(deathByFinalChance ? 0.5f : 2.0f);
        music->StartMusic(MusicType::Prestige, loadingIn ? 0.0f : prestigeMusicDelayOnDeath);
    }
    eng::Weak<PrestigeManager> self(this);
    // A resumed death passes false for both flags, so it neither pays nor rings the phone again
    // and goes straight to the skill tree.
    auto afterFade = [self, deathByFinalChance, giveJP, loadingIn, afterFadeCallback] {
        PrestigeManager* me = self.Get();
        if (!me) return;
        if (loadingIn)
            me->AfterFadeToBlack(false, false, true, afterFadeCallback);
        else
            me->AfterFadeToBlack(deathByFinalChance, giveJP, false, afterFadeCallback);
    };
    if (Vignette* v = vignette.Get()) {
        v->FadeToBlack(afterFade, loadingIn);
    } else {
        eng::Log::Error("Death: no vignette in the scene; the run ends without the fade");
        afterFade();
    }
}

void PrestigeManager::AfterFadeToBlack(bool deathByFinalChance, bool giveJP, bool instant,
                                       std::function<void()> afterFadeCallback) {
    // Runs before the payout and the save, so changes it makes to the save document are counted
    // and written.
    if (afterFadeCallback) afterFadeCallback();
    SaveData* save = SaveData::CurrentOrNull();
    if (save) {
        if (giveJP) save->prestigeCurrency += GetPrestigeCurrencyAmountToGain();
        save->layerOne.jackpotsGotten.clear();
        // Marks the save as between two runs until Prestige() clears the flag; the payout and the
        // mark are saved together.
        save->isPrestiging = true;
        Save();
    }
    if (Player* player = Player::Current())
        if (PlayerScratching* scratching = player->Scratching())
            if (Ticket* open = scratching->CurrentTicket.Get()) player->DiscardTicket(open, false, true);
    if (deathByFinalChance) {
        // Stops a call routine still waiting, so two cannot queue the same call.
        StopRoutine(deathCall_);
        deathCall_ = StartRoutine(DeathCall());
    } else if (PrestigePanel* panel = PrestigePanel::Current()) {
        panel->Show(true, instant);
    } else {
        eng::Log::Error("Death: no skill tree in the scene to open");
    }
}

// Queues the act's death call, waits for it to ring and picks it up; the skill tree opens from the
// call's callback, not from this routine.
eng::Routine PrestigeManager::DeathCall() {
    co_await eng::WaitForSeconds(phoneRingingDelay);
    SaveData* save = SaveData::CurrentOrNull();
    // Acts outside the range use the nearest call: act 0 gives death1, as does a missing save.
    const int act = std::clamp(save ? save->currentAct : 1, 1, MAX_FULL_GAME_ACT);
    const std::string id = "death" + std::to_string(act);
    // Must come before Queue(), or it would clear the death call as well.
    ClearDialogueQueue(false);
    DialogueManager::Queue(id, false, [] {
        if (PrestigePanel* panel = PrestigePanel::Current())
            panel->Show(true, false);
        else
            eng::Log::Error("Death: no skill tree in the scene to open after the call");
    });
    // A request that had been waiting for its spacing delay must not hold the death call back.
    if (DialogueManager* dialogue = DialogueManager::Current()) dialogue->ResetDialogueCooldown();
    co_await eng::WaitForSeconds(pickupPhoneDelay);
    // Picked up only once it rings: a pickup before the ring would find no call and strand the
    // death. A call that ended without ringing (no phone, no manager) has run its callback already.
    auto ringingOrGone = [id] {
        Phone* phone = Phone::Current();
        return !phone || phone->IsRinging() || !DialogueManager::IsQueuedOrPlaying(id);
    };
    co_await eng::WaitUntil(ringingOrGone);
    // Checked again because the wait also ends when the phone is gone or the call is over.
    if (Phone* phone = Phone::Current(); phone && phone->IsRinging()) phone->PickupCall();
}

// ---- bankruptcy ----

void PrestigeManager::BankruptcyDeath() {
    SaveData* save = SaveData::CurrentOrNull();
    // After at least one prestige a bankruptcy is an ordinary death without payout, and the skill
    // tree opens.
    if (save && save->prestigeCount > 0) {
        Death(false, false, false, nullptr, false);
        return;
    }
    if (isDying) return;
    isDying = true;
    ClearDialogueQueue(true);
    AudioManager::Play("death");
    eng::Weak<PrestigeManager> self(this);
    // Black first, then the hold, then the white flash; the run layer is reset once the screen is
    // fully white, so the player does not see the table change.
    auto afterBlack = [self] {
        auto flash = [self] {
            PrestigeManager* me = self.Get();
            if (!me) return;
            me->FlashWhiteAndReload([] {
                if (SaveManager* saves = SaveManager::Current()) saves->ResetLayerOne();
            });
        };
        if (GlobalEvents* hub = GlobalEvents::Current())
            hub->CallAfterTime(BANKRUPTCY_BLACK_HOLD, flash, self.Get());
        else
            flash();
    };
    if (Vignette* v = vignette.Get()) {
        v->FadeToBlack(afterBlack, false);
    } else {
        eng::Log::Error("Bankruptcy: no vignette in the scene; the run starts over without the fade");
        afterBlack();
    }
}

// ---- prestige ----

void PrestigeManager::Prestige() {
    // A second call would raise the act and the count twice.
    if (isPrestiging) return;
    isPrestiging = true;
    // Blocks a death from starting while the flash runs.
    isDying = true;
    SaveData* save = SaveData::CurrentOrNull();
    if (save) {
        // The act moves on after a Final Chance death alone and stops at the last one: act 1
        // becomes 2, MAX_FULL_GAME_ACT stays.
        if (save->deathByFinalChance && save->currentAct < MAX_FULL_GAME_ACT) save->currentAct += 1;
        save->prestigeCount += 1;
    }
    if (SaveManager* saves = SaveManager::Current()) saves->ResetLayerOne();
    if (save) {
        // Cleared after the reset and saved before the flash, so a game closed during the flash
        // already has the new run stored.
        save->isPrestiging = false;
        Save();
    }
    if (MusicManager* music = MusicManager::Current()) music->FadeOutMusic(1);
    AudioManager::Play("prestigeWoup");
    FlashWhiteAndReload(nullptr);
}

void PrestigeManager::PrestigeAfterEnding() {
    SaveData* save = SaveData::CurrentOrNull();
    if (!save) return;
    ChallengeManager::CheckChallengeCompleted();
    // The same payout and mark as in AfterFadeToBlack(), with no fade, phone call or skill tree.
    // The gain is read from the jackpot lists, so it comes before the clear.
    save->prestigeCurrency += GetPrestigeCurrencyAmountToGain();
    save->layerOne.jackpotsGotten.clear();
    // Both ways out of the ending count as the same kind of death: not by Final Chance.
    save->deathByFinalChance = false;
    save->isPrestiging = true;
    Save();
}

void PrestigeManager::FlashWhiteAndReload(std::function<void()> afterFlash) {
    eng::Weak<PrestigeManager> self(this);
    auto done = [self, afterFlash] {
        PrestigeManager* me = self.Get();
        if (!me) return;
        // The black goes away behind the white, where it cannot be seen.
        if (Vignette* v = me->vignette.Get()) v->Hide();
        if (afterFlash) afterFlash();
        // Set after the callback and before Save(), so the reloaded scene's Start() finds it and
        // fades in.
        if (SaveData* save = SaveData::CurrentOrNull()) save->fadeInFromWhite = true;
        // On the hub without an owner: it has to outlive the reload.
        if (GlobalEvents* hub = GlobalEvents::Current())
            hub->CallAfterTime(DAY_JOB_MUSIC_DELAY, [] {
                if (MusicManager* music = MusicManager::Current()) music->StartMusic(MusicType::DayJob, 0);
            });
        Save();
        me->ReloadScene();
    };
    eng::Image* white = whiteScreen.Get();
    if (!white) {
        eng::Log::Error("Prestige: no white screen in the scene; reloading without the flash");
        done();
        return;
    }
    white->gameObject()->SetActive(true);
    // Takes the pointer during the flash, so nothing under it can be pressed while the run ends.
    white->raycastTarget = true;
    SetImageAlpha(white, 0);
    eng::UITweens::Fade(white, 1, whiteScreenFadeDuration).OnComplete(done);
}

void PrestigeManager::ReloadScene() {
    eng::Engine* engine = eng::Engine::Instance();
    if (!engine) return;
    eng::Scene* active = engine->Scenes().GetActiveScene();
    // Reloads the scene that is running, whatever its name; "Game" stands in when none is active.
    const std::string name = active ? active->name() : std::string("Game");
    engine->Scenes().LoadScene(name, eng::LoadSceneMode::Single);
}
