#pragma once
#include <cstdint>

#include "engine/core/Math.h"

namespace eng {

class GameObject;

// Position, z rotation (degrees, counter-clockwise) and scale of a scene object, relative to its
// parent. World values are composed on demand and kept: the world placement is worked out again
// only when the local values it was made from, or the parent's placement, are no longer the same.
class Transform {
public:
    explicit Transform(GameObject* owner) : owner_(owner) {}

    GameObject* gameObject() const { return owner_; }
    Transform* parent() const;
    int childCount() const;
    Transform* GetChild(int index) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    void SetAsFirstSibling();

    // Local values.
    Vec3 localPosition{};
    float localRotation = 0;  // degrees
    Vec2 localScale{1, 1};

    // World values.
    Vec3 position() const;
    void SetPosition(Vec3 world);
    void SetPosition(Vec2 world) { SetPosition(Vec3{world, position().z}); }
    float rotation() const;
    void SetRotation(float worldDegrees);
    Vec2 lossyScale() const;

    Vec2 TransformPoint(Vec2 local) const;
    Vec2 InverseTransformPoint(Vec2 world) const;
    // Maps a local vector (no translation).
    Vec2 TransformVector(Vec2 local) const;
    // The world position of the local origin and the world images of the local x and y unit
    // vectors, from one walk up the parents (what TransformPoint({0, 0}) and TransformVector of
    // each axis give).
    void WorldAxes(Vec2& origin, Vec2& axisX, Vec2& axisY) const;
    // The cosine and sine of localRotation (kept while the rotation stays the same).
    void LocalCosSin(float& cosine, float& sine) const;

    // The world placement as a 2D affine map [a c tx; b d ty].
    struct Matrix {
        float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    };
    const Matrix& WorldMatrix() const;

private:
    GameObject* owner_;
    // The kept world placement and what it was made from: the local values, the parent and the
    // parent's placement (by the number each placement gets when worked out; 0: never).
    struct Kept {
        Matrix world;
        float x = 0, y = 0, rotation = 0, sx = 1, sy = 1;
        const Transform* parent = nullptr;
        uint64_t parentStamp = 0, stamp = 0;
    };
    mutable Kept kept_;
    mutable float trigFor_ = 0, cos_ = 1, sin_ = 0;
};

}  // namespace eng
