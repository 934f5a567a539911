#pragma once
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/ui/PointerHandlers.h"

namespace eng {

class RectTransform;

// Scrolls `content` inside `viewport` (this object's rectangle when unset) by dragging and the
// wheel. Clamped keeps the content's edges inside; Elastic lets it stretch past them and springs
// back; a released drag glides on with `inertia`. Put a RectMask on the viewport to clip.
class ScrollRect : public Component,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
public:
    enum class MovementType { Unrestricted, Elastic, Clamped };

    Weak<RectTransform> content;
    Weak<RectTransform> viewport;
    bool horizontal = false;
    bool vertical = true;
    MovementType movementType = MovementType::Clamped;
    float elasticity = 0.1f;
    bool inertia = true;
    float decelerationRate = 0.135f;  // share of speed left after one second
    float scrollSensitivity = 40;     // canvas units per wheel step
    Event<Vec2> onValueChanged;
    // A drag of the content begins and ends (an auto-scroller hands over to the player by them).
    Event<> onBeginDrag, onEndDrag;

    // 0..1 on each axis: (0, 0) the bottom left of the content in view, (0, 1) its top.
    Vec2 normalizedPosition() const;
    void SetNormalizedPosition(Vec2 n);
    float verticalNormalizedPosition() const { return normalizedPosition().y; }
    void SetVerticalNormalizedPosition(float y);
    float horizontalNormalizedPosition() const { return normalizedPosition().x; }
    void SetHorizontalNormalizedPosition(float x);
    // Heights of the content and of the view in canvas units, as the layout last left them (run
    // Canvas::UpdateAllLayouts first when the content has just been filled). ScrollableHeight is
    // how far the content can move: content minus view, 0 or less when it fits.
    float ContentHeight() const;
    float ViewportHeight() const;
    float ScrollableHeight() const { return ContentHeight() - ViewportHeight(); }
    Vec2 velocity() const { return velocity_; }
    void StopMovement() { velocity_ = {}; }

    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;
    void OnScroll(PointerEventData& e) override;
    void LateUpdate() override;

private:
    RectTransform* View() const;
    // A canvas-space vector in the space of the content's parent (where anchoredPosition lives).
    Vec2 ToContentSpace(Vec2 canvasVector) const;
    // How far the content must move to sit inside the view (0 when it does).
    Vec2 Overshoot(Vec2 contentPos) const;
    void MoveContent(Vec2 anchoredPos);
    Rect ContentInView(Vec2 contentPos) const;
    bool dragging_ = false;
    Vec2 pointerStart_{}, contentStart_{}, velocity_{}, lastPos_{};
};

}  // namespace eng
