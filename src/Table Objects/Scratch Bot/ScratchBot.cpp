/*
 * Moves each accepted ticket through four holders: tweeningTickets while it slides to the intake,
 * ticketQueue while it waits, currentTicket while it is worked on and ScratchedTickets once it is
 * done. TryAddTicket fills the first, the end of the slide calls OnPulledIn for the second, Update
 * picks the third and FinishCurrentTicket fills the last. All four hold weak handles, since an
 * item can be destroyed at any stage, and dead waiting entries are pruned at the start of Update
 * and before capacity is checked. Position, flakes and fade all follow from one elapsed work time.
 */
#include "Table Objects/Scratch Bot/ScratchBot.h"

#include <algorithm>
#include <cmath>

#include "Achievements/AchievementManager.h"
#include "General/AudioManager.h"
#include "General/StaticData.h"
#include "Loans/LoanPanel.h"
#include "Perks/PerkManager.h"
#include "Player/Player.h"
#include "Player/PlayerScratching.h"
#include "Progression/ProgressionManager.h"
#include "Table Objects/Egg Timer/EggTimer.h"
#include "Tickets/Scripts/SymbolSlot.h"
#include "Tickets/Scripts/TableItem.h"
#include "Tickets/Scripts/Ticket.h"
#include "Upgrades/UpgradeData.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/WorldText.h"
#include "engine/tween/Tweens.h"

namespace {
constexpr int CLICKER_MINIGAME_COUNT = 100;
constexpr float WARNING_PUNCH = 0.1f;
constexpr float WARNING_PUNCH_DURATION = 0.4f;

// An item marked for destruction can still resolve through its handle, so a null test alone would
// keep it counted and queued.
bool Dead(const eng::Weak<TableItem>& weak) {
    TableItem* item = weak.Get();
    return !item || item->IsMarkedForDestroy();
}

// Keeps the order of the survivors, which the queue relies on to work tickets in the order they
// arrived.
void Prune(std::vector<eng::Weak<TableItem>>& list) {
    list.erase(std::remove_if(list.begin(), list.end(), Dead), list.end());
}
}  // namespace

// ---- numbers ----

int ScratchBot::Capacity() const {
    // The product is cut down to a whole number: capacity 3 with extraCapacity 1.5 gives 4.5, so 4
    // places. An extra factor below 1 counts as 1 and can't shrink the base capacity.
    return static_cast<int>(std::max(extraCapacity, 1.0f) * static_cast<float>(capacity));
}

float ScratchBot::SpeedMult() const {
    // Only extraSpeed has a floor of 1 here. Update reads the product in each frame of work, so a
    // change takes effect in the middle of a ticket.
    return speedMult * std::max(extraSpeed, 1.0f) * LoanPanel::GetSpeedReductionMult() *
           EggTimer::Multiplier();
}

int ScratchBot::GetCurrentTicketCount() const {
    int n = 0;
    for (const auto& weak : ticketQueue)
        if (!Dead(weak)) ++n;
    if (!Dead(currentTicket)) ++n;
    return n;
}

int ScratchBot::GetTicketHardness(const std::string& id) {
    if (id == "Day Job" && PerkManager::TryGetActivePerk(PerkType::Dishwasher)) return 0;
    StaticData* registry = StaticData::Current();
    const TicketData* data = registry ? registry->ticketData.Find(id) : nullptr;
    // The missing id is reported by the return value alone: TryAddTicket logs and refuses it,
    // UpdateScratchEfficiencySpeed turns it into a standstill.
    if (!data) return -1;
    return data->hardness;
}

float ScratchBot::GetEfficiencyMult(int difference) {
    // Factor 0 means no progress at all, and such a ticket would hold up the queue behind it, so
    // TryAddTicket refuses at this same limit; change both together. Strength 1 against hardness 3
    // gives -2 and factor 0.25, which stretches 8 seconds of work to 32 at speed 1.
    if (difference < -2) return 0;
    switch (difference) {
        case -2:
            return 0.25f;
        case -1:
            return 0.5f;
        case 0:
            return 1;
        case 1:
            return 1.5f;
        default:
            return 2;
    }
}

eng::Vec2 ScratchBot::IntakePosition() const {
    const eng::GameObject* intake = startPos.Get();
    const eng::Vec3 p = intake ? intake->transform().position() : transform().position();
    return {p.x, p.y};
}

TableItem* ScratchBot::CurrentTicket() const {
    return Dead(currentTicket) ? nullptr : currentTicket.Get();
}

// ---- intake ----

bool ScratchBot::CheckHover(eng::Vec2 world) {
    if (!gameObject()->activeInHierarchy()) return false;
    return boxCollider.Contains(transform(), world);
}

bool ScratchBot::TryAddTicket(TableItem* item) {
    if (!item || item->IsMarkedForDestroy()) return false;
    const std::string& id = item->Id();
    if (id == "Loan") return false;
    if (ProgressionManager::IsCustomTableItem(id)) return false;
    PruneDeadEntries();
    // Tickets still sliding in already hold a place. With capacity 3, one in work, one queued and
    // one sliding, a fourth is refused, although GetCurrentTicketCount reports only 2.
    if (GetCurrentTicketCount() + static_cast<int>(tweeningTickets.size()) >= Capacity()) return false;
    const int hardness = GetTicketHardness(id);
    if (hardness < 0) {
        eng::Log::Error("Could not find ticket data for the scratch bot: " + id);
        return false;
    }
    if (Strength() - hardness < -2) {
        PlayTooHardWarning();
        return false;
    }

    // Taken: it can no longer be picked up or blown, and whatever slide it was on ends here.
    item->col.enabled = false;
    item->StopMoving();
    tweeningTickets.emplace_back(item);
    TryCacheSymbols(item);
    // Bot or item may be gone before the slide ends, so the callback looks both up again. An item
    // that dies on the way is dropped from tweeningTickets by the next prune.
    eng::Weak<ScratchBot> self(this);
    eng::Weak<TableItem> weakItem(item);
    eng::Tweens::Move(item->transform(), IntakePosition(), snappingDuration)
        .SetEase(snappingEase)
        .OnComplete([self, weakItem] {
            ScratchBot* bot = self.Get();
            TableItem* pulled = weakItem.Get();
            if (bot && pulled && !pulled->IsMarkedForDestroy()) bot->OnPulledIn(pulled);
        });
    return true;
}

void ScratchBot::OnPulledIn(TableItem* item) {
    if (eng::GameObject* parent = ticketsGettingScratchedParent.Get())
        item->gameObject()->SetParent(parent, true);
    ticketQueue.emplace_back(item);
    tweeningTickets.erase(
        std::remove_if(tweeningTickets.begin(), tweeningTickets.end(),
                       [item](const eng::Weak<TableItem>& w) { return Dead(w) || w.Get() == item; }),
        tweeningTickets.end());
    UpdateCapacityLabel();
}

void ScratchBot::TryCacheSymbols(TableItem* item) {
    Player* player = Player::Current();
    if (!player || !item) return;
    auto it = player->ticketInstanceDict.find(item->Id());
    if (it == player->ticketInstanceDict.end()) return;
    Ticket* instance = it->second.Get();
    if (!instance || instance->IsMarkedForDestroy()) return;
    // A card the player has open for scratching stays with the player, and the item goes into the
    // bot without taking over its symbols.
    PlayerScratching* scratching = player->Scratching();
    if (scratching && scratching->CurrentTicket.Get() == instance) return;
    // The card stands for the item from now on: its symbols replace whatever the item carried.
    item->CachedSymbols.clear();
    for (SymbolSlot* slot : instance->Symbols()) item->CachedSymbols.push_back(slot->Data());
    player->DiscardTicket(instance, false, false);
}

void ScratchBot::ThrowTicket(TableItem* item) {
    if (AudioManager* audio = AudioManager::Current()) audio->PlaySound("error", 1);
    if (!item || item->IsMarkedForDestroy()) return;
    const eng::Vec3 p = transform().position();
    const eng::Vec2 scale = transform().lossyScale();
    // The drop area's lower right corner.
    const eng::Vec2 corner{p.x + (boxCollider.offset.x + boxCollider.size.x * 0.5f) * scale.x,
                           p.y + (boxCollider.offset.y - boxCollider.size.y * 0.5f) * scale.y};
    const eng::Vec3 at = item->transform().position();
    // The push runs from that corner towards the item, so an item inside the box leaves up and to
    // the left. An item right on the corner gets a zero direction instead of a division by zero.
    eng::Vec2 direction{at.x - corner.x, at.y - corner.y};
    const float distance = direction.Length();
    direction = distance <= 0.00001f ? eng::Vec2{} : direction / distance;
    item->Yeet(ticketYeetSpeed, ticketYeetDuration, direction);
}

void ScratchBot::PlayTooHardWarning() {
    eng::WorldText* label = ticketTooHardWarningLabel.Get();
    if (!label) return;
    // The fan offers a too-hard ticket every frame; one restart a frame is plenty.
    const uint64_t frame = eng::Time::frameCount();
    if (warningPlayedOnce && frame == warningFrame) return;
    warningPlayedOnce = true;
    warningFrame = frame;
    if (const std::string& text = ticketTooHardWarningString.GetLocalizedString(); label->Text() != text)
        label->SetText(text);
    eng::Transform& t = label->transform();
    // Ends a punch still running so the new one starts from the label's resting scale; overlapping
    // punches could leave it the wrong size.
    eng::Tweens::Complete(&t);
    eng::Tweens::PunchScale(t, eng::Vec2{WARNING_PUNCH, WARNING_PUNCH}, WARNING_PUNCH_DURATION, 10, 1);
    eng::Tweens::Kill(label);
    label->settings.color.a = 1;
    label->MarkDirty();
    eng::Weak<eng::WorldText> weak(label);
    eng::Tweens::Fade([weak] { return weak.Get() ? weak.Get()->settings.color : eng::Color{}; },
                      [weak](eng::Color c) {
                          if (eng::WorldText* l = weak.Get()) {
                              l->settings.color = c;
                              l->MarkDirty();
                          }
                      },
                      0, ticketTooHardWarningLabelFadeDuration)
        .SetDelay(ticketTooHardWarningLabelFadeDelay)
        .SetTarget(label, label);
}

// ---- frame ----

void ScratchBot::Start() {
    if (eng::WorldText* warning = ticketTooHardWarningLabel.Get()) {
        warning->settings.color.a = 0;
        warning->MarkDirty();
    }
    SetAnimatorSpeed(0);
    // Capacity and strength need a callback because the label text and the efficiency factor are
    // stored results; speed is computed afresh in each frame of work.
    if (StaticData* registry = StaticData::Current()) {
        eng::Weak<ScratchBot> self(this);
        if (UpgradeData* data = registry->GetUpgradeData("Scratch Bot Capacity"))
            subscriptions += data->OnValueModified.Subscribe([self] {
                if (ScratchBot* bot = self.Get()) bot->UpdateCapacityLabel();
            });
        if (UpgradeData* data = registry->GetUpgradeData("Scratch Bot Strength"))
            subscriptions += data->OnValueModified.Subscribe([self] {
                if (ScratchBot* bot = self.Get()) bot->UpdateScratchEfficiencySpeed();
            });
    }
    UpdateCapacityLabel();
}

void ScratchBot::Update() {
    PruneDeadEntries();
    if (TableItem* ticket = CurrentTicket()) {
        // Counts seconds of work, not of game time: at speed 2 and efficiency 1.5, one second adds
        // 3.
        elapsedProcessingTime += eng::Time::deltaTime() * SpeedMult() * currentScratchEfficiencyMult;
        const float p = Progress();
        const eng::GameObject* end = endPos.Get();
        const float endY = end ? end->transform().position().y : ticketStartPos.y;
        ticket->transform().SetPosition(
            {ticketStartPos.x, ticketStartPos.y + (endY - ticketStartPos.y) * std::clamp(p, 0.0f, 1.0f), 0});
        // Started once and stopped once per ticket.
        if (!particlesPlaying && !particlesStopped && p > particlesStartRatio) {
            // With ratios of 0.2 and 0.8 and 8 seconds of work, the flakes fly from 1.6 to 6.4
            // seconds. particlesStopped keeps them from starting again after that, when p is still
            // above the start ratio.
            SetParticlesPlaying(true);
        } else if (particlesPlaying && p > particlesStopRatio) {
            SetParticlesPlaying(false);
            particlesStopped = true;
        }
        const float span = changeSpriteToScratchedRatioStop - changeSpriteToScratchedRatioStart;
        // Maps the fade window to 0..1: with 0.3 to 0.7, a p of 0.5 gives 0.5 and an alpha of 0.5.
        // A window of zero width becomes a hard switch at the start ratio.
        const float q = span != 0 ? (p - changeSpriteToScratchedRatioStart) / span
                                  : (p >= changeSpriteToScratchedRatioStart ? 1.0f : 0.0f);
        ticket->SetFadeAlpha(1 - std::clamp(q, 0.0f, 1.0f));
        // Only past the work, never on it.
        if (elapsedProcessingTime > processingDuration) FinishCurrentTicket(ticket);
        return;
    }
    if (processing) {
        // The ticket went away mid-work (thrown out with its table item): the bot stops for it.
        processing = false;
        currentTicket = nullptr;
        elapsedProcessingTime = 0;
        if (particlesPlaying) SetParticlesPlaying(false);
        SetAnimatorSpeed(0);
        UpdateCapacityLabel();
    }
    if (ticketQueue.empty()) return;
    elapsedProcessingTime = 0;
    // PruneDeadEntries ran at the top of this call, so the front handle still resolves to a live
    // item.
    TableItem* next = ticketQueue.front().Get();
    ticketQueue.erase(ticketQueue.begin());
    currentTicket = next;
    processing = true;
    particlesPlaying = false;
    particlesStopped = false;
    // Needs currentTicket set above; with the old factor this ticket would run at the pace of the
    // one before it.
    UpdateScratchEfficiencySpeed();
    UpdateCapacityLabel();
    ticketStartPos = next->transform().position();
    SetAnimatorSpeed(SpeedMult());
}

void ScratchBot::FinishCurrentTicket(TableItem* ticket) {
    elapsedProcessingTime = 0;
    ScratchedTickets.emplace_back(ticket);
    // Pruned after adding, so the achievement counts the live finished tickets present at the same
    // time, not all that were ever worked.
    Prune(ScratchedTickets);
    if (static_cast<int>(ScratchedTickets.size()) >= CLICKER_MINIGAME_COUNT)
        AchievementManager::TriggerAchievement("Clicker minigame");
    ticket->col.enabled = true;
    ticket->AutoScratched = true;
    currentTicket = nullptr;
    processing = false;
    if (particlesPlaying) SetParticlesPlaying(false);
    SetAnimatorSpeed(0);
    UpdateCapacityLabel();
}

void ScratchBot::UpdateScratchEfficiencySpeed() {
    TableItem* ticket = CurrentTicket();
    if (!ticket) return;
    const int hardness = GetTicketHardness(ticket->Id());
    currentScratchEfficiencyMult = hardness < 0 ? 0 : GetEfficiencyMult(Strength() - hardness);
}

void ScratchBot::UpdateCapacityLabel() {
    eng::WorldText* label = capacityLabel.Get();
    if (!label) return;
    const int count = GetCurrentTicketCount();
    const int cap = Capacity();
    // Text is laid out again only when a number changes.
    if (count == shownCount && cap == shownCapacity) return;
    shownCount = count;
    shownCapacity = cap;
    label->SetText(std::to_string(count) + "<space=9>/<space=9>" + std::to_string(cap));
}

void ScratchBot::SetAnimatorSpeed(float speed) {
    for (const auto& weak : animators)
        if (eng::Animator* animator = weak.Get()) animator->speed = speed;
}

void ScratchBot::SetParticlesPlaying(bool playing) {
    particlesPlaying = playing;
    for (const auto& weak : particles)
        if (eng::ParticleSystem* system = weak.Get()) {
            if (playing)
                system->Play();
            else
                system->Stop();
        }
}

// Leaves currentTicket to Update, which has to stop the animation and flakes when that one dies.
// Only the queue touches the label, as sliding tickets are not part of its count.
void ScratchBot::PruneDeadEntries() {
    const size_t queued = ticketQueue.size();
    Prune(ticketQueue);
    Prune(tweeningTickets);
    if (ticketQueue.size() != queued) UpdateCapacityLabel();
}
