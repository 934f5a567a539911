/*
 * Moves loose table items in a straight line towards the scratch bot's intake and offers them to
 * the bot once they are close. Start picks hand or electric mode, and Update follows that choice:
 * the hand fan blows only while pressed, the electric one drains a saved charge in ElectricStep.
 * Both end in BlowItems, which filters items through CanBlow. The animator speed doubles as the
 * running state, and in electric mode its changes between frames trigger the start and stop
 * sounds.
 */
#include "Table Objects/Fan/Fan.h"

#include <algorithm>
#include <cmath>

#include "General/AudioManager.h"
#include "Perks/PerkManager.h"
#include "Player/Player.h"
#include "Player/PlayerInputHelper.h"
#include "Progression/ProgressionManager.h"
#include "Save System/SaveData.h"
#include "Table Objects/Fan/StickyMat.h"
#include "Table Objects/Scratch Bot/ScratchBot.h"
#include "Tickets/Scripts/TableItem.h"
#include "Tickets/Scripts/Ticket.h"
#include "UI/ProgressBar.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"


// ---- state ----

float Fan::ChargeLeft() {
    SaveData* save = SaveData::CurrentOrNull();
    return save ? save->layerOne.electricFanChargeLeft : 0.0f;
}

void Fan::SetChargeLeft(float seconds) {
    if (SaveData* save = SaveData::CurrentOrNull()) save->layerOne.electricFanChargeLeft = seconds;
}

bool Fan::IsPaused() {
    SaveData* save = SaveData::CurrentOrNull();
    return save && save->layerOne.fanPaused;
}

// The first animator speaks for all of them, since SetAnimatorSpeed writes the same speed to each.
// With no animator the fan counts as standing still.
float Fan::AnimatorSpeed() const {
    const eng::Animator* first = animators.empty() ? nullptr : animators.front().Get();
    return first ? first->speed : 0.0f;
}

void Fan::SetAnimatorSpeed(float speed) {
    for (const auto& weak : animators)
        if (eng::Animator* animator = weak.Get()) animator->speed = speed;
}

ScratchBot* Fan::Bot() const {
    if (ScratchBot* bot = autoScratcher.Get()) return bot;
    return ScratchBot::Current();
}

// ---- pointer ----

bool Fan::IsMouseOverlapping() {
    if (eng::EventSystem::IsPointerOverUI()) return false;
    return boxCollider2D.Contains(transform(), Player::MouseWorldPos());
}

// ---- modes ----

void Fan::StopFan() {
    // No sound is played here: the next ElectricStep sees the speed fall to 0 and plays the stop
    // sound.
    if (SaveData* save = SaveData::CurrentOrNull()) save->layerOne.fanPaused = true;
    SetAnimatorSpeed(0);
}

void Fan::SetFanMode(bool electric) {
    electricFanMode = electric;
    // Index 1 is shown when electric is true, and every other index when it is false.
    for (size_t i = 0; i < animators.size(); ++i)
        if (eng::Animator* animator = animators[i].Get())
            animator->gameObject()->SetActive((i == 1) == electric);
    // The battery and its stop button belong to the electric fan only.
    if (ProgressBar* bar = batteryBar.Get()) bar->gameObject()->SetActive(electric);
    if (eng::Button* button = stopButton.Get()) button->gameObject()->SetActive(electric);
}

// ---- frame ----

void Fan::Start() {
    // Squared once here for the distance test in BlowItems, so a pickupDist changed after Start
    // has no effect there.
    sqrPickupDist = pickupDist * pickupDist;
    if (eng::Button* button = stopButton.Get(); button && !stopBound) {
        stopBound = true;
        eng::Weak<Fan> self(this);
        subscriptions += button->onClick.Subscribe([self] {
            if (Fan* fan = self.Get()) fan->StopFan();
        });
    }
    // The mode has to be set before the running check below, which reads electricFanMode.
    SetFanMode(PerkManager::TryGetActivePerk(PerkType::ElectricFan));
    // A fan the run left running comes back running, without its start sound.
    const bool running = electricFanMode && ChargeLeft() > 0 && !IsPaused();
    SetAnimatorSpeed(running ? animationSpeed : 0);
    // Taking the current speed as the previous one keeps the first ElectricStep from seeing a
    // change and playing a sound.
    previousAnimatorSpeed = AnimatorSpeed();
    if (ProgressBar* bar = batteryBar.Get()) {
        bar->Current = BatteryCapacity() > 0 ? ChargeLeft() / BatteryCapacity() : 0;
        bar->UpdateBar();
    }
}

void Fan::Update() {
    if (electricFanMode) {
        ElectricStep();
        return;
    }
    // The hand fan needs the hand: nothing under a full-screen panel.
    if (Player::PanelOverlayActive()) {
        SetAnimatorSpeed(0);
        return;
    }
    if (PlayerInputHelper::IsMousePressed() && IsMouseOverlapping()) {
        SetAnimatorSpeed(animationSpeed);
        BlowItems();
    } else {
        SetAnimatorSpeed(0);
    }
}

// A click refills the battery whatever was left in it and lifts the pause, then falls through, so
// draining and blowing begin in the same frame. While paused, the charge is left untouched.
void Fan::ElectricStep() {
    if (PlayerInputHelper::WasTablePressedThisFrame() && IsMouseOverlapping()) {
        SetChargeLeft(BatteryCapacity());
        if (SaveData* save = SaveData::CurrentOrNull()) save->layerOne.fanPaused = false;
        SetAnimatorSpeed(animationSpeed);
    }
    if (!IsPaused()) {
        const float charge = std::max(0.0f, ChargeLeft() - eng::Time::deltaTime());
        SetChargeLeft(charge);
        if (ProgressBar* bar = batteryBar.Get())
            bar->Current = BatteryCapacity() > 0 ? charge / BatteryCapacity() : 0;
        if (charge > 0)
            BlowItems();
        else
            SetAnimatorSpeed(0);
    }
    // Compared after the click and drain steps, so a click, an empty battery and the stop button
    // all reach the sounds through this one check. Clicking a fan that already runs refills it
    // silently, as the speed was above 0 before.
    const float speed = AnimatorSpeed();
    if (speed > 0 && previousAnimatorSpeed == 0)
        AudioManager::Play("fanStart");
    else if (speed == 0 && previousAnimatorSpeed > 0)
        AudioManager::Play("fanStop");
    previousAnimatorSpeed = speed;
}

// ---- blowing ----

bool Fan::CanBlow(const TableItem* item) const {
    return CanBlow(item, PerkManager::TryGetActivePerk(PerkType::Dishwasher), StickyMat::Current());
}

// The null test comes first because BlowItems passes in whatever its weak handles return,
// including null for items that are gone. The perk and the mat are parameters so that a loop over
// the table need not look them up per item; a null mat holds nothing back.
bool Fan::CanBlow(const TableItem* item, bool dishwasherActive, const StickyMat* mat) {
    if (!item || item->IsMarkedForDestroy() || !item->gameObject()->activeInHierarchy()) return false;
    if (!item->col.enabled || item->AutoScratched) return false;
    const std::string& id = item->Id();
    if (id == "Loan") return false;
    if (id == "Day Job" && !dishwasherActive) return false;
    if (Ticket::IsSuperJackpotTicket(id) || ProgressionManager::IsCustomTableItem(id)) return false;
    const eng::Vec3 p = item->transform().position();
    return !(mat && mat->ContainsTicket(p.x, p.y));
}

void Fan::BlowItems() {
    Player* player = Player::Current();
    ScratchBot* bot = Bot();
    if (!player || !bot) return;
    // Read once for the whole table.
    const bool dishwasherActive = PerkManager::TryGetActivePerk(PerkType::Dishwasher);
    const StickyMat* mat = StickyMat::Current();
    // A hidden bot still serves as the target: items drift up to its intake and wait there without
    // being offered.
    const bool botShown = bot->gameObject()->activeInHierarchy();
    const eng::Vec2 target = bot->IntakePosition();
    // The step depends on time alone, not on distance: at speed 2 and a 0.02 s frame each item
    // moves 0.04 units.
    const float step = FanBlowSpeed() * eng::Time::deltaTime();
    // A copy: the bot may take items (and the table may change) while we go through them.
    blowBuffer.assign(player->TableItems().begin(), player->TableItems().end());
    for (const auto& weak : blowBuffer) {
        TableItem* item = weak.Get();
        if (!CanBlow(item, dishwasherActive, mat)) continue;
        const eng::Vec3 p = item->transform().position();
        const eng::Vec2 toTarget{target.x - p.x, target.y - p.y};
        // Comparing squares spares the root for items already at the intake. An offset of (3, 4)
        // gives 25, well above the default limit of 1, so that item is moved.
        const float sqrDistance = toTarget.x * toTarget.x + toTarget.y * toTarget.y;
        if (sqrDistance < sqrPickupDist) {
            // At the intake: offered every frame until the bot has room.
            if (botShown) bot->TryAddTicket(item);
            continue;
        }
        const float distance = std::sqrt(sqrDistance);
        // Dividing by the length keeps the speed equal in all directions: (3, 4) / 5 is (0.6,
        // 0.8), so a 0.04 step moves the item by (0.024, 0.032). An item right on the target gets
        // a zero direction instead of a division by zero, which can only come up when the pickup
        // distance is tiny or 0.
        const eng::Vec2 direction = distance <= 0.00001f ? eng::Vec2{} : toTarget / distance;
        item->transform().SetPosition({p.x + direction.x * step, p.y + direction.y * step, 0});
    }
    blowBuffer.clear();
}
