/*
 * Gives the game one consistent view of the pointer per frame, plus gated checks for table clicks
 * and hotkeys. The pointer queries go through Refresh, which samples the raw input on the first
 * call of a frame and returns the stored result to later callers. Table checks add the UI and
 * panel block on top, while hotkeys need the perk and no focused text field.
 */
#include "Player/PlayerInputHelper.h"

#include "Perks/PerkManager.h"
#include "Player/Player.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputField.h"

namespace {
// The pointer as the game sees it, brought up to date once per frame.
struct PointerState {
    uint64_t engine = 0;  // generation of the engine it belongs to
    uint64_t frame = 0;
    bool valid = false;
    bool down = false;
    bool pressed = false;
    bool released = false;
    enum class Edge { None, Press, Release } pending = Edge::None;  // an edge held back a frame

    // Sets the level along with the edge, so a replayed press also reads as held for that frame.
    void Apply(Edge e) {
        pressed = e == Edge::Press;
        released = e == Edge::Release;
        down = e == Edge::Press;
    }
};

PointerState& Refresh() {
    static PointerState s;
    const eng::Engine* current = eng::Engine::Instance();
    const uint64_t e = current ? current->Generation() : 0;
    const uint64_t frame = eng::Time::frameCount();
    if (s.valid && s.engine == e && s.frame == frame) return s;
    // A new engine drops the held level and any pending edge, so neither leaks into its first
    // frame.
    if (s.engine != e) s = PointerState{};
    s.engine = e;
    s.frame = frame;
    s.valid = true;
    s.pressed = s.released = false;
    const bool rawDown = eng::Input::IsPointerDown();
    const bool rawPressed = eng::Input::WasPointerPressedThisFrame();
    const bool rawReleased = eng::Input::WasPointerReleasedThisFrame();
    using Edge = PointerState::Edge;
    // A held-back edge takes this frame, and raw edges arriving now show up only through the level
    // comparison below. For a tap, frame 1 reports the press and queues the release, and frame 2
    // reports the release.
    if (s.pending != Edge::None) {
        s.Apply(s.pending);
        s.pending = Edge::None;
    } else if (rawPressed && rawReleased) {
        // Two edges in one frame (a tap, or a release and a new press): the first one now.
        s.Apply(s.down ? Edge::Release : Edge::Press);
    } else {
        // Both edges are tested against the previous level, so down must be overwritten last;
        // otherwise a fresh press would find itself already down and go unreported.
        s.pressed = rawPressed && !s.down;
        s.released = rawReleased && s.down;
        s.down = rawDown;
    }
    // Whatever the pointer did beyond one edge comes next frame.
    if (s.down != rawDown) s.pending = rawDown ? Edge::Press : Edge::Release;
    return s;
}
}  // namespace

bool PlayerInputHelper::IsMousePressed() {
    return Refresh().down;
}
bool PlayerInputHelper::WasMousePressedThisFrame() {
    return Refresh().pressed;
}
bool PlayerInputHelper::WasMouseReleasedThisFrame() {
    return Refresh().released;
}
eng::Vec2 PlayerInputHelper::MousePos() {
    return eng::Input::PointerPosition();
}

bool PlayerInputHelper::IsTablePointerBlocked() {
    return Player::PanelOverlayActive() || (eng::Engine::Instance() && eng::EventSystem::IsPointerOverUI());
}
bool PlayerInputHelper::WasTablePressedThisFrame() {
    return WasMousePressedThisFrame() && !IsTablePointerBlocked();
}
// A release over the UI gives false here though WasMouseReleasedThisFrame still reports it, so
// code that must see the end of every press can't rely on this one.
bool PlayerInputHelper::WasTableReleasedThisFrame() {
    return WasMouseReleasedThisFrame() && !IsTablePointerBlocked();
}

bool PlayerInputHelper::TextFieldHasFocus() {
    if (!eng::Engine::Instance()) return false;
    eng::GameObject* selected = eng::EventSystem::Get().selected();
    if (!selected) return false;
    const eng::InputField* field = selected->GetComponent<eng::InputField>();
    return field && field->isFocused();
}

bool PlayerInputHelper::HotkeysEnabled() {
    return PerkManager::TryGetActivePerk(PerkType::Hotkeys) && !TextFieldHasFocus();
}
bool PlayerInputHelper::WasClaimButtonPressedThisFrame() {
    // The key is tested first, so the perk and focus lookups run only on a frame with a key press.
    return eng::Input::GetKeyDown(eng::Key::Space) && HotkeysEnabled();
}
bool PlayerInputHelper::WasTrashButtonPressedThisFrame() {
    return eng::Input::GetKeyDown(eng::Key::X) && HotkeysEnabled();
}
bool PlayerInputHelper::WasSpellButtonPressedThisFrame() {
    return eng::Input::GetKeyDown(eng::Key::S) && HotkeysEnabled();
}
