#pragma once
#include "engine/core/Math.h"

namespace eng {

class GameObject;

// Position, z rotation (degrees, counter-clockwise) and scale of a scene object, relative to its
// parent. World values are composed on demand; hierarchies are shallow.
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
    // The cosine and sine of localRotation.
    void LocalCosSin(float& cosine, float& sine) const;

private:
    GameObject* owner_;
};

}  // namespace eng
