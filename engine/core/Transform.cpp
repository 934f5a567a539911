/*
 * Computes world values from local ones by walking up the parents on each call. Nothing is cached,
 * so writing the public local fields needs no notification. Points and vectors go through a 2D
 * matrix, whereas z, rotation and lossyScale are plain sums or products along the chain. Sibling
 * order is the order of the owning vector, in the parent or, for a root, in the scene.
 */
#include "engine/core/Transform.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace eng {

namespace {
// 2D affine: [a c tx; b d ty]
struct Affine {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    Vec2 Apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    Vec2 ApplyVector(Vec2 p) const { return {a * p.x + c * p.y, b * p.x + d * p.y}; }
    Affine operator*(const Affine& o) const {
        // The right operand applies first, then this one.
        return {a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d, b * o.c + d * o.d, a * o.tx + c * o.ty + tx,
                b * o.tx + d * o.ty + ty};
    }
    Affine Inverse() const {
        float det = a * d - b * c;
        // A matrix flattened by a zero scale has no inverse; the identity comes back, so
        // InverseTransformPoint then returns its input unchanged.
        if (std::fabs(det) < 1e-12f) return {};
        float id = 1.0f / det;
        Affine r{d * id, -b * id, -c * id, a * id, 0, 0};
        // Chosen so the old translation maps to the origin. With scale 2 and tx 10, r.a is 0.5 and
        // r.tx is -5, so world x 14 gives local 2.
        r.tx = -(r.a * tx + r.c * ty);
        r.ty = -(r.b * tx + r.d * ty);
        return r;
    }
};

Affine Local(const Transform& t) {
    float cs, sn;
    t.LocalCosSin(cs, sn);
    // Scales, then rotates, then translates: at 90 degrees with x scale 2, local (1, 0) lands at
    // (0, 2) plus the position.
    return {cs * t.localScale.x, sn * t.localScale.x, -sn * t.localScale.y, cs * t.localScale.y, t.localPosition.x,
            t.localPosition.y};
}

// Composed from the local values up the parents as they stand now: hierarchies are shallow.
Affine World(const Transform& t) {
    Affine m = Local(t);
    // Parents multiply from the left, so the innermost transform is applied first.
    for (Transform* p = t.parent(); p; p = p->parent()) m = Local(*p) * m;
    return m;
}
}  // namespace

void Transform::LocalCosSin(float& cosine, float& sine) const {
    const float rad = localRotation * math::DEG2RAD;
    cosine = std::cos(rad);
    sine = std::sin(rad);
}

Transform* Transform::parent() const {
    GameObject* p = owner_->parent();
    return p ? &p->transform() : nullptr;
}

int Transform::childCount() const { return static_cast<int>(owner_->children().size()); }

Transform* Transform::GetChild(int index) const {
    auto& ch = owner_->children();
    if (index < 0 || index >= static_cast<int>(ch.size())) return nullptr;
    return &ch[index]->transform();
}

int Transform::GetSiblingIndex() const {
    const std::vector<std::unique_ptr<GameObject>>* list = nullptr;
    if (owner_->parent_)
        list = &owner_->parent_->children_;
    else if (owner_->scene_)
        list = &owner_->scene_->roots_;
    if (!list) return 0;
    for (size_t i = 0; i < list->size(); ++i)
        if ((*list)[i].get() == owner_) return static_cast<int>(i);
    return 0;
}

void Transform::SetSiblingIndex(int index) {
    std::vector<std::unique_ptr<GameObject>>* list = nullptr;
    if (owner_->parent_)
        list = &owner_->parent_->children_;
    else if (owner_->scene_)
        list = &owner_->scene_->roots_;
    if (!list) return;
    int cur = GetSiblingIndex();
    auto moving = std::move((*list)[cur]);
    list->erase(list->begin() + cur);
    // Clamped after the removal, so index means the final place: moving A to 1 in [A, B, C] leaves
    // [B, C], then gives [B, A, C].
    index = std::clamp(index, 0, static_cast<int>(list->size()));
    list->insert(list->begin() + index, std::move(moving));
    // The order of siblings is the order they are drawn and laid out in.
    GameObject::StructureChanged();
}

// The huge index is clamped to the end of the list.
void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }
void Transform::SetAsFirstSibling() { SetSiblingIndex(0); }

Vec3 Transform::position() const {
    Affine m = World(*this);
    float z = localPosition.z;
    // z stays outside the matrix, so parent scale and rotation do not affect it.
    for (Transform* p = parent(); p; p = p->parent()) z += p->localPosition.z;
    return {m.tx, m.ty, z};
}

void Transform::SetPosition(Vec3 world) {
    Transform* p = parent();
    if (!p) {
        localPosition = world;
        return;
    }
    // The parent's full world matrix is undone for x and y, while z only needs the parent's sum
    // subtracted.
    Vec2 local = p->InverseTransformPoint(world.xy());
    float pz = p->position().z;
    localPosition = {local.x, local.y, world.z - pz};
}

float Transform::rotation() const {
    float r = localRotation;
    // Not wrapped: 270 under a parent at 180 gives 450.
    for (Transform* p = parent(); p; p = p->parent()) r += p->localRotation;
    return r;
}

void Transform::SetRotation(float worldDegrees) {
    Transform* p = parent();
    localRotation = p ? worldDegrees - p->rotation() : worldDegrees;
}

Vec2 Transform::lossyScale() const {
    Vec2 s = localScale;
    // Ignores rotation between levels, so it can differ from the lengths of the WorldAxes vectors.
    for (Transform* p = parent(); p; p = p->parent()) s = s * p->localScale;
    return s;
}

Vec2 Transform::TransformPoint(Vec2 local) const { return World(*this).Apply(local); }
Vec2 Transform::InverseTransformPoint(Vec2 world) const { return World(*this).Inverse().Apply(world); }
Vec2 Transform::TransformVector(Vec2 local) const { return World(*this).ApplyVector(local); }
void Transform::WorldAxes(Vec2& origin, Vec2& axisX, Vec2& axisY) const {
    const Affine m = World(*this);
    origin = m.Apply({0, 0});
    axisX = m.ApplyVector({1, 0});
    axisY = m.ApplyVector({0, 1});
}

}  // namespace eng
