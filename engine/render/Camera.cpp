/*
 * Converts points between world, screen and canvas space for an orthographic camera, and registers
 * the camera with the render pipeline while it is enabled. The static functions hold the
 * arithmetic; the member versions feed them this camera's position, size and the current screen
 * size. World and canvas conversions go through screen pixels.
 */
#include "engine/render/Camera.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/RenderPipeline.h"

namespace eng {

namespace {
// Floor for the orthographic size before dividing, so a size of zero or less cannot give an
// infinite or negative scale.
constexpr float MIN_SIZE = 1e-4f;
}

Camera* Camera::Main() {
    if (!Engine::Instance()) return nullptr;
    return RenderPipeline::Get().MainCamera();
}

void Camera::OnEnable() {
    RenderPipeline::Get().Register(this);
}
void Camera::OnDisable() {
    // The pipeline may already be gone when a camera is disabled, so this asks for the current one
    // and accepts null.
    if (auto* p = RenderPipeline::Current()) p->Unregister(this);
}

Vec2 Camera::Position() const {
    return gameObject() ? transform().position().xy() : Vec2{};
}

Vec2 Camera::ScreenSize() const {
    Engine* e = Engine::Instance();
    // Without an engine a fixed size stands in, so the conversions still give finite results.
    return e ? e->Graphics().ScreenSize() : Vec2{1920, 1080};
}

float Camera::Aspect() const {
    Vec2 s = ScreenSize();
    return s.y > 0 ? s.x / s.y : 1.0f;
}

float Camera::PixelsPerUnit() const {
    // A screen 1080 pixels high at size 5 shows 10 units, so one unit is 108 pixels.
    return ScreenSize().y / (2.0f * std::max(orthographicSize, MIN_SIZE));
}

Vec2 Camera::ViewSize() const {
    float h = 2.0f * orthographicSize;
    return {h * Aspect(), h};
}

Rect Camera::WorldViewRect() const {
    Vec2 size = ViewSize(), c = Position();
    return {c.x - size.x / 2, c.y - size.y / 2, size.x, size.y};
}

Vec2 Camera::WorldToScreen(Vec2 world, Vec2 cameraPos, float orthoSize, Vec2 screen) {
    float ppu = screen.y / (2.0f * std::max(orthoSize, MIN_SIZE));
    // The y term is subtracted because world y goes up and screen y down. On a 1920x1080 screen
    // with size 5 and the camera at the origin, world (1, 1) lands on (1068, 432).
    return {screen.x / 2 + (world.x - cameraPos.x) * ppu, screen.y / 2 - (world.y - cameraPos.y) * ppu};
}

Vec2 Camera::ScreenToWorld(Vec2 s, Vec2 cameraPos, float orthoSize, Vec2 screen) {
    float ppu = screen.y / (2.0f * std::max(orthoSize, MIN_SIZE));
    // A screen of zero height has no scale to divide by.
    if (ppu <= 0) return cameraPos;
    return {cameraPos.x + (s.x - screen.x / 2) / ppu, cameraPos.y - (s.y - screen.y / 2) / ppu};
}

Vec2 Camera::WorldToScreenPoint(Vec2 world) const {
    return WorldToScreen(world, Position(), orthographicSize, ScreenSize());
}

Vec2 Camera::ScreenToWorldPoint(Vec2 screen) const {
    return ScreenToWorld(screen, Position(), orthographicSize, ScreenSize());
}

Vec2 Camera::ScreenToCanvas(Vec2 screen, float screenHeight, float canvasScale) {
    float s = canvasScale > 0 ? canvasScale : 1.0f;
    // With height 1080 and scale 2, screen (1068, 432) becomes canvas (534, 324).
    return {screen.x / s, (screenHeight - screen.y) / s};
}

Vec2 Camera::CanvasToScreen(Vec2 canvas, float screenHeight, float canvasScale) {
    return {canvas.x * canvasScale, screenHeight - canvas.y * canvasScale};
}

Vec2 Camera::WorldToCanvasPoint(Vec2 world, float canvasScale) const {
    return ScreenToCanvas(WorldToScreenPoint(world), ScreenSize().y, canvasScale);
}

Vec2 Camera::CanvasToWorldPoint(Vec2 canvas, float canvasScale) const {
    return ScreenToWorldPoint(CanvasToScreen(canvas, ScreenSize().y, canvasScale));
}

}  // namespace eng
