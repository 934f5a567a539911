#pragma once
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/SceneSingleton.h"
#include "Table Objects/TableClickBox.h"

namespace eng {
class Animator;
class Button;
}  // namespace eng
class ProgressBar;
class ScratchBot;
class StickyMat;
class TableItem;

// The fan blows loose tickets across the table into the scratch bot's intake. The hand fan blows
// while the pointer is held on it; with the ElectricFan perk a click charges it fully and it runs on
// its own until the battery is empty or its stop button is pressed. The electric charge and the
// stop state live in the run's save.
class Fan : public eng::SceneSingleton<Fan> {
public:
    // The bot whose intake is the target; the scene's bot when not set.
    eng::Weak<ScratchBot> autoScratcher;
    // The pointer area: an axis-aligned box around the fan's position, in its local units.
    TableClickBox boxCollider2D{.enabled = false};
    float blowSpeed = 2;
    float pickupDist = 1;
    // Element 0 the hand fan, element 1 the electric fan.
    std::vector<eng::Weak<eng::Animator>> animators;
    float animationSpeed = 1.5f;
    eng::Weak<ProgressBar> batteryBar;
    eng::Weak<eng::Button> stopButton;
    float startingBatteryCapacity = 30;
    float BatteryCapacityMult = 1;  // "Fan Battery"
    float SpeedMult = 1;            // "Fan Speed"

    float BatteryCapacity() const { return startingBatteryCapacity * BatteryCapacityMult; }
    float FanBlowSpeed() const { return blowSpeed * SpeedMult; }
    // The electric charge in seconds and the stop state, kept in the run layer of the save.
    static float ChargeLeft();
    static void SetChargeLeft(float seconds);
    static bool IsPaused();
    float AnimatorSpeed() const;
    void SetAnimatorSpeed(float speed);
    bool IsElectric() const { return electricFanMode; }

    // Whether the fan moves this item (finished, held, taken, custom, super and mat items stay put).
    bool CanBlow(const TableItem* item) const;
    void BlowItems();
    // The stop button: pauses the electric fan, keeping its charge.
    void StopFan();
    void SetFanMode(bool electric);
    // Whether the pointer is on the fan (never while it is over the interface).
    bool IsMouseOverlapping();

    void Start() override;
    void Update() override;

private:
    void ElectricStep();
    static bool CanBlow(const TableItem* item, bool dishwasherActive, const StickyMat* mat);
    ScratchBot* Bot() const;

    float sqrPickupDist = 1;
    bool electricFanMode = false;
    float previousAnimatorSpeed = 0;
    // The table's items as the blowing frame started; kept so no frame allocates.
    std::vector<eng::Weak<TableItem>> blowBuffer;
    eng::SubscriptionBag subscriptions;
    bool stopBound = false;
};
