/*
 * Keeps a charge in the save that clicks raise and time drains, and turns it into the speed factor
 * other gadgets read through Multiplier. Update reads the charge, applies click and drain, writes
 * it back, then compares it with the previous frame's value to pick the wind-up sound or the ring.
 * Start has to come first, because it records that previous value and the rest position the ring
 * moves from and returns to.
 */
#include "Table Objects/Egg Timer/EggTimer.h"

#include <algorithm>
#include <cmath>

#include "General/AudioManager.h"
#include "Player/Player.h"
#include "Player/PlayerInputHelper.h"
#include "Save System/SaveData.h"
#include "UI/ProgressBar.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/EventSystem.h"

namespace {
// Shared with the phone's ring: a kill of this id stops both.
constexpr const char* SHAKE_ID = "shake";

}  // namespace

float EggTimer::ChargeLeft() {
    SaveData* save = SaveData::CurrentOrNull();
    return save ? save->layerOne.eggTimerChargeLeft : 0.0f;
}

void EggTimer::SetChargeLeft(float seconds) {
    if (SaveData* save = SaveData::CurrentOrNull()) save->layerOne.eggTimerChargeLeft = seconds;
}

// The factor never slows anything down: 2 * 1.5 gives 3, while 2 * 0.4 = 0.8 is raised to 1.
float EggTimer::Multiplier() {
    EggTimer* timer = Current();
    if (!timer || !timer->gameObject()->activeInHierarchy() || !(ChargeLeft() > 0)) return 1;
    return std::max(1.0f, timer->multiplier * timer->MultMultiplier);
}

bool EggTimer::IsMouseOverlapping(eng::Vec2 world) {
    return boxCollider2D.Contains(transform(), world);
}

eng::Transform& EggTimer::BodyTransform() {
    eng::GameObject* b = body.Get();
    return b ? b->transform() : transform();
}

void EggTimer::Start() {
    startPos = BodyTransform().localPosition;
    // A charge saved with the run is taken as it stands: no wind-up when the table comes back.
    previousChargeLeft = ChargeLeft();
    if (ProgressBar* bar = batteryBar.Get()) {
        bar->Current = BatteryCapacity() > 0 ? previousChargeLeft / BatteryCapacity() : 0;
        bar->UpdateBar();
    }
}

void EggTimer::Update() {
    float charge = ChargeLeft();
    if (PlayerInputHelper::WasTablePressedThisFrame() && IsMouseOverlapping(Player::MouseWorldPos()))
        charge = std::min(charge + BatteryChargePerClick(), BatteryCapacity());
    // Stopping at exactly 0 matters, because the checks below compare with == 0. The drain follows
    // the click, so 29.5 + 1.5 is first capped at 30 and then loses this frame's time.
    charge = std::max(0.0f, charge - eng::Time::deltaTime());
    SetChargeLeft(charge);

    if (charge > 0 && previousChargeLeft == 0) {
        AudioManager::Play("eggTimerWindUp");
    } else if (charge == 0 && previousChargeLeft > 0) {
        AudioManager::Play("eggTimerRinging");
        PlayRingAnimation();
    }
    previousChargeLeft = charge;
    if (ProgressBar* bar = batteryBar.Get())
        bar->Current = BatteryCapacity() > 0 ? charge / BatteryCapacity() : 0;
}

// The rocking tween is started inside a callback and is not a step of the sequence, so killing the
// sequence alone would leave it running. Position and angle are then put back by hand.
void EggTimer::StopRing() {
    ringSequence.Kill();
    eng::Transform& t = BodyTransform();
    eng::Tweens::Kill(&t);
    t.localPosition = startPos;
    t.localRotation = 0;
}

void EggTimer::PlayRingAnimation() {
    // A new ring starts from rest, whatever the last one was doing.
    StopRing();
    eng::Transform& t = BodyTransform();
    eng::Weak<EggTimer> self(this);
    ringSequence = eng::Tweens::Sequence();
    ringSequence.AppendCallback([self] {
        EggTimer* timer = self.Get();
        if (!timer) return;
        eng::Transform& body = timer->BodyTransform();
        // Starting at one extreme makes the yoyo swing evenly about upright, from -15 to 15
        // degrees and back.
        body.localRotation = -timer->shakeAngle;
        eng::Tweens::RotateZ(body, timer->shakeAngle, timer->shakeDuration)
            .SetEase(eng::Ease::InOutSine)
            .SetLoops(-1, eng::LoopType::Yoyo)
            .SetId(SHAKE_ID);
    });
    ringSequence.Append(
        eng::Tweens::LocalMoveY(t, startPos.y + liftHeight, liftUpTime).SetEase(eng::Ease::OutQuad));
    // With the default times the egg waits 1 s, rises for 0.2 s, hangs for 2 s and drops for 0.25
    // s, rocking from the rise to the landing.
    ringSequence.AppendInterval(ringDuration);
    ringSequence.Append(eng::Tweens::LocalMoveY(t, startPos.y, fallDownTime).SetEase(eng::Ease::InQuad));
    ringSequence.AppendCallback([self] {
        // The rocking loops without end, so it has to be killed here; the angle is then reset
        // because the kill can come in mid-swing.
        eng::Tweens::KillById(SHAKE_ID);
        if (EggTimer* timer = self.Get()) timer->BodyTransform().localRotation = 0;
    });
    ringSequence.SetDelay(ringStartDelay);
    ringSequence.SetLink(this);
}
