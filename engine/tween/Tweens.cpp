/*
 * Builds the ready-made tweens. Each factory makes a TweenState, registers it with TweenManager
 * and fills in two functions: capture, which reads the start value on the first step after the
 * delay, and apply, which writes the value for an eased progress. MakeTo interpolates towards a
 * fixed end, while MakeOffset and MakeShake add a fading offset to the captured start and then put
 * that start back. Transform tweens hold a raw pointer, so they are tied to the game object's
 * life. The remaining calls forward to TweenManager.
 */
#include "engine/tween/Tweens.h"

#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/tween/TweenManager.h"

namespace eng {

namespace {

// Not clamped: an ease that overshoots carries the value past b, so Mix(0, 10, 1.1) gives 11.
float Mix(float a, float b, float e) {
    return a + (b - a) * e;
}
Vec2 Mix(Vec2 a, Vec2 b, float e) {
    return {Mix(a.x, b.x, e), Mix(a.y, b.y, e)};
}
Vec3 Mix(Vec3 a, Vec3 b, float e) {
    return {Mix(a.x, b.x, e), Mix(a.y, b.y, e), Mix(a.z, b.z, e)};
}
Color Mix(Color a, Color b, float e) {
    return {Mix(a.r, b.r, e), Mix(a.g, b.g, e), Mix(a.b, b.b, e), Mix(a.a, b.a, e)};
}

// Registering at once means the tween runs even if the caller drops the handle. Setters chained
// onto the factory call still take effect, because the state is first stepped in a later Update. A
// negative or non-finite duration becomes 0, which ends the tween on its first step past the
// delay.
std::shared_ptr<TweenState> NewState(float duration) {
    auto s = std::make_shared<TweenState>();
    s->duration = std::max(0.0f, std::isfinite(duration) ? duration : 0.0f);
    TweenManager::Get().Register(s);
    return s;
}

template <class T>
Tween MakeTo(std::function<T()> get, std::function<void(T)> set, T end, float duration) {
    auto s = NewState(duration);
    struct Range {
        T from{}, to{};
    };
    // Shared by both lambdas: capture fills in from, and apply reads it on later steps.
    auto r = std::make_shared<Range>();
    r->to = end;
    s->capture = [get = std::move(get), r] {
        // Without a getter the start stays at the default value of T.
        if (get) r->from = get();
    };
    // The ends are written exactly, so a finished tween sits on its target value.
    s->apply = [set = std::move(set), r](float e) {
        if (!set) return;
        set(e == 1.0f ? r->to : e == 0.0f ? r->from : Mix(r->from, r->to, e));
    };
    return Tween(s);
}

// The kill key is the Transform's address, so Tweens::Kill needs that address and not the game
// object's. The life comes from the game object, and TweenManager checks it before calling capture
// or apply, which keeps their raw Transform pointer from being used after the object is gone.
Tween OnTransform(Tween tw, Transform& t) {
    tw.SetTarget(&t, t.gameObject());
    return tw;
}

// Punches and shakes ignore the ease: their own shape is the motion.
template <class T>
Tween MakeOffset(Transform& t, float duration, std::function<T(Transform&)> get,
                 std::function<void(Transform&, T)> set, std::function<T(float)> offset) {
    auto s = NewState(duration);
    // The default OutQuad would bend the timing of the swings.
    s->ease = Ease::Linear;
    auto start = std::make_shared<T>();
    Transform* tp = &t;
    // The resting value is read when the motion begins, not when the tween is made, so a delayed
    // punch respects moves made in between.
    s->capture = [tp, start, get] { *start = get(*tp); };
    s->apply = [tp, start, set, offset](float e) {
        // Both ends write the captured value itself, so no rounding error or leftover offset stays
        // behind.
        if (e >= 1.0f || e <= 0.0f)
            set(*tp, *start);
        else
            set(*tp, *start + offset(e));
    };
    return OnTransform(Tween(s), t);
}

// Turns a rate per second into a count for the whole motion: vibrato 10 over 0.5 s gives 5. Very
// short motions still get one, which also keeps ShakePoints from dividing by zero.
int Swings(float duration, int vibrato) {
    return std::max(1, static_cast<int>(std::lround(static_cast<float>(std::max(vibrato, 1)) * duration)));
}

}  // namespace

Tween Tweens::To(std::function<float()> get, std::function<void(float)> set, float end, float duration) {
    return MakeTo<float>(std::move(get), std::move(set), end, duration);
}
Tween Tweens::To(std::function<Vec2()> get, std::function<void(Vec2)> set, Vec2 end, float duration) {
    return MakeTo<Vec2>(std::move(get), std::move(set), end, duration);
}
Tween Tweens::To(std::function<Vec3()> get, std::function<void(Vec3)> set, Vec3 end, float duration) {
    return MakeTo<Vec3>(std::move(get), std::move(set), end, duration);
}
Tween Tweens::To(std::function<Color()> get, std::function<void(Color)> set, Color end, float duration) {
    return MakeTo<Color>(std::move(get), std::move(set), end, duration);
}

// The getter returns a constant, so the start does not depend on the current state. Like the To
// overloads, this sets no target: use SetTarget or SetLink when the setter reaches into an object
// that may die.
Tween Tweens::FromTo(float from, float to, float duration, std::function<void(float)> set) {
    return MakeTo<float>([from] { return from; }, std::move(set), to, duration);
}

Tween Tweens::Fade(std::function<Color()> get, std::function<void(Color)> set, float alpha, float duration) {
    auto getAlpha = [get] { return get ? get().a : 0.0f; };
    auto setAlpha = [get, set](float a) {
        // The colour is read afresh on each step and only its alpha replaced, so red, green and
        // blue can change meanwhile without being overwritten.
        if (get && set) set(get().WithAlpha(a));
    };
    return MakeTo<float>(getAlpha, setAlpha, alpha, duration);
}

Tween Tweens::Move(Transform& t, Vec2 world, float duration) {
    Transform* p = &t;
    return OnTransform(
        MakeTo<Vec2>([p] { return p->position().xy(); }, [p](Vec2 v) { p->SetPosition(v); }, world, duration),
        t);
}

Tween Tweens::MoveX(Transform& t, float x, float duration) {
    Transform* p = &t;
    return OnTransform(MakeTo<float>([p] { return p->position().x; },
                                     [p](float v) {
                                         // The current y is read on each step, so MoveX and MoveY
                                         // can run on the same transform together.
                                         p->SetPosition(Vec2{v, p->position().y});
                                     },
                                     x, duration),
                       t);
}

Tween Tweens::MoveY(Transform& t, float y, float duration) {
    Transform* p = &t;
    return OnTransform(MakeTo<float>([p] { return p->position().y; },
                                     [p](float v) {
                                         p->SetPosition(Vec2{p->position().x, v});
                                     },
                                     y, duration),
                       t);
}

Tween Tweens::LocalMove(Transform& t, Vec2 local, float duration) {
    Transform* p = &t;
    return OnTransform(MakeTo<Vec2>([p] { return p->localPosition.xy(); },
                                    [p](Vec2 v) {
                                        // Only x and y are written, which leaves the local z as it
                                        // was.
                                        p->localPosition.x = v.x;
                                        p->localPosition.y = v.y;
                                    },
                                    local, duration),
                       t);
}

Tween Tweens::LocalMoveX(Transform& t, float x, float duration) {
    Transform* p = &t;
    return OnTransform(MakeTo<float>([p] { return p->localPosition.x; },
                                     [p](float v) { p->localPosition.x = v; }, x, duration),
                       t);
}

Tween Tweens::LocalMoveY(Transform& t, float y, float duration) {
    Transform* p = &t;
    return OnTransform(MakeTo<float>([p] { return p->localPosition.y; },
                                     [p](float v) { p->localPosition.y = v; }, y, duration),
                       t);
}

Tween Tweens::Scale(Transform& t, Vec2 scale, float duration) {
    Transform* p = &t;
    return OnTransform(
        MakeTo<Vec2>([p] { return p->localScale; }, [p](Vec2 v) { p->localScale = v; }, scale, duration), t);
}

// Interpolates the plain number and does not look for the shortest way round: from 350 to 10 it
// turns back through 340 degrees.
Tween Tweens::RotateZ(Transform& t, float degrees, float duration) {
    Transform* p = &t;
    return OnTransform(MakeTo<float>([p] { return p->localRotation; }, [p](float v) { p->localRotation = v; },
                                     degrees, duration),
                       t);
}

// Gives the punch's strength at progress t, as a factor for the full punch. It is 0 at both ends.
// With 2 swings and elasticity 0.5, t = 0.25 gives 1 * 0.75 = 0.75, and t = 0.75 gives -1 * 0.5 *
// 0.25 = -0.125.
float Tweens::PunchOffset(float t, int swings, float elasticity) {
    if (t <= 0 || t >= 1) return 0;
    // Half-waves that fade out linearly; the backswings are scaled by the elasticity.
    float w = std::sin(t * math::PI * static_cast<float>(swings));
    // Elasticity 0 removes the backswing altogether, and 1 keeps it as strong as the forward
    // swing.
    if (w < 0) w *= std::clamp(elasticity, 0.0f, 1.0f);
    return w * (1 - t);
}

Tween Tweens::PunchScale(Transform& t, Vec2 punch, float duration, int vibrato, float elasticity) {
    // Counted from the duration given here, before the tween is made, and captured by value for
    // the offset function.
    int n = Swings(duration, vibrato);
    return MakeOffset<Vec2>(
        t, duration, [](Transform& tr) { return tr.localScale; },
        [](Transform& tr, Vec2 v) { tr.localScale = v; },
        [punch, n, elasticity](float e) { return punch * PunchOffset(e, n, elasticity); });
}

Tween Tweens::PunchPosition(Transform& t, Vec2 punch, float duration, int vibrato, float elasticity) {
    int n = Swings(duration, vibrato);
    return MakeOffset<Vec2>(
        t, duration, [](Transform& tr) { return tr.localPosition.xy(); },
        [](Transform& tr, Vec2 v) {
            tr.localPosition.x = v.x;
            tr.localPosition.y = v.y;
        },
        [punch, n, elasticity](float e) { return punch * PunchOffset(e, n, elasticity); });
}

Tween Tweens::PunchRotation(Transform& t, float degrees, float duration, int vibrato, float elasticity) {
    int n = Swings(duration, vibrato);
    return MakeOffset<float>(
        t, duration, [](Transform& tr) { return tr.localRotation; },
        [](Transform& tr, float v) { tr.localRotation = v; },
        [degrees, n, elasticity](float e) { return degrees * PunchOffset(e, n, elasticity); });
}

namespace {
// Jump points of a shake: fading, each turned away from the last. Drawn from the game's seeded
// random generator when the shake starts.
std::shared_ptr<std::vector<Vec2>> ShakePoints(int n, Vec2 strength, float randomness) {
    auto pts = std::make_shared<std::vector<Vec2>>();
    // One extra slot for the closing zero point.
    pts->reserve(n + 1);
    float angle = Random::Range(0.0f, 360.0f);
    for (int i = 0; i < n; ++i) {
        // With n = 4 the points keep 1, 0.75, 0.5 and 0.25 of the strength.
        float fade = 1.0f - static_cast<float>(i) / static_cast<float>(n);
        float rad = angle * math::DEG2RAD;
        // Strength scales each axis separately, so the points lie on shrinking ellipses, and a
        // zero on one axis keeps the shake on the other.
        pts->push_back({std::cos(rad) * strength.x * fade, std::sin(rad) * strength.y * fade});
        // Half a turn plus a random part throws the next point to roughly the opposite side: from
        // 40 degrees with +20 drawn it goes to 240. With randomness 0 the shake runs along one
        // line.
        angle += 180.0f + Random::Range(-randomness, randomness);
    }
    // Ending on zero brings the offset smoothly back to the resting value.
    pts->push_back({0, 0});
    return pts;
}

// Treats the points as evenly spaced over e from 0 to 1 and blends the two neighbours. With 5
// points, e = 0.6 gives f = 2.4, which is 40% of the way from point 2 to point 3.
Vec2 SamplePoints(const std::vector<Vec2>& pts, float e) {
    if (pts.size() < 2) return {};
    float f = e * static_cast<float>(pts.size() - 1);
    // At e = 1 the index would be the last point, which has no successor, so it is held one lower
    // and the blend factor becomes 1.
    size_t i = std::min(static_cast<size_t>(f), pts.size() - 2);
    return Vec2::Lerp(pts[i], pts[i + 1], f - static_cast<float>(i));
}

template <class T>
Tween MakeShake(Transform& t, float duration, int n, Vec2 strength, float randomness,
                std::function<T(Transform&)> get, std::function<void(Transform&, T)> set,
                std::function<T(Vec2)> pick) {
    auto s = std::make_shared<TweenState>();
    s->duration = std::max(0.0f, duration);
    s->ease = Ease::Linear;
    TweenManager::Get().Register(s);
    auto start = std::make_shared<T>();
    // A pointer to a pointer, because the points do not exist until capture runs. Both lambdas
    // share the outer one, which stays empty until then.
    auto pts = std::make_shared<std::shared_ptr<std::vector<Vec2>>>();
    Transform* tp = &t;
    s->capture = [tp, start, get, pts, n, strength, randomness] {
        *start = get(*tp);
        *pts = ShakePoints(n, strength, randomness);
    };
    s->apply = [tp, start, set, pts, pick](float e) {
        // The first point has full strength, so the shake jumps straight out to it after the start
        // instead of building up.
        if (e >= 1.0f || e <= 0.0f || !*pts)
            set(*tp, *start);
        else
            set(*tp, *start + pick(SamplePoints(**pts, e)));
    };
    Tween tw(s);
    tw.SetTarget(&t, t.gameObject());
    return tw;
}
}  // namespace

Tween Tweens::ShakePosition(Transform& t, float duration, Vec2 strength, int vibrato, float randomness) {
    // Randomness is held to 0 to 180 degrees, where 180 already allows any direction for the next
    // point.
    return MakeShake<Vec2>(
        t, duration, Swings(duration, vibrato), strength, std::clamp(randomness, 0.0f, 180.0f),
        [](Transform& tr) { return tr.localPosition.xy(); },
        [](Transform& tr, Vec2 v) {
            tr.localPosition.x = v.x;
            tr.localPosition.y = v.y;
        },
        [](Vec2 o) { return o; });
}

Tween Tweens::ShakeRotation(Transform& t, float duration, float degrees, int vibrato) {
    // Only the x of each point is used, so the rotation offset stays within the given degrees, and
    // how close it gets depends on the angle drawn.
    return MakeShake<float>(
        t, duration, Swings(duration, vibrato), Vec2{degrees, degrees}, 30.0f,
        [](Transform& tr) { return tr.localRotation; }, [](Transform& tr, float v) { tr.localRotation = v; },
        [](Vec2 o) { return o.x; });
}

Tween Tweens::ShakeScale(Transform& t, float duration, Vec2 strength, int vibrato) {
    return MakeShake<Vec2>(
        t, duration, Swings(duration, vibrato), strength, 90.0f, [](Transform& tr) { return tr.localScale; },
        [](Transform& tr, Vec2 v) { tr.localScale = v; }, [](Vec2 o) { return o; });
}

// An empty tween whose delay is the wait. With no duration it ends on the first step that reaches
// the delay, and the action runs as its OnComplete. A plain Kill before then drops the action,
// while Kill with complete runs it right away.
Tween Tweens::DelayedCall(float seconds, std::function<void()> action, TimeBase base) {
    auto s = NewState(0);
    s->delay = std::max(0.0f, seconds);
    s->timeBase = base;
    s->onComplete = std::move(action);
    return Tween(s);
}

// The sequence starts with no length and grows as tweens are added. It is registered at once, and
// an empty one finishes on its first Update, so fill it before the next tween phase. The return
// type is qualified because inside Tweens the name Sequence means this function.
eng::Sequence Tweens::Sequence() {
    auto s = NewState(0);
    s->isSequence = true;
    s->ease = Ease::Linear;
    return eng::Sequence(s);
}

int Tweens::Kill(const void* target, bool complete) {
    // The count covers top-level tweens: a sequence with several matching children counts as one.
    return TweenManager::Get().Kill(target, complete);
}
int Tweens::KillById(std::string_view id, bool complete) {
    return TweenManager::Get().KillById(id, complete);
}
void Tweens::KillAll(bool complete) {
    TweenManager::Get().KillAll(complete);
}
bool Tweens::IsTweening(const void* target) {
    return TweenManager::Get().IsTweening(target);
}
bool Tweens::IsTweeningId(std::string_view id) {
    return TweenManager::Get().IsTweeningId(id);
}
int Tweens::ActiveCount() {
    return TweenManager::Get().ActiveCount();
}

}  // namespace eng
