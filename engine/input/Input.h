#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace eng {

// Keys the game knows. The back ends map their own codes onto these.
enum class Key : uint16_t {
    None = 0,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Num0, Num1, Num2, Num3, Num4, Num5, Num6, Num7, Num8, Num9,
    Space, Escape, Enter, Tab, Backspace, Delete, Left, Right, Up, Down,
    LeftShift, RightShift, LeftCtrl, RightCtrl, LeftAlt, RightAlt,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Minus, Equals, Comma, Period, Slash, Backquote, Home, End, PageUp, PageDown,
    Count
};

// One raw input event as a back end (or a test script) reports it.
struct InputEvent {
    enum class Type { PointerMove, PointerDown, PointerUp, Scroll, KeyDown, KeyUp, Text, FocusLost };
    Type type = Type::PointerMove;
    Vec2 position{};  // screen pixels, y down, origin top left
    bool touch = false;
    int button = 0;   // 0 = primary
    float scroll = 0;
    Key key = Key::None;
    std::string text;
};

// The input of one frame, folded from the events that arrived since the last frame.
struct InputSnapshot {
    Vec2 pointerPosition{};
    bool pointerDown = false;
    bool pointerPressedThisFrame = false;
    bool pointerReleasedThisFrame = false;
    bool secondaryDown = false;
    bool secondaryPressedThisFrame = false;
    bool lastPointerWasTouch = false;
    bool hasPointer = false;  // a pointer position has been reported at least once
    float scroll = 0;
    std::string text;
    std::array<bool, static_cast<size_t>(Key::Count)> keyDown{};
    std::array<bool, static_cast<size_t>(Key::Count)> keyPressed{};
    std::array<bool, static_cast<size_t>(Key::Count)> keyReleased{};
};

// Read access to this frame's input, and the queue the back ends fill.
class Input {
public:
    static const InputSnapshot& Current();
    static Vec2 PointerPosition() { return Current().pointerPosition; }
    static bool IsPointerDown() { return Current().pointerDown; }
    static bool WasPointerPressedThisFrame() { return Current().pointerPressedThisFrame; }
    static bool WasPointerReleasedThisFrame() { return Current().pointerReleasedThisFrame; }
    static bool IsTouch() { return Current().lastPointerWasTouch; }
    static bool GetKey(Key k) { return Current().keyDown[static_cast<size_t>(k)]; }
    static bool GetKeyDown(Key k) { return Current().keyPressed[static_cast<size_t>(k)]; }
    static bool GetKeyUp(Key k) { return Current().keyReleased[static_cast<size_t>(k)]; }
    // Whether any key at all is held down this frame.
    static bool AnyKey();
    static float Scroll() { return Current().scroll; }
    static const std::string& TextInput() { return Current().text; }

    // Back ends and test scripts.
    static void Push(const InputEvent& e);
    // Events pushed so far (any kind): a frame with none has nothing new from the player.
    static uint64_t EventsPushed();
    // Engine only: folds the queued events into a new snapshot.
    static void BeginFrame();
    static void Reset();
};

}  // namespace eng
