#pragma once
#include <functional>
#include <string_view>

#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tween.h"

namespace eng {

// Makes tweens. Each one starts running at once (its first step is this frame's tween phase), reads
// its start value when its delay has passed, and names its clock with SetUpdate (scaled by
// default). Transform tweens target the transform and die with its object.
//
//   Tweens::Scale(panel->transform(), 1.0f, 0.4f).SetEase(Ease::OutBack);
//   Tweens::Kill(&panel->transform());
class Tweens {
public:
    // Generic getter/setter tweens: the owners of other properties (volumes, sprite colours) wrap
    // these and call SetTarget so the tween dies with their object.
    static Tween To(std::function<float()> get, std::function<void(float)> set, float end, float duration);
    static Tween To(std::function<Vec2()> get, std::function<void(Vec2)> set, Vec2 end, float duration);
    static Tween To(std::function<Vec3()> get, std::function<void(Vec3)> set, Vec3 end, float duration);
    static Tween To(std::function<Color()> get, std::function<void(Color)> set, Color end, float duration);
    // A float from a fixed start (no getter).
    static Tween FromTo(float from, float to, float duration, std::function<void(float)> set);
    // Alpha of a colour property.
    static Tween Fade(std::function<Color()> get, std::function<void(Color)> set, float alpha,
                      float duration);
    static Tween Volume(std::function<float()> get, std::function<void(float)> set, float end,
                        float duration) {
        return To(std::move(get), std::move(set), end, duration);
    }

    // Transforms (world or local position in world units; keeps z).
    static Tween Move(Transform& t, Vec2 world, float duration);
    static Tween MoveX(Transform& t, float worldX, float duration);
    static Tween MoveY(Transform& t, float worldY, float duration);
    static Tween LocalMove(Transform& t, Vec2 local, float duration);
    static Tween LocalMoveX(Transform& t, float x, float duration);
    static Tween LocalMoveY(Transform& t, float y, float duration);
    static Tween Scale(Transform& t, Vec2 scale, float duration);
    static Tween Scale(Transform& t, float scale, float duration) {
        return Scale(t, Vec2{scale, scale}, duration);
    }
    // Local z rotation in degrees, taken literally (720 spins twice).
    static Tween RotateZ(Transform& t, float degrees, float duration);

    // Punches swing around the start value and end exactly on it. `vibrato` is swings per second,
    // `elasticity` (0..1) how far they go past the start on the way back.
    static Tween PunchScale(Transform& t, Vec2 punch, float duration, int vibrato = 10, float elasticity = 1);
    static Tween PunchPosition(Transform& t, Vec2 punch, float duration, int vibrato = 10,
                               float elasticity = 1);
    static Tween PunchRotation(Transform& t, float degrees, float duration, int vibrato = 10,
                               float elasticity = 1);
    // Shakes jump about the start value with a fading strength and end exactly on it. `randomness`
    // in degrees (0..180) is how far each jump may turn from the opposite of the last one.
    static Tween ShakePosition(Transform& t, float duration, Vec2 strength, int vibrato = 10,
                               float randomness = 90);
    static Tween ShakeRotation(Transform& t, float duration, float degrees, int vibrato = 10);
    static Tween ShakeScale(Transform& t, float duration, Vec2 strength, int vibrato = 10);

    // The punch and shake offsets for a progress in [0, 1] (0 at both ends).
    static float PunchOffset(float t, int swings, float elasticity);

    // Calls `action` after `seconds`.
    static Tween DelayedCall(float seconds, std::function<void()> action, TimeBase base = TimeBase::Scaled);
    static eng::Sequence Sequence();

    // Killing by target matches the address given to the factory (&transform, the image, ...).
    static int Kill(const void* target, bool complete = false);
    static int Complete(const void* target) { return Kill(target, true); }
    // Ids are shared text tags ("shake"): one call stops every tween tagged so, on any object.
    static int KillById(std::string_view id, bool complete = false);
    static void KillAll(bool complete = false);
    static bool IsTweening(const void* target);
    static bool IsTweeningId(std::string_view id);
    static int ActiveCount();
};

}  // namespace eng
