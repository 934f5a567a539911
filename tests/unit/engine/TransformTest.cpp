// A Transform's world placement, asked again after each change of its own values, of any parent's,
// or of the parent itself, is where the local values up the parents put it now.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/backends/null/TestWorld.h"
#include "engine/core/GameObject.h"

using namespace eng;

namespace {

// Where a local point lands, composed from the local values up the parents as they stand now.
Vec2 Reference(const Transform& t, Vec2 p) {
    // Each pass takes the point from one transform's space into its parent's. With the starting
    // values of the test below, the leaf's origin is (0.5, -1), the middle scales it to (1, -0.5)
    // and turns it by 30 degrees to about (1.116, 0.067), and the root moves it to (2.116, 2.067).
    for (const Transform* up = &t; up; up = up->parent()) {
        float rad = up->localRotation * math::DEG2RAD;
        // Scale comes before rotation; with uneven scales the other order gives another point. The
        // scaled point has its own variable because both rotated coordinates need both of its
        // values.
        Vec2 s{p.x * up->localScale.x, p.y * up->localScale.y};
        p = {s.x * std::cos(rad) - s.y * std::sin(rad) + up->localPosition.x,
             s.x * std::sin(rad) + s.y * std::cos(rad) + up->localPosition.y};
    }
    return p;
}

void ExpectPlaced(const Transform& t, const char* name, const char* after) {
    // The origin and the two unit points pin down the whole mapping, and the last point mixes both
    // axes with fractions and a negative value.
    for (Vec2 p : {Vec2{0, 0}, Vec2{1, 0}, Vec2{0, 1}, Vec2{-3.5f, 2.25f}}) {
        Vec2 got = t.TransformPoint(p), want = Reference(t, p);
        EXPECT_NEAR(got.x, want.x, 1e-4f) << name << " after " << after;
        EXPECT_NEAR(got.y, want.y, 1e-4f) << name << " after " << after;
    }
    Vec2 origin, ax, ay;
    t.WorldAxes(origin, ax, ay);
    const Vec2 o = Reference(t, {0, 0});
    EXPECT_NEAR(origin.x, o.x, 1e-4f) << name << " after " << after;
    EXPECT_NEAR(t.position().y, o.y, 1e-4f) << name << " after " << after;
    // The axes are directions, so the origin is taken off the transformed unit points.
    EXPECT_NEAR(ax.x, Reference(t, {1, 0}).x - o.x, 1e-4f) << name << " after " << after;
    EXPECT_NEAR(ay.y, Reference(t, {0, 1}).y - o.y, 1e-4f) << name << " after " << after;
    // Going back divides by the scales, which magnifies rounding, so the tolerance is looser here.
    // A zero scale anywhere up the parents would leave no inverse.
    const Vec2 back = t.InverseTransformPoint(Reference(t, {2, -1}));
    EXPECT_NEAR(back.x, 2, 1e-3f) << name << " after " << after;
    EXPECT_NEAR(back.y, -1, 1e-3f) << name << " after " << after;
}

TEST(Transform, WorldValuesFollowEveryChangeUpTheParents) {
    TestWorld w;
    w.EmptyScene();
    GameObject* root = GameObject::Create("Root");
    GameObject* mid = GameObject::Create("Mid", root);
    GameObject* leaf = GameObject::Create("Leaf", mid);
    GameObject* other = GameObject::Create("Other");
    root->transform().localPosition = {1, 2, 0};
    mid->transform().localRotation = 30;
    // An uneven scale above a turned child skews it, which a single world angle and scale could
    // not express.
    mid->transform().localScale = {2, 0.5f};
    leaf->transform().localPosition = {0.5f, -1, 0};
    other->transform().localPosition = {-4, 3, 0};
    other->transform().localRotation = -75;

    struct Change {
        const char* what;
        std::function<void()> apply;
    };
    // The order matters: the changes pile up on the same four objects, and each starts from what
    // the earlier ones left. The expected place is composed from the local values after the
    // change, so the checks hold whatever a reparenting does to those values.
    const Change changes[] = {
        {"nothing", [] {}},
        {"the leaf moved", [&] { leaf->transform().localPosition.x += 3; }},
        {"the leaf turned", [&] { leaf->transform().localRotation = 200; }},
        {"the leaf turned back to zero", [&] { leaf->transform().localRotation = 0; }},
        {"the leaf scaled on one axis", [&] { leaf->transform().localScale.y = -2; }},
        {"the middle turned", [&] { mid->transform().localRotation += 45; }},
        {"the middle scaled", [&] { mid->transform().localScale = {0.25f, 3}; }},
        {"the root moved", [&] { root->transform().localPosition = {-7, 0.5f, 2}; }},
        {"the root turned", [&] { root->transform().localRotation = 90; }},
        {"the leaf placed in world space", [&] { leaf->transform().SetPosition(Vec2{10, -10}); }},
        {"the middle turned in world space", [&] { mid->transform().SetRotation(12); }},
        {"the middle moved under another parent", [&] { mid->SetParent(other, true); }},
        {"the old root moved after it was left", [&] { root->transform().localPosition = {100, 100, 0}; }},
        {"the new parent turned", [&] { other->transform().localRotation = 33; }},
        {"the middle taken out to the top", [&] { mid->SetParent(nullptr, false); }},
        {"and put back under the root", [&] { mid->SetParent(root, false); }},
    };
    for (const Change& c : changes) {
        // Asked first, so an answer kept from before the change would show.
        for (GameObject* g : {root, mid, leaf, other}) (void)g->transform().TransformPoint({0, 0});
        c.apply();
        // The leaf is checked first, so it has to notice a change higher up before any of its
        // parents has been asked again.
        for (GameObject* g : {leaf, mid, root, other}) ExpectPlaced(g->transform(), g->name().c_str(), c.what);
    }
    // A world position set exactly is read back.
    leaf->transform().SetPosition(Vec2{3, 4});
    // The world position has to pass back through the middle and the root, which is now turned by
    // 90 degrees and sits at (100, 100), to become a local one.
    EXPECT_NEAR(leaf->transform().position().x, 3, 1e-4f);
    EXPECT_NEAR(leaf->transform().position().y, 4, 1e-4f);
}

}  // namespace
