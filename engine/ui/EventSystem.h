#pragma once
#include <memory>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/ui/PointerEventData.h"

namespace eng {

class Canvas;
class Graphic;

// Routes the pointer to the UI, once per frame in the UI phase, from the frame's input snapshot.
//
// The pointer hits the topmost raycast-target graphic: canvases from the highest sorting order
// down, each in the reverse of its draw order, skipping graphics outside their RectMasks and
// under canvas groups that do not block raycasts. Then:
// - hover: enter/exit go to the objects from the hit upwards that gained or lost the pointer; on
//   touch there is no hover, so enter comes with the press and exit with the release;
// - press capture: the object that took the press gets the release wherever the pointer is, and a
//   click only when the release is over that same object;
// - drag: after `dragThreshold` pixels of motion the nearest drag handler gets begin/drag/end; when
//   that is not the pressed object, the press is released without a click (a scroll view takes
//   over from the button in it);
// - scroll wheel to the nearest scroll handler; the press selects (focuses) its object.
// One exists per engine (made on first use).
class EventSystem {
public:
    static EventSystem& Get();

    // True when the pointer is over a UI raycast target this frame (touch: only while touching).
    static bool IsPointerOverUI();
    // The topmost raycast target under a screen point, right now.
    GameObject* Raycast(Vec2 screen);

    GameObject* selected() const { return selected_.Get(); }
    void SetSelected(GameObject* obj);
    GameObject* hovered() const { return hovered_.Get(); }
    GameObject* pressed() const { return data_.pointerPress.Get(); }
    bool dragging() const { return data_.dragging; }

    float dragThreshold = 10;  // screen pixels

    // Runs one frame of routing (the engine hook calls it).
    void Process(const InputSnapshot& input);

private:
    EventSystem() = default;
    void EnsureHooked();
    void Reset();
    void UpdateHover(GameObject* hit);
    void ExitAll();

    Weak<GameObject> hovered_;
    std::vector<Weak<GameObject>> entered_;
    std::vector<GameObject*> chain_, fresh_;
    std::vector<Canvas*> canvases_;
    Weak<GameObject> selected_;
    PointerEventData data_;
    bool eligibleForClick_ = false;
    bool pointerOverUI_ = false;
    bool wasDown_ = false;
    Vec2 lastPosition_{};
    std::weak_ptr<int> hookToken_;
    Subscription hook_;
};

}  // namespace eng
