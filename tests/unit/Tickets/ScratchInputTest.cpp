// The table's input layer: one pointer edge per frame, hotkeys with the perk and never into a text
// field, the scratch input modes with their control and chooser.
#include <gtest/gtest.h>

#include "General/WristProtectionManager.h"
#include "General/WristProtectionPopup.h"
#include "Player/PlayerInputHelper.h"
#include "engine/input/Input.h"
#include "engine/platform/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputField.h"
#include "unit/Tickets/TicketFixture.h"
#include "engine/ui/UIFactory.h"
#include "unit/engine/UITestKit.h"

using uitest::MakeBox;
using uitest::MakeCanvas;

namespace {

// Records what the helper reports in each frame.
struct EdgeRecorder : eng::Component {
    std::vector<std::tuple<bool, bool, bool>> frames;  // down, pressed, released
    void Update() override {
        frames.emplace_back(PlayerInputHelper::IsMousePressed(),
                            PlayerInputHelper::WasMousePressedThisFrame(),
                            PlayerInputHelper::WasMouseReleasedThisFrame());
    }
};

// Queues an event without running a frame, so several edges can wait for the same step.
void Push(eng::InputEvent::Type type, eng::Vec2 p = {10, 10}) {
    eng::InputEvent e;
    e.type = type;
    e.position = p;
    eng::Input::Push(e);
}

}  // namespace

TEST_F(TicketFixture, APressAndReleaseInOneFrameAreTwoFramesEdges) {
    auto* rec = eng::GameObject::Create("Rec")->AddComponent<EdgeRecorder>();
    w.Step();
    // The frame that brought the recorder up is dropped, so index 0 is the first frame after the
    // events.
    rec->frames.clear();
    Push(eng::InputEvent::Type::PointerDown);
    Push(eng::InputEvent::Type::PointerUp);
    w.Step(3);
    ASSERT_EQ(rec->frames.size(), 3u);
    // Both events were queued before this frame, but only the press is let through. The release
    // waits for frame 1, and frame 2 shows that neither edge is repeated.
    EXPECT_EQ(rec->frames[0], std::make_tuple(true, true, false));
    EXPECT_EQ(rec->frames[1], std::make_tuple(false, false, true));
    EXPECT_EQ(rec->frames[2], std::make_tuple(false, false, false));

    // Held, then released and pressed again within one frame: the release first, the press next.
    rec->frames.clear();
    Push(eng::InputEvent::Type::PointerDown);
    w.Step();
    Push(eng::InputEvent::Type::PointerUp);
    Push(eng::InputEvent::Type::PointerDown);
    // Two queued edges need two frames. Merging them would leave the pointer down throughout, and
    // the stroke would never break.
    w.Step(2);
    ASSERT_EQ(rec->frames.size(), 3u);
    EXPECT_EQ(rec->frames[0], std::make_tuple(true, true, false));
    EXPECT_EQ(rec->frames[1], std::make_tuple(false, false, true));
    EXPECT_EQ(rec->frames[2], std::make_tuple(true, true, false));
}

TEST_F(TicketFixture, HotkeysNeedThePerkAndStayOutOfTextFields) {
    struct Probe : eng::Component {
        int claims = 0;
        // The bool adds 0 or 1, so claims counts the frames that saw the key's edge. A key
        // reported for two frames would show up as 2.
        void Update() override { claims += PlayerInputHelper::WasClaimButtonPressedThisFrame(); }
    };
    auto* probe = eng::GameObject::Create("Probe")->AddComponent<Probe>();
    w.PressKey(eng::Key::Space);
    EXPECT_EQ(probe->claims, 0);  // no perk
    perks->ActivatePerk(PerkType::Hotkeys, 1);
    w.PressKey(eng::Key::Space);
    EXPECT_EQ(probe->claims, 1);

    eng::GameObject* canvas = MakeCanvas();
    eng::Graphic* box = MakeBox("Field", canvas, {0, 0}, {300, 60});
    auto* field = box->gameObject()->AddComponent<eng::InputField>();
    w.Step();
    // The box sits in the middle of the canvas, which is pixel 960, 540 of a 1920 x 1080 view.
    // Press and release get a frame each, so the field sees a full click and takes the focus.
    w.PointerDown({960, 540});
    w.Step();
    w.PointerUp({960, 540});
    w.Step();
    ASSERT_TRUE(field->isFocused());
    EXPECT_TRUE(PlayerInputHelper::TextFieldHasFocus());
    w.PressKey(eng::Key::Space);
    // The perk is still active, so only the focused field can be holding the claim back.
    EXPECT_EQ(probe->claims, 1);
    // Q types a letter too, instead of cycling the mode.
    auto* manager = eng::GameObject::Create("Wrist")->AddComponent<WristProtectionManager>();
    (void)manager;
    // Starts from a known mode with a manager present, so that Q would have something to cycle if
    // the field let it through.
    WristProtectionManager::SetMode(WristProtectionMode::Classic);
    w.PressKey(eng::Key::Q);
    EXPECT_EQ(WristProtectionManager::Mode(), WristProtectionMode::Classic);
}

TEST_F(TicketFixture, TheClaimHotkeyAsksForTheCashOutOfAnOfferedCard) {
    perks->ActivatePerk(PerkType::Hotkeys, 1);
    // The key's edge lasts one frame and PressKey runs its frames itself. UpdateScratching
    // therefore has to be called from inside the frame; a call after PressKey would come too late.
    struct Driver : eng::Component {
        void Update() override { PlayerScratching::Current()->UpdateScratching(); }
    };
    eng::GameObject::Create("Driver")->AddComponent<Driver>();
    TicketData* type = Type("Plain");
    type->symbols = {Symbol("Plain", "A", 1, 1, 0, std::vector<float>(7, 1), SymbolType::Dud)};
    Ticket* t = Card(1);
    t->UpdateData(type);
    scratching->CurrentTicket = t;
    int requests = 0;
    eng::Subscription s = t->OnCashOutRequested.Subscribe([&](Ticket*) { ++requests; });
    w.PressKey(eng::Key::Space);
    EXPECT_EQ(requests, 0);  // nothing offered yet
    // Revealing the windows is what makes the card offer its cash out; from then on the same key
    // is answered.
    t->Scratch();
    w.PressKey(eng::Key::Space);
    // One press makes one request, not one for every frame.
    EXPECT_EQ(requests, 1);
}

TEST_F(TicketFixture, TheModeCyclesWrapsAndIsStoredAtOnce) {
    auto* manager = eng::GameObject::Create("Wrist")->AddComponent<WristProtectionManager>();
    eng::GameObject* canvas = MakeCanvas();
    eng::Button* left = eng::UIFactory::CreateButton(canvas, "Left", "<");
    eng::Button* right = eng::UIFactory::CreateButton(canvas, "Right", ">");
    // The buttons and the stored value are all in place before the first step, in which the
    // manager comes up and uses them.
    manager->cycleLeftButton = left;
    manager->cycleRightButton = right;
    eng::Prefs::SetInt("WristProtectionMode", -1);  // a damaged value reads by true modulo
    w.Step();
    // There are three modes, so -1 becomes 2. The plain C++ remainder would stay at -1, which is
    // no mode.
    EXPECT_EQ(WristProtectionManager::Mode(), WristProtectionMode::ClickAndHold);
    right->Press();
    EXPECT_EQ(WristProtectionManager::Mode(), WristProtectionMode::Classic);
    // The default 9 is outside the range 0 to 2, so a value that was never written cannot pass for
    // a stored one.
    EXPECT_EQ(eng::Prefs::GetInt("WristProtectionMode", 9), 0);
    left->Press();
    // Going left from 0 wraps to 2, the last mode.
    EXPECT_EQ(eng::Prefs::GetInt("WristProtectionMode", 9), 2);
    // Q moves the same way as the right button, 2 to 0. Unlike the claim key it works without the
    // Hotkeys perk, which is not activated here.
    w.PressKey(eng::Key::Q);
    EXPECT_EQ(WristProtectionManager::Mode(), WristProtectionMode::Classic);
    EXPECT_FALSE(manager->modeText.empty());
    // Hover scratches without a press.
    WristProtectionManager::SetMode(WristProtectionMode::Hover);
    EXPECT_TRUE(Player::IsScratchInputActive());
}

TEST_F(TicketFixture, ThePopupSetsTheChosenModeAndCloses) {
    eng::GameObject* canvas = MakeCanvas();
    WristProtectionPopup* popup = WristProtectionPopup::Create(canvas);
    w.Step();
    // The popup exists from Create on but stays hidden until Show.
    EXPECT_FALSE(popup->popup->activeSelf());
    popup->Show();
    EXPECT_TRUE(popup->PopupActive);
    // One press must do both: set the mode and close. The flag and the object's active state are
    // checked apart, since they have to change together.
    popup->hoverButton->Press();
    EXPECT_EQ(WristProtectionManager::Mode(), WristProtectionMode::Hover);
    EXPECT_FALSE(popup->PopupActive);
    EXPECT_FALSE(popup->popup->activeSelf());
}
