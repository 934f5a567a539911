#pragma once
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/SceneSingleton.h"
#include "engine/tween/Sequence.h"
#include "Table Objects/TableClickBox.h"

class ProgressBar;

// The egg timer. Each click winds it up by a little; while it has charge left it speeds up the
// scratch bot, the cat, the subscription bot and the spells. The charge drains on game time while
// the timer is on the table and lives in the run's save; when it runs out the timer rings.
class EggTimer : public eng::SceneSingleton<EggTimer> {
public:
    float startingBatteryCapacity = 30;
    float startingBatteryChargePerClick = 1.5f;
    float multiplier = 2;
    // The click area: an axis-aligned box around the timer's position, in its local units.
    TableClickBox boxCollider2D{.enabled = false};
    eng::Weak<ProgressBar> batteryBar;
    float BatteryCapacityMult = 1;  // "Timer Capacity"
    float BatteryChargeMult = 1;    // "Timer Charge"
    float MultMultiplier = 1;       // "Warp Speed"
    float ringDuration = 2;
    float ringStartDelay = 1;
    float liftHeight = 0.5f;
    float liftUpTime = 0.2f;
    float fallDownTime = 0.25f;
    float shakeAngle = 15;
    float shakeDuration = 0.1f;
    // What lifts and shakes when the timer rings: the egg without its bar. The timer's own object
    // when not set.
    eng::Weak<eng::GameObject> body;

    float BatteryCapacity() const { return startingBatteryCapacity * BatteryCapacityMult; }
    float BatteryChargePerClick() const { return startingBatteryChargePerClick * BatteryChargeMult; }
    // Seconds of charge, kept in the run layer of the save; 0 without a save.
    static float ChargeLeft();
    static void SetChargeLeft(float seconds);
    // The speed factor the other gadgets work at: at least 1 while the timer is on the table and
    // charged, 1 otherwise (also without a timer).
    static float Multiplier();

    // Whether a world point lies in the click area (switched on for this test only).
    bool IsMouseOverlapping(eng::Vec2 world);
    void PlayRingAnimation();

    void Start() override;
    void Update() override;

private:
    eng::Transform& BodyTransform();
    void StopRing();

    float previousChargeLeft = 0;
    eng::Vec3 startPos{};
    eng::Sequence ringSequence;
};
