/*
 * Collects raw events from back ends and folds them into one snapshot per frame. Push may run on
 * another thread, as the mutex guards the queue and the counter. BeginFrame empties the queue and
 * applies the events in arrival order; held states carry over, while pressed and released flags,
 * scroll and text last one frame. The snapshot is read without the lock, so readers belong on the
 * thread that calls BeginFrame.
 */
#include "engine/input/Input.h"

#include <mutex>

namespace eng {

namespace {
struct InputState {
    std::mutex mutex;
    std::vector<InputEvent> queue;
    InputSnapshot snapshot;
    uint64_t pushed = 0;
};
InputState& S() {
    static InputState s;
    return s;
}
}  // namespace

// The reference always names the same object, whose contents change at the next BeginFrame; copy
// it to compare frames.
const InputSnapshot& Input::Current() { return S().snapshot; }

bool Input::AnyKey() {
    for (bool down : S().snapshot.keyDown)
        if (down) return true;
    return false;
}

void Input::Push(const InputEvent& e) {
    std::lock_guard lock(S().mutex);
    S().queue.push_back(e);
    ++S().pushed;
}

uint64_t Input::EventsPushed() {
    std::lock_guard lock(S().mutex);
    return S().pushed;
}

void Input::BeginFrame() {
    InputState& s = S();
    std::vector<InputEvent> events;
    {
        std::lock_guard lock(s.mutex);
        // The swap keeps the lock short; events pushed during the fold wait for the next frame.
        events.swap(s.queue);
    }
    InputSnapshot& snap = s.snapshot;
    snap.pointerPressedThisFrame = false;
    snap.pointerReleasedThisFrame = false;
    snap.secondaryPressedThisFrame = false;
    snap.scroll = 0;
    snap.text.clear();
    snap.keyPressed.fill(false);
    snap.keyReleased.fill(false);
    for (const InputEvent& e : events) {
        switch (e.type) {
            case InputEvent::Type::PointerMove:
                snap.pointerPosition = e.position;
                snap.hasPointer = true;
                snap.lastPointerWasTouch = e.touch;
                break;
            case InputEvent::Type::PointerDown:
                snap.pointerPosition = e.position;
                snap.hasPointer = true;
                snap.lastPointerWasTouch = e.touch;
                if (e.button == 0) {
                    // Only a change from up to down counts as a press. A down and up within one
                    // frame set both flags and leave pointerDown false, so a quick tap is still
                    // seen.
                    if (!snap.pointerDown) snap.pointerPressedThisFrame = true;
                    snap.pointerDown = true;
                } else {
                    // All buttons other than 0 share this one state.
                    if (!snap.secondaryDown) snap.secondaryPressedThisFrame = true;
                    snap.secondaryDown = true;
                }
                break;
            case InputEvent::Type::PointerUp:
                snap.pointerPosition = e.position;
                snap.hasPointer = true;
                snap.lastPointerWasTouch = e.touch;
                if (e.button == 0) {
                    if (snap.pointerDown) snap.pointerReleasedThisFrame = true;
                    snap.pointerDown = false;
                } else {
                    snap.secondaryDown = false;
                }
                break;
            case InputEvent::Type::Scroll: snap.scroll += e.scroll; break;
            case InputEvent::Type::KeyDown: {
                auto k = static_cast<size_t>(e.key);
                // Values at or past Key::Count are ignored instead of indexing past the arrays.
                if (k < snap.keyDown.size()) {
                    // Repeated KeyDown events for a held key do not report a new press.
                    if (!snap.keyDown[k]) snap.keyPressed[k] = true;
                    snap.keyDown[k] = true;
                }
                break;
            }
            case InputEvent::Type::KeyUp: {
                auto k = static_cast<size_t>(e.key);
                if (k < snap.keyDown.size()) {
                    if (snap.keyDown[k]) snap.keyReleased[k] = true;
                    snap.keyDown[k] = false;
                }
                break;
            }
            case InputEvent::Type::Text: snap.text += e.text; break;
            case InputEvent::Type::FocusLost:
                // Nothing stays held when the window loses focus.
                if (snap.pointerDown) snap.pointerReleasedThisFrame = true;
                snap.pointerDown = false;
                snap.secondaryDown = false;
                for (size_t k = 0; k < snap.keyDown.size(); ++k) {
                    if (snap.keyDown[k]) snap.keyReleased[k] = true;
                    snap.keyDown[k] = false;
                }
                break;
        }
    }
}

// The pushed counter is kept, so earlier EventsPushed readings stay comparable.
void Input::Reset() {
    std::lock_guard lock(S().mutex);
    S().queue.clear();
    S().snapshot = InputSnapshot{};
}

}  // namespace eng
