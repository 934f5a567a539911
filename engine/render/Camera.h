#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace eng {

// An orthographic camera looking down -z at its object's position. `orthographicSize` is half the
// view height in world units; the view's width follows the screen's aspect, and the viewport always
// covers the whole screen (it follows window resizes by itself).
//
// Coordinate spaces: world (units, y up); screen (pixels, origin top left, y down: what Input and
// IGraphics use); canvas (UI units, origin bottom left, y up, screen pixels / canvas scale factor).
class Camera : public Component {
public:
    float orthographicSize = 5.0f;
    Color backgroundColor = Color::FromRGBA8(20, 24, 22);
    // Lower draws first when several cameras are enabled; the lowest is Main().
    int depth = 0;

    // The enabled camera with the lowest depth (then the oldest); null when none is enabled.
    static Camera* Main();

    Vec2 Position() const;
    Vec2 ScreenSize() const;
    float Aspect() const;
    // Screen pixels per world unit.
    float PixelsPerUnit() const;
    // Size of the view in world units.
    Vec2 ViewSize() const;
    Rect WorldViewRect() const;

    Vec2 WorldToScreenPoint(Vec2 world) const;
    Vec2 ScreenToWorldPoint(Vec2 screen) const;
    Vec2 WorldToCanvasPoint(Vec2 world, float canvasScale) const;
    Vec2 CanvasToWorldPoint(Vec2 canvas, float canvasScale) const;
    // Screen <-> canvas needs no camera, only the screen height and the canvas scale factor.
    static Vec2 ScreenToCanvas(Vec2 screen, float screenHeight, float canvasScale);
    static Vec2 CanvasToScreen(Vec2 canvas, float screenHeight, float canvasScale);

    // The same conversions for a camera-less draw (no Camera in the scene): size 5 at the origin.
    static Vec2 WorldToScreen(Vec2 world, Vec2 cameraPos, float orthoSize, Vec2 screenSize);
    static Vec2 ScreenToWorld(Vec2 screen, Vec2 cameraPos, float orthoSize, Vec2 screenSize);

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace eng
