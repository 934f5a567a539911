/*
 * Checks the conversions between world, screen and canvas points, and the choice of the main
 * camera. A TestWorld with a null graphics backend stands in for the window, so a test sets the
 * screen size by hand and compares the results with numbers worked out on paper. World and canvas
 * y run up while screen y runs down from the top edge, so the expected values carry that flip.
 */
#include <gtest/gtest.h>

#include "engine/backends/null/TestWorld.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"

using namespace eng;

namespace {

void ExpectNear(Vec2 a, Vec2 b) {
    EXPECT_NEAR(a.x, b.x, 1e-3f);
    EXPECT_NEAR(a.y, b.y, 1e-3f);
}

TEST(Camera, MapsWorldToScreenAndBack) {
    TestWorld w;  // 1920 x 1080
    w.EmptyScene();
    auto* cam = GameObject::Create("cam")->AddComponent<Camera>();
    cam->orthographicSize = 2.7f;
    cam->transform().localPosition = {1, 0.5f, -10};
    // orthographicSize is half the view's height: 1080 pixels over 2 * 2.7 units gives 200 pixels
    // per unit.
    EXPECT_NEAR(cam->PixelsPerUnit(), 200.0f, 1e-3f);
    ExpectNear(cam->WorldToScreenPoint({1, 0.5f}), {960, 540});
    ExpectNear(cam->WorldToScreenPoint({2, 0.5f}), {1160, 540});
    ExpectNear(cam->WorldToScreenPoint({1, 1.5f}), {960, 340});  // world y up is screen y down
    ExpectNear(cam->ViewSize(), {2.7f * 2 * 16.0f / 9.0f, 5.4f});
    for (Vec2 s : {Vec2{0, 0}, Vec2{1920, 1080}, Vec2{13, 777}})
        ExpectNear(cam->WorldToScreenPoint(cam->ScreenToWorldPoint(s)), s);
}

TEST(Camera, ViewportFollowsTheScreenSize) {
    TestWorld w;
    w.EmptyScene();
    auto* cam = GameObject::Create("cam")->AddComponent<Camera>();
    cam->orthographicSize = 5;
    w.backend().NullGfx().SetScreenSize({1000, 1000});
    EXPECT_NEAR(cam->Aspect(), 1.0f, 1e-6f);
    // The top right pixel of a square view 10 units high lies 5 right and 5 up; doubling the width
    // doubles only x.
    ExpectNear(cam->ScreenToWorldPoint({1000, 0}), {5, 5});
    w.backend().NullGfx().SetScreenSize({2000, 1000});
    ExpectNear(cam->ScreenToWorldPoint({2000, 0}), {10, 5});
}

TEST(Camera, CanvasIsYUpInScaledUnits) {
    // Canvas y is (1080 - 0) / 2 = 540, and x is 100 / 2 = 50.
    ExpectNear(Camera::ScreenToCanvas({100, 0}, 1080, 2), {50, 540});
    ExpectNear(Camera::CanvasToScreen({50, 540}, 1080, 2), {100, 0});
    TestWorld w;
    w.EmptyScene();
    auto* cam = GameObject::Create("cam")->AddComponent<Camera>();
    ExpectNear(cam->CanvasToWorldPoint(cam->WorldToCanvasPoint({1.25f, -2}, 1.5f), 1.5f), {1.25f, -2});
}

TEST(Camera, MainIsTheEnabledCameraWithLowestDepth) {
    TestWorld w;
    w.EmptyScene();
    EXPECT_EQ(Camera::Main(), nullptr);
    auto* a = GameObject::Create("a")->AddComponent<Camera>();
    auto* b = GameObject::Create("b")->AddComponent<Camera>();
    // Both depths are equal here, and the camera created first wins.
    EXPECT_EQ(Camera::Main(), a);
    b->depth = -1;
    EXPECT_EQ(Camera::Main(), b);
    b->SetEnabled(false);
    EXPECT_EQ(Camera::Main(), a);
}

}  // namespace
