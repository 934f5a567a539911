/*
 * Turns each frame's input snapshot into hover, focus, press, drag, click and scroll callbacks on
 * UI objects. Get hooks Process into the engine's UI phase; Process lays out the canvases,
 * raycasts the pointer and then sends the events in a fixed order. Raycast returns the topmost
 * graphic's object, and each event goes to the nearest handler at or above it. Callbacks may
 * destroy objects, so targets are kept as weak references and looked up again between steps.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"

namespace eng {

namespace {

template <class H>
bool Has(GameObject* g) {
    for (auto& c : g->components())
        if (GameObject::IsA<H>(*c) && c->isActiveAndEnabled()) return true;
    return false;
}

// The nearest object from `g` upwards with an enabled H.
template <class H>
GameObject* Handler(GameObject* g) {
    for (; g; g = g->parent())
        if (g->activeInHierarchy() && Has<H>(g)) return g;
    return nullptr;
}

// Calls every enabled H on `g`. Handlers may deactivate or destroy things, so each is re-checked.
template <class H, class F>
void Send(GameObject* g, F&& f) {
    if (!g || !g->activeInHierarchy()) return;
    Weak<GameObject> keep(g);
    std::vector<Weak<Component>> comps;
    // Gathered before any call, since a handler may add or remove components and so change the
    // list being walked.
    for (auto& c : g->components())
        if (GameObject::IsA<H>(*c)) comps.emplace_back(c.get());
    for (auto& w : comps) {
        Component* c = w.Get();
        if (!c || !keep || !c->isActiveAndEnabled()) continue;
        f(*GameObject::Cast<H>(c));
    }
}

// Checks masks up to the top of the hierarchy, beyond the canvas itself. Disabled masks and masks
// without a rectangle do not cut anything off.
bool InsideMasks(const Graphic* g, Vec2 canvasPoint) {
    for (const GameObject* p = g->gameObject(); p; p = p->parent())
        if (auto* m = p->GetComponent<RectMask>(); m && m->enabled())
            if (auto* rt = RectTransform::Of(const_cast<GameObject*>(p));
                rt && !rt->ContainsCanvasPoint(canvasPoint))
                return false;
    return true;
}

}  // namespace

EventSystem& EventSystem::Get() {
    static EventSystem system;
    system.EnsureHooked();
    return system;
}

void EventSystem::EnsureHooked() {
    // The token is owned by the hook's callback, so it expires when that callback is destroyed,
    // and the next Get hooks into the current engine. While it lives, a second hook is not added.
    if (!hookToken_.expired()) return;
    Engine* engine = Engine::Instance();
    if (!engine) return;
    // Hover, press and selection left from an earlier hook are dropped without sending callbacks.
    Reset();
    auto token = std::make_shared<int>(0);
    hookToken_ = token;
    hook_ = engine->AddPhaseHook(FramePhase::UI, [token] { EventSystem::Get().Process(Input::Current()); });
}

void EventSystem::Reset() {
    hovered_.Reset();
    entered_.clear();
    selected_.Reset();
    data_ = PointerEventData{};
    eligibleForClick_ = false;
    pointerOverUI_ = false;
    wasDown_ = false;
}

bool EventSystem::IsPointerOverUI() {
    return Get().pointerOverUI_;
}

GameObject* EventSystem::Raycast(Vec2 screen) {
    Canvas::GetSorted(canvases_);
    // The list is in draw order, so walking it backwards meets the topmost canvas first; the
    // graphics below are walked the same way.
    for (size_t ci = canvases_.size(); ci-- > 0;) {
        Canvas* canvas = canvases_[ci];
        if (!canvas->receivesPointer) continue;
        Vec2 p = canvas->ScreenToCanvas(screen);
        const auto& graphics = canvas->CollectGraphics();
        for (size_t i = graphics.size(); i-- > 0;) {
            Graphic* g = graphics[i];
            if (!g->raycastTarget) continue;
            RectTransform* rt = g->rectTransform();
            if (!rt) continue;
            // The rectangle and the way to canvas space from one walk up the rectangles.
            Rect r;
            // The point is brought into the rectangle's own space, so rotated and scaled
            // rectangles are tested correctly.
            const Vec2 local = rt->LocalToCanvas(r).Inverse().Apply(p);
            if (!r.Contains(local) || !g->HitTest(local)) continue;
            // A graphic in a group that does not block is passed over, and the search goes on with
            // what lies beneath it.
            if (!CanvasGroup::BlocksRaycastsFor(g->gameObject())) continue;
            if (!InsideMasks(g, p)) continue;
            // Returned whether or not it has a handler, so a plain raycast target still covers
            // what is under it.
            return g->gameObject();
        }
    }
    return nullptr;
}

void EventSystem::SetSelected(GameObject* obj) {
    GameObject* old = selected_.Get();
    if (old == obj) return;
    // Stored before the callbacks, so both handlers already see the new selection.
    selected_ = Weak<GameObject>(obj);
    if (old) Send<ISelectHandler>(old, [](ISelectHandler& h) { h.OnDeselect(); });
    if (obj) Send<ISelectHandler>(obj, [](ISelectHandler& h) { h.OnSelect(); });
}

// Compares the new hit's parent chain with the objects entered before. Moving from one button to
// its sibling in a panel exits the first and enters the second, while the panel gets neither.
void EventSystem::UpdateHover(GameObject* hit) {
    // The chain of the new hit: it and its parents.
    chain_.clear();
    for (GameObject* g = hit; g; g = g->parent()) chain_.push_back(g);
    // Exits first (deepest first), for objects no longer in the chain.
    for (size_t i = 0; i < entered_.size(); ++i) {
        GameObject* g = entered_[i].Get();
        if (!g) continue;
        if (std::find(chain_.begin(), chain_.end(), g) != chain_.end()) continue;
        // Set before the exit is sent, so the handler can see where the pointer went.
        data_.pointerEnter = Weak<GameObject>(hit);
        Send<IPointerExitHandler>(g, [this](IPointerExitHandler& h) { h.OnPointerExit(data_); });
    }
    std::vector<GameObject*>& fresh = fresh_;
    fresh.clear();
    for (GameObject* g : chain_) {
        bool had = false;
        for (auto& w : entered_)
            if (w.Get() == g) had = true;
        if (!had) fresh.push_back(g);
    }
    // Replaced before the enters are sent, so the stored state already describes the new hover.
    entered_.clear();
    for (GameObject* g : chain_) entered_.emplace_back(g);
    hovered_ = Weak<GameObject>(hit);
    data_.pointerEnter = Weak<GameObject>(hit);
    // Enters outermost first.
    for (size_t i = fresh.size(); i-- > 0;) {
        Weak<GameObject> w(fresh[i]);
        if (GameObject* g = w.Get())
            Send<IPointerEnterHandler>(g, [this](IPointerEnterHandler& h) { h.OnPointerEnter(data_); });
    }
}

void EventSystem::ExitAll() {
    // Works on a copy with the state cleared first, so a handler that gets back here finds nothing
    // left to exit.
    auto entered = entered_;
    entered_.clear();
    hovered_.Reset();
    data_.pointerEnter.Reset();
    for (auto& w : entered)
        if (GameObject* g = w.Get())
            Send<IPointerExitHandler>(g, [this](IPointerExitHandler& h) { h.OnPointerExit(data_); });
}

void EventSystem::Process(const InputSnapshot& in) {
    // Comes first so that the raycast sees this frame's rectangles; it runs even without a
    // pointer.
    Canvas::UpdateAllLayouts();
    if (!in.hasPointer) {
        pointerOverUI_ = false;
        return;
    }
    const Vec2 pos = in.pointerPosition;
    const bool touch = in.lastPointerWasTouch;
    GameObject* hit = Raycast(pos);
    // Handlers called below may destroy the hit object, so later steps read it through this.
    Weak<GameObject> hitWeak(hit);
    data_.position = pos;
    data_.delta = pos - lastPosition_;
    data_.isTouch = touch;
    data_.scrollDelta = in.scroll;
    bool pressed = in.pointerPressedThisFrame;
    bool released = in.pointerReleasedThisFrame;
    bool down = in.pointerDown;
    // A touch position outlasts the finger, so for touch a hit counts only while it is down or in
    // the frame it presses or releases.
    pointerOverUI_ = hit && (!touch || down || pressed || released);

    // A press and release inside one frame (a quick tap) is handled as press, then release.
    if (!touch || down || pressed) UpdateHover(hitWeak.Get());

    if (pressed) {
        hit = hitWeak.Get();
        data_.pressPosition = pos;
        data_.dragging = false;
        data_.rawPointerPress = hitWeak;
        eligibleForClick_ = true;
        GameObject* downTarget = Handler<IPointerDownHandler>(hit);
        // An object that handles clicks but not presses still becomes the press target, so its
        // click can be matched on release.
        GameObject* pressTarget = downTarget ? downTarget : Handler<IPointerClickHandler>(hit);
        data_.pointerPress = Weak<GameObject>(pressTarget);
        data_.pointerDrag = Weak<GameObject>(Handler<IDragHandler>(hit));
        // Focus follows the press; a press on nothing focusable clears it.
        SetSelected(Handler<ISelectHandler>(hit));
        if (downTarget)
            Send<IPointerDownHandler>(downTarget, [this](IPointerDownHandler& h) { h.OnPointerDown(data_); });
    }

    // The release frame is included, so the last movement still reaches the dragged object.
    if ((down || released) && data_.pointerDrag) {
        GameObject* drag = data_.pointerDrag.Get();
        // Measured from the press position, not the last frame, so a slow drag adds up to the
        // threshold.
        if (!data_.dragging && Vec2::Distance(pos, data_.pressPosition) >= dragThreshold) {
            data_.dragging = true;
            Send<IBeginDragHandler>(drag, [this](IBeginDragHandler& h) { h.OnBeginDrag(data_); });
            GameObject* press = data_.pointerPress.Get();
            // When another object takes the drag, such as a scroll view around a button, the
            // pressed one gets its up event now and loses the click. If both are the same object,
            // the click stays possible.
            if (press && press != data_.pointerDrag.Get()) {
                Send<IPointerUpHandler>(press, [this](IPointerUpHandler& h) { h.OnPointerUp(data_); });
                eligibleForClick_ = false;
                data_.pointerPress.Reset();
            }
        }
        // Also runs in the frame the drag begins, so OnDrag can follow OnBeginDrag at once. A
        // pointer at rest sends none.
        if (data_.dragging && (data_.delta.x != 0 || data_.delta.y != 0))
            Send<IDragHandler>(data_.pointerDrag.Get(), [this](IDragHandler& h) { h.OnDrag(data_); });
    }

    if (released) {
        hit = hitWeak.Get();
        if (GameObject* press = data_.pointerPress.Get()) {
            Send<IPointerUpHandler>(press, [this](IPointerUpHandler& h) { h.OnPointerUp(data_); });
            GameObject* clickTarget = Handler<IPointerClickHandler>(hitWeak.Get());
            // The nearest click handler under the release must be the object that took the press.
            // The press is read again because OnPointerUp may have destroyed it.
            if (eligibleForClick_ && clickTarget == data_.pointerPress.Get()) {
                data_.clickCount = 1;
                Send<IPointerClickHandler>(clickTarget,
                                           [this](IPointerClickHandler& h) { h.OnPointerClick(data_); });
            }
        }
        // Ends after the up and click events and before the resets, so the handler still sees the
        // drag data.
        if (data_.dragging)
            if (GameObject* drag = data_.pointerDrag.Get())
                Send<IEndDragHandler>(drag, [this](IEndDragHandler& h) { h.OnEndDrag(data_); });
        data_.pointerPress.Reset();
        data_.pointerDrag.Reset();
        data_.dragging = false;
        eligibleForClick_ = false;
        // A lifted finger hovers over nothing, so whatever was entered is exited now.
        if (touch) ExitAll();
    }

    if (in.scroll != 0)
        if (GameObject* s = Handler<IScrollHandler>(hitWeak.Get()))
            Send<IScrollHandler>(s, [this](IScrollHandler& h) { h.OnScroll(data_); });

    wasDown_ = down;
    // Stored last, so the next frame's delta is measured from here.
    lastPosition_ = pos;
}

}  // namespace eng
