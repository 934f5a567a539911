#pragma once
#include "engine/core/Math.h"
#include "engine/tween/Tweens.h"

namespace eng {

class CanvasGroup;
class Graphic;
class Image;
class RectTransform;

// Tweens of UI properties. Each targets the component it changes (kill with Tweens::Kill(&thing)
// or Tweens::Kill(rectTransform)) and dies with it. Scale, rotation and punches of UI objects go
// through Tweens on their Transform as usual; positions go through these, since a UI object's
// place is its anchored position.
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
