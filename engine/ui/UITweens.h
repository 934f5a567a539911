#pragma once
#include "engine/core/Math.h"
#include "engine/tween/Tweens.h"

namespace eng {

class CanvasGroup;
class Graphic;
class Image;
class RectTransform;

// Tweens of UI properties, dying with what they change. Placement tweens (anchored position, size,
// move) target the object's Transform, like its scale, rotation and punch tweens from Tweens, so
// Tweens::Kill(&obj->transform()) stops all of them; fades and colours target their graphic or
// group (Tweens::Kill(image)), fills their image. A UI object's place is its anchored position, so
// move UI through these rather than Tweens::Move.
class UITweens {
public:
    static Tween AnchorPos(RectTransform* rt, Vec2 to, float duration);
    static Tween AnchorPosX(RectTransform* rt, float x, float duration);
    static Tween AnchorPosY(RectTransform* rt, float y, float duration);
    static Tween SizeDelta(RectTransform* rt, Vec2 to, float duration);
    // The pivot to a canvas-space point.
    static Tween Move(RectTransform* rt, Vec2 canvasPoint, float duration);
    static Tween Fade(Graphic* g, float alpha, float duration);
    static Tween Color(Graphic* g, eng::Color to, float duration);
    static Tween Fade(CanvasGroup* group, float alpha, float duration);
    static Tween FillAmount(Image* image, float to, float duration);
};

}  // namespace eng
