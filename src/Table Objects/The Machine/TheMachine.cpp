/*
 * Runs a machine that takes money in feeds, counts down a processing time, waits out a power-down,
 * then pays souls and moves up a tier. Tier, feed count, time left and souls live in the save,
 * while poweringDown_ is only in memory, so an interrupted power-down is recognised from the saved
 * numbers. TryFeed starts the countdown and Update runs it down; both hand over to StartFinishing,
 * whose routine raises the tier. Separately, TryConsumeSoul reserves a soul for a card and
 * OnTicketCashedOut spends it later.
 */
#include "Table Objects/The Machine/TheMachine.h"

#include <algorithm>
#include <charconv>
#include <string>

#include "Achievements/AchievementManager.h"
#include "General/AudioManager.h"
#include "General/BigNumFormatter.h"
#include "General/GlobalEvents.h"
#include "General/StaticData.h"
#include "Localization/LocalizationManager.h"
#include "Player/PlayerScratching.h"
#include "Player/PlayerWallet.h"
#include "Save System/SaveData.h"
#include "Table Objects/The Machine/TarnwickButton.h"
#include "Tickets/Scripts/SymbolSlot.h"
#include "Tickets/Scripts/Ticket.h"
#include "UI/ProgressBar.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"

namespace {

// Null when there is no scratcher or no card is open, so callers test the result.
Ticket* OpenTicket() {
    PlayerScratching* scratcher = PlayerScratching::Current();
    return scratcher ? scratcher->CurrentTicket.Get() : nullptr;
}

// A ticket marked for destruction can still be reached through its weak reference, so a null test
// alone would count a card that is on its way out.
bool Alive(const eng::Weak<Ticket>& weak) {
    const Ticket* t = weak.Get();
    return t && !t->IsMarkedForDestroy();
}

// The shortest text that reads back as the same float ("1.5", "2", "4.25").
std::string GeneralNumber(float value) {
    // to_chars writes no closing zero, so the string is built from the two pointers. 32 characters
    // are more than the shortest form of any float needs.
    char buf[32];
    auto res = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, res.ptr);
}

}  // namespace

// ---- state ----

const std::vector<MachineTierData>& TheMachine::Tiers() {
    // Only a filled table is final. An empty result means the next call tries the registry again.
    if (!tiers.empty()) return tiers;
    // Read once the registry has its tables: the scene is built before the registry loads.
    StaticData* registry = StaticData::Current();
    if (!registry || registry->machineTiersData.size() == 0) {
        // Update asks every frame, so the flag keeps this to a single log line. A registry that
        // does not exist yet is simply waited for.
        if (registry && !loggedNoTiers_) {
            loggedNoTiers_ = true;
            eng::Log::Error("The machine has no tiers in the design data: it counts as maxed");
        }
        return tiers;
    }
    for (const auto& [key, tier] : registry->machineTiersData) {
        // The correction below is made on a copy, so the registry keeps its own number.
        MachineTierData row = tier;
        // A tier that needs no feed would finish on its own for nothing; one feed is the least.
        if (row.paymentCount < 1) {
            eng::Log::Error("Machine tier " + key + " needs " + std::to_string(row.paymentCount) +
                            " feeds; using 1");
            row.paymentCount = 1;
        }
        tiers.push_back(row);
    }
    return tiers;
}

// The number of completed tiers, which is also the index of the row being paid for: at 2, two
// tiers are done and row 2 is next.
int TheMachine::CurrentTier() const {
    SaveData* save = SaveData::CurrentOrNull();
    return save ? save->layerOne.machineTier : 0;
}

const MachineTierData* TheMachine::CurrentTierData() {
    const auto& list = Tiers();
    if (list.empty()) return nullptr;
    // With three rows, tier 3 is past the end and gives row 2. The empty list has to be ruled out
    // first, because clamp needs an upper bound that is not below the lower one.
    const int i = std::clamp(CurrentTier(), 0, static_cast<int>(list.size()) - 1);
    return &list[static_cast<size_t>(i)];
}

bool TheMachine::Maxed() {
    // With three rows, tier 2 can still be fed and tier 3 is maxed. An empty table compares 0 >=
    // 0, so feeding is off.
    return CurrentTier() >= static_cast<int>(Tiers().size());
}

float TheMachine::IncomeMult() {
    const int tier = CurrentTier();
    const auto& list = Tiers();
    if (tier <= 0 || list.empty()) return 1.0f;
    // The bonus comes from the row before the current one: at tier 2 it is row 1, the tier
    // finished last.
    const int i = std::clamp(tier - 1, 0, static_cast<int>(list.size()) - 1);
    return list[static_cast<size_t>(i)].bonusIncome;
}

float TheMachine::ProcessingTimeLeft() const {
    SaveData* save = SaveData::CurrentOrNull();
    return save ? save->layerOne.machineProcessingTimeLeft : 0.0f;
}

float TheMachine::CurrentIncomeMult() {
    TheMachine* machine = Current();
    return machine ? machine->IncomeMult() : 1.0f;
}

bool TheMachine::TryConsumeSoulFor(Ticket* ticket) {
    TheMachine* machine = Current();
    return machine && machine->TryConsumeSoul(ticket);
}

// ---- feeding ----

void TheMachine::TryFeed() {
    // The power-down still belongs to the tier being finished: a feed there would pay into it twice.
    if (Maxed() || IsProcessing() || poweringDown_) return;
    SaveData* save = SaveData::CurrentOrNull();
    const MachineTierData* tier = CurrentTierData();
    PlayerWallet* wallet = PlayerWallet::Current();
    if (!save || !tier || !wallet) return;
    // Last of the tests, because the money is gone once it succeeds; nothing after it may turn the
    // feed down.
    if (!wallet->TrySubtract(tier->price)) {
        if (AudioManager* audio = AudioManager::Current()) audio->PlaySound("error", 1);
        return;
    }
    PlayClip(feedSound, "machineFeed");
    save->layerOne.machineFeedCount += 1;
    // With a paymentCount of 3 the third feed starts the processing. The count stays full until
    // the routine resets it, which is how Update recognises an unfinished tier.
    if (save->layerOne.machineFeedCount >= tier->paymentCount) {
        PlayClip(machinePoweringUpSound, "machinePowerUp");
        save->layerOne.machineProcessingTimeLeft = processingDuration;
        // A machine tuned to process in no time goes straight to its power-down.
        if (processingDuration <= 0) StartFinishing();
    }
    UpdateProgressBar();
    UpdateButton();
}

void TheMachine::Update() {
    SaveData* save = SaveData::CurrentOrNull();
    if (!save) return;
    if (IsProcessing()) {
        save->layerOne.machineProcessingTimeLeft -= eng::Time::deltaTime();
        if (save->layerOne.machineProcessingTimeLeft <= 0) {
            // The last frame usually overshoots; zero keeps the progress bar from getting a
            // negative share.
            save->layerOne.machineProcessingTimeLeft = 0;
            StartFinishing();
        }
        UpdateProgressBar();
    } else if (!poweringDown_) {
        // Saved in the middle of a power-down (all feeds paid, no time left, the old tier): the tier
        // is finished now rather than paid for again.
        const MachineTierData* tier = CurrentTierData();
        // CurrentTierData still returns the last row once maxed, so Maxed is asked as well, or a
        // full saved count could finish a tier that is not there.
        if (tier && !Maxed() && save->layerOne.machineFeedCount >= tier->paymentCount) StartFinishing();
    }
    UpdateDisplayLabels(false, false);
}

void TheMachine::StartFinishing() {
    // The flag goes up before the routine starts, so no second routine can pay out the same tier
    // while the first one waits.
    if (poweringDown_) return;
    poweringDown_ = true;
    StartRoutine(OnFinishedProcessing());
}

// Keeps the clip it looks up, so the wait is as long as the sound that is played.
float TheMachine::PowerDownSeconds() {
    if (!machinePoweringDownSound)
        if (AudioManager* audio = AudioManager::Current())
            machinePoweringDownSound = audio->GetAudioFromID("machinePowerDown");
    if (machinePoweringDownSound) return static_cast<float>(machinePoweringDownSound->LengthSeconds());
    return DEFAULT_POWER_DOWN_SECONDS;
}

// The save is left alone until the wait is over. If the routine is stopped before that, the feeds
// are still recorded as paid and Update can start the finish again.
eng::Routine TheMachine::OnFinishedProcessing() {
    PlayClip(machinePoweringDownSound, "machinePowerDown");
    UpdateButton();
    UpdateProgressBar();
    co_await eng::WaitForSeconds(PowerDownSeconds());

    // Cleared before the refreshes below, or the button would go on showing the processing text.
    poweringDown_ = false;
    PlayClip(levelUpSound, "machineLevelUp");
    if (SaveData* save = SaveData::CurrentOrNull()) {
        // Must come before the tier goes up, since CurrentTierData follows the saved tier:
        // finishing tier 0 pays row 0's souls, not row 1's.
        if (const MachineTierData* tier = CurrentTierData()) save->layerOne.souls += tier->souls;
        save->layerOne.machineTier += 1;
        save->layerOne.machineFeedCount = 0;
        save->layerOne.machineProcessingTimeLeft = 0;
    }
    UpdateDisplayLabels(true, true);
    UpdateButton();
    UpdateProgressBar();
    AchievementManager::TriggerAchievement("Soul Siphon");
}

// ---- souls ----

int TheMachine::ReservedSouls(const Ticket* except) {
    // Cards that are gone give their souls back here, so the count covers only live ones.
    std::erase_if(soulReservations_, [](const eng::Weak<Ticket>& w) { return !Alive(w); });
    int n = 0;
    for (const auto& w : soulReservations_)
        if (w.Get() != except) ++n;
    return n;
}

bool TheMachine::TryConsumeSoul(Ticket* ticket) {
    if (!ticket) ticket = OpenTicket();
    SaveData* save = SaveData::CurrentOrNull();
    // A hidden machine offers no soul, even if the save holds some.
    if (!gameObject()->activeInHierarchy() || !save || save->layerOne.souls <= 0) return false;
    if (!ticket || ticket->IsMarkedForDestroy()) return false;
    const bool reserved = std::any_of(soulReservations_.begin(), soulReservations_.end(),
                                      [ticket](const eng::Weak<Ticket>& w) { return w.Get() == ticket; });
    if (!reserved) {
        // Souls promised to other cards are not free. With 2 souls and 1 reserved elsewhere this
        // card gets the second; with 2 reserved, 2 <= 2 refuses it.
        if (save->layerOne.souls <= ReservedSouls(ticket)) return false;
        soulReservations_.emplace_back(ticket);
    }
    // The offer normally runs a frame later, when either object may be gone, so it holds both
    // weakly.
    eng::Weak<Ticket> weak(ticket);
    eng::Weak<TheMachine> self(this);
    auto offer = [weak, self] {
        Ticket* card = weak.Get();
        TheMachine* machine = self.Get();
        // Only on the card it was meant for, and only while that card is still the open one.
        if (!card || card->IsMarkedForDestroy() || !machine || OpenTicket() != card) return;
        // The card is known to be the open one here, so this asks about the same card; a winning
        // one keeps its button as it is.
        if (machine->IsCurrentTicketSuperFinalChanceAndWin()) return;
        card->ShowCustomCashOutButton(SOUL_BUTTON_TEXT);
    };
    if (GlobalEvents* events = GlobalEvents::Current())
        events->CallNextFrame(offer, eng::Weak<eng::Object>(this));
    else
        offer();
    return true;
}

void TheMachine::OnTicketCashedOut(Ticket* ticket) {
    if (!ticket || !ticket->IsFinalChance() || ticket->Data()->id == Ticket::FINAL_CHANCE_WIN_ID) return;
    // The reservation is dropped before the souls are checked, so it does not outlive the cash-out
    // even when there is nothing left to spend.
    std::erase_if(soulReservations_,
                  [ticket](const eng::Weak<Ticket>& w) { return !Alive(w) || w.Get() == ticket; });
    SaveData* save = SaveData::CurrentOrNull();
    if (!save || save->layerOne.souls <= 0) return;
    save->layerOne.souls -= 1;
    UpdateDisplayLabels(true, false);
}

void TheMachine::AddSouls(int amount) {
    if (SaveData* save = SaveData::CurrentOrNull()) save->layerOne.souls += amount;
    UpdateDisplayLabels(true, false);
}

bool TheMachine::IsCurrentTicketSuperFinalChanceAndWin() const {
    Ticket* ticket = OpenTicket();
    if (!ticket || !ticket->Data() || ticket->Data()->id != Ticket::SUPER_FINAL_CHANCE_WIN_ID) return false;
    // One slot without data, or with another symbol, is enough to make it no win.
    for (const SymbolSlot* slot : ticket->Symbols())
        if (!slot->Data() || slot->Data()->type != SymbolType::SuperJackpot) return false;
    return true;
}

// ---- display ----

void TheMachine::UpdateButton() {
    TarnwickButton* button = feedButton.Get();
    if (!button) return;
    // Asked first, because the tier row is still the last one when maxed and its price would be
    // shown as if it could be paid.
    if (Maxed()) {
        button->SetText(maxedString.GetLocalizedString());
        button->SetButtonDisabled(true, buttonDisabledColor);
        return;
    }
    if (IsProcessing() || poweringDown_) {
        button->SetText(PROCESSING_BUTTON_TEXT);
        button->SetButtonDisabled(true, buttonDisabledColor);
        return;
    }
    button->SetButtonDisabled(false, buttonDisabledColor);
    const MachineTierData* tier = CurrentTierData();
    const std::string price = BigNumFormatter::ToFormattedString(tier ? tier->price : 0, true, 0.5f);
    // The feed wording goes in front of the price in English only; other languages show the price
    // alone.
    if (LocalizationManager::LanguageCode() == "en")
        button->SetText("<size=10>" + feedString.GetLocalizedString() + " </size><color=#FFC800>$" + price);
    else
        button->SetText("<color=#FFC800>$" + price);
}

void TheMachine::UpdateProgressBar() {
    ProgressBar* bar = progressBar.Get();
    if (!bar) return;
    bar->Minimum = 0;
    bar->Maximum = 1;
    if (IsProcessing() || poweringDown_) {
        // The bar drains while processing: 12 of 30 seconds left gives 0.4. In the power-down no
        // time is left, so it stands at 0.
        bar->Current = processingDuration > 0 ? ProcessingTimeLeft() / processingDuration : 0.0f;
    } else {
        const MachineTierData* tier = CurrentTierData();
        SaveData* save = SaveData::CurrentOrNull();
        const int feeds = save ? save->layerOne.machineFeedCount : 0;
        // Between runs the bar fills with the feeds, 1 of 4 giving 0.25. The cast keeps this from
        // being a whole-number division, which would stay at 0 until the last feed.
        bar->Current = tier && tier->paymentCount > 0 ? static_cast<float>(feeds) / tier->paymentCount : 0.0f;
    }
}

void TheMachine::UpdateDisplayLabels(bool bounceSoulsLabel, bool bounceMoneyMultLabel) {
    SaveData* save = SaveData::CurrentOrNull();
    const int souls = save ? save->layerOne.souls : 0;
    const float mult = IncomeMult();
    if (eng::Label* label = soulsLabel.Get()) {
        if (souls != shownSouls_) {
            shownSouls_ = souls;
            label->SetText(std::to_string(souls));
        }
        if (bounceSoulsLabel) Bounce(label);
    }
    if (eng::Label* label = moneyMultLabel.Get()) {
        // An exact comparison is enough, as the factor is read straight from the table or is 1,
        // never added up over time.
        if (mult != shownMult_) {
            shownMult_ = mult;
            label->SetText("x" + GeneralNumber(mult));
        }
        if (bounceMoneyMultLabel) Bounce(label);
    }
}

void TheMachine::Bounce(eng::Label* label) {
    eng::Transform& t = label->transform();
    // Completes a bounce still under way, so the new one starts from the label's resting scale and
    // quick repeats do not add up.
    eng::Tweens::Kill(&t, true);
    eng::Tweens::PunchScale(t, eng::Vec2{labelBounceScale, labelBounceScale}, labelBounceDuration, 10, 1);
}

// The clip is taken by reference, so one found by id is stored in the caller's field and not
// looked up again. If none is found, the next call tries once more.
void TheMachine::PlayClip(eng::ClipPtr& clip, const char* id) {
    AudioManager* audio = AudioManager::Current();
    if (!audio) return;
    if (!clip) clip = audio->GetAudioFromID(id);
    if (clip) audio->PlaySound(clip, 1);
}

// ---- lifetime ----

void TheMachine::OnCreated() {
    // Runs from the builder and again from Start. The flag goes up only when a button was really
    // found, so the second call can bind what the first could not, yet one press never feeds
    // twice.
    if (TarnwickButton* tb = feedButton.Get(); tb && !buttonBound_)
        if (eng::Button* button = tb->button.Get()) {
            buttonBound_ = true;
            eng::Weak<TheMachine> self(this);
            subscriptions += button->onClick.Subscribe([self] {
                if (TheMachine* machine = self.Get()) machine->TryFeed();
            });
        }
}

void TheMachine::Start() {
    OnCreated();
    UpdateButton();
    UpdateProgressBar();
    UpdateDisplayLabels(false, false);
    // Guards the subscriptions below in the same way: a second one would spend two souls for one
    // cash-out.
    if (listening_) return;
    listening_ = true;
    eng::Weak<TheMachine> self(this);
    if (GlobalEvents* events = GlobalEvents::Current())
        subscriptions += events->OnTicketCashedOut.Subscribe([self](Ticket* ticket, double, bool) {
            if (TheMachine* machine = self.Get()) machine->OnTicketCashedOut(ticket);
        });
    // Only the button carries translated text; the labels show plain numbers and need no refresh.
    if (LocalizationManager* localization = LocalizationManager::Current())
        subscriptions += localization->OnLocaleChanged.Subscribe([self] {
            if (TheMachine* machine = self.Get()) machine->UpdateButton();
        });
}

void TheMachine::OnDisable() {
    // Its routine stops with it; a machine shown again finishes the tier afresh.
    poweringDown_ = false;
}
