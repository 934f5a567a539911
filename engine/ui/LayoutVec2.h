#pragma once
#include <cstdint>

#include "engine/core/Math.h"

namespace eng {

// A Vec2 that the layout pass reads: a RectTransform's anchors, pivot, size and position. It reads,
// converts and computes like a Vec2; a write that changes its value is counted, so the layout pass
// can tell that nothing it reads has moved since it last ran and leave the rectangles as they are.
// The UI lives on the main thread, as does the count.
class LayoutVec2 {
public:
    // Changes to any layout value so far.
    static uint64_t Changes() { return changes_; }

    // One coordinate: a float that counts its changes.
    class Axis {
    public:
        constexpr Axis(float v = 0) : v_(v) {}  // NOLINT: converts from float like the field it replaces
        Axis(const Axis&) = default;
        Axis& operator=(const Axis& o) { return Set(o.v_); }
        Axis& operator=(float v) { return Set(v); }
        Axis& operator+=(float d) { return Set(v_ + d); }
        Axis& operator-=(float d) { return Set(v_ - d); }
        Axis& operator*=(float s) { return Set(v_ * s); }
        Axis& operator/=(float s) { return Set(v_ / s); }
        constexpr operator float() const { return v_; }  // NOLINT

    private:
        Axis& Set(float v) {
            // A NaN never compares equal: counted every time, which only costs a layout run.
            if (!(v == v_)) {
                v_ = v;
                ++changes_;
            }
            return *this;
        }
        float v_;
    };

    Axis x, y;

    constexpr LayoutVec2() : x(0), y(0) {}
    // From a Vec2 only, so that `field = {x, y}` reads as it did for a Vec2 field.
    constexpr LayoutVec2(Vec2 v) : x(v.x), y(v.y) {}  // NOLINT
    LayoutVec2(const LayoutVec2&) = default;
    LayoutVec2& operator=(const LayoutVec2& o) { return *this = Vec2(o); }
    LayoutVec2& operator=(Vec2 v) {
        x = v.x;
        y = v.y;
        return *this;
    }

    constexpr operator Vec2() const { return {x, y}; }  // NOLINT
    constexpr Vec2 Get() const { return {x, y}; }

    LayoutVec2& operator+=(Vec2 o) { return *this = Get() + o; }
    LayoutVec2& operator-=(Vec2 o) { return *this = Get() - o; }
    LayoutVec2& operator*=(float s) { return *this = Get() * s; }
    constexpr Vec2 operator+(Vec2 o) const { return Get() + o; }
    constexpr Vec2 operator-(Vec2 o) const { return Get() - o; }
    constexpr Vec2 operator-() const { return -Get(); }
    constexpr Vec2 operator*(float s) const { return Get() * s; }
    constexpr Vec2 operator*(Vec2 o) const { return Get() * o; }
    constexpr Vec2 operator/(float s) const { return Get() / s; }
    constexpr bool operator==(Vec2 o) const { return Get() == o; }
    constexpr bool operator==(const LayoutVec2& o) const { return Get() == o.Get(); }
    float Length() const { return Get().Length(); }
    float SqrLength() const { return Get().SqrLength(); }
    Vec2 Normalized() const { return Get().Normalized(); }

private:
    inline static uint64_t changes_ = 0;
};

}  // namespace eng
