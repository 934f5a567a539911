/*
 * Drives the UI event system with simulated mouse, touch and wheel input and checks who receives
 * which event, in what order. Input is pushed into the TestWorld and handled when Step runs a
 * frame; then a test reads the shared event log, a click counter or the state of a component.
 * Points are given in canvas units with the centre at (960, 540) and y growing upwards, and Screen
 * turns them into the coordinates that the input takes. Box positions are offsets from the centre
 * of the parent unless the anchors say otherwise.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UITestKit.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"

using namespace eng;
using namespace uitest;

namespace {

// One log for all probes, so the order of events between different objects can be checked as well.
std::vector<std::string> g_log;

// Records every pointer event it gets.
class Probe : public Component,
              public IPointerEnterHandler,
              public IPointerExitHandler,
              public IPointerDownHandler,
              public IPointerUpHandler,
              public IPointerClickHandler {
public:
    explicit Probe(std::string tag) : tag_(std::move(tag)) {}
    void OnPointerEnter(PointerEventData&) override { g_log.push_back(tag_ + ".enter"); }
    void OnPointerExit(PointerEventData&) override { g_log.push_back(tag_ + ".exit"); }
    void OnPointerDown(PointerEventData&) override { g_log.push_back(tag_ + ".down"); }
    void OnPointerUp(PointerEventData&) override { g_log.push_back(tag_ + ".up"); }
    void OnPointerClick(PointerEventData&) override { g_log.push_back(tag_ + ".click"); }

private:
    std::string tag_;
};

using V = std::vector<std::string>;

// Returns the events since the last call and empties the log, so each expectation covers just the
// steps between two calls.
V Take() {
    V out = g_log;
    g_log.clear();
    return out;
}

// Move, Down and Up each push one input and then run a frame, so their events have been delivered
// when they return. To get several inputs into one frame, a test calls the world directly and
// steps once.
struct EventFixture : ::testing::Test {
    TestWorld w;
    GameObject* canvas = nullptr;
    void SetUp() override {
        g_log.clear();
        w.EmptyScene();
        canvas = MakeCanvas();
    }
    // The box supplies the graphic that the pointer can hit, and the probe on the same object
    // receives the events.
    Probe* ProbeBox(const std::string& tag, GameObject* parent, Vec2 pos, Vec2 size) {
        Graphic* g = MakeBox(tag, parent, pos, size);
        return g->gameObject()->AddComponent<Probe>(tag);
    }
    void Move(Vec2 canvasPoint) {
        w.PointerMove(Screen(canvasPoint));
        w.Step();
    }
    void Down(Vec2 canvasPoint) {
        w.PointerDown(Screen(canvasPoint));
        w.Step();
    }
    void Up(Vec2 canvasPoint) {
        w.PointerUp(Screen(canvasPoint));
        w.Step();
    }
};

TEST_F(EventFixture, HoverPressCaptureAndClick) {
    // A spans x 710 to 810 and B 1110 to 1210, both y 490 to 590, so x = 960 lies in the gap
    // between them.
    ProbeBox("A", canvas, {-200, 0}, {100, 100});
    ProbeBox("B", canvas, {200, 0}, {100, 100});
    Move({760, 540});
    EXPECT_EQ(Take(), V{"A.enter"});
    Down({760, 540});
    EXPECT_EQ(Take(), V{"A.down"});
    // Off A, onto B, released there: A keeps the press and gets the release, nobody clicks.
    Move({1160, 540});
    EXPECT_EQ(Take(), (V{"A.exit", "B.enter"}));
    Up({1160, 540});
    EXPECT_EQ(Take(), V{"A.up"});
    // Press on A, wander off and come back: a click.
    Move({760, 540});
    Down({760, 540});
    // Leaving does not cancel the press. The release counts as a click because it happens over the
    // object that was pressed, even though the point differs.
    Move({960, 540});
    Move({770, 545});
    Up({770, 545});
    EXPECT_EQ(Take(), (V{"B.exit", "A.enter", "A.down", "A.exit", "A.enter", "A.up", "A.click"}));
    // A quick tap inside one frame still clicks.
    w.PointerDown(Screen({1160, 540}));
    // Both inputs wait for the same frame and no move comes first, so the press itself has to
    // shift the hover from A to B before the down event.
    w.PointerUp(Screen({1160, 540}));
    w.Step();
    EXPECT_EQ(Take(), (V{"A.exit", "B.enter", "B.down", "B.up", "B.click"}));
}

TEST_F(EventFixture, EventsBubbleToTheNearestHandlerAndEnterTheWholeChain) {
    Probe* panel = ProbeBox("Panel", canvas, {0, 0}, {600, 400});
    MakeBox("Icon", panel->gameObject(), {0, 0}, {50, 50});  // no handler of its own
    Move({960, 540});
    EXPECT_EQ(Take(), V{"Panel.enter"});
    Down({960, 540});
    Up({960, 540});
    EXPECT_EQ(Take(), (V{"Panel.down", "Panel.up", "Panel.click"}));
    // From the icon to the panel's bare area: still inside the panel, no exit.
    Move({1200, 540});
    // The panel spans x 660 to 1260 and the icon 935 to 985, so the object under the pointer
    // changes while the hovered handler stays the same.
    EXPECT_EQ(Take(), V{});
}

TEST_F(EventFixture, BlockingBackdropAndPointerOverUI) {
    auto* button = MakeBox("Button", canvas, {0, 0}, {200, 100})->gameObject()->AddComponent<Button>();
    int clicks = 0;
    Subscription s = button->onClick.Subscribe([&] { ++clicks; });
    Move({100, 100});
    EXPECT_FALSE(EventSystem::IsPointerOverUI());
    Move({960, 540});
    EXPECT_TRUE(EventSystem::IsPointerOverUI());
    Down({960, 540});
    Up({960, 540});
    EXPECT_EQ(clicks, 1);

    // A transparent full-screen backdrop in front takes the pointer everywhere.
    Graphic* backdrop = MakeBox("Backdrop", canvas, {0, 0}, {0, 0});
    // Stretching makes the backdrop fill the canvas despite its size of zero. It is the later
    // sibling, which puts it in front of the button.
    backdrop->rectTransform()->Stretch();
    backdrop->color = Color::Clear();
    Move({100, 100});
    EXPECT_TRUE(EventSystem::IsPointerOverUI());
    Move({960, 540});
    Down({960, 540});
    Up({960, 540});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(EventSystem::Get().Raycast(Screen({960, 540})), backdrop->gameObject());

    // A group that does not block raycasts lets the pointer through to the button again.
    backdrop->gameObject()->AddComponent<CanvasGroup>()->blocksRaycasts = false;
    // No move is needed: the pointer still rests at the centre, and the press looks up its target
    // afresh.
    Down({960, 540});
    Up({960, 540});
    EXPECT_EQ(clicks, 2);
    Move({100, 100});
    EXPECT_FALSE(EventSystem::IsPointerOverUI());
}

TEST_F(EventFixture, HigherSortingOrderWinsAndMasksClip) {
    GameObject* front = MakeCanvas("Front", 10);
    // Built after `front`, but drawn under it.
    Probe* back = ProbeBox("Back", canvas, {0, 0}, {300, 300});
    ProbeBox("Front", front, {0, 0}, {100, 100});
    EXPECT_EQ(EventSystem::Get().Raycast(Screen({960, 540}))->name(), "Front");
    EXPECT_EQ(EventSystem::Get().Raycast(Screen({1060, 540})), back->gameObject());
    // A child sticking out of a masked parent is not hit outside the mask.
    back->gameObject()->AddComponent<RectMask>();
    // Centred at 960 + 150 = 1110, this box spans x 1060 to 1160, but the mask ends at 1110. So
    // 1140 hits nothing, and 1100 hits the child in front of its parent.
    Graphic* outside = MakeBox("Outside", back->gameObject(), {150, 0}, {100, 100});
    EXPECT_EQ(EventSystem::Get().Raycast(Screen({1140, 540})), nullptr);
    EXPECT_EQ(EventSystem::Get().Raycast(Screen({1100, 540})), outside->gameObject());
    // Inactive objects are not hit.
    front->SetActive(false);
    EXPECT_EQ(EventSystem::Get().Raycast(Screen({960, 540})), back->gameObject());
}

// A finger has no hover: a move without contact enters nothing. Contact brings enter before down,
// and lifting brings exit after the click.
TEST_F(EventFixture, TouchEntersAtDownAndExitsAtUp) {
    ProbeBox("A", canvas, {0, 0}, {200, 200});
    Touch(InputEvent::Type::PointerMove, Screen({960, 540}));
    w.Step();
    EXPECT_EQ(Take(), V{});
    EXPECT_FALSE(EventSystem::IsPointerOverUI());
    Touch(InputEvent::Type::PointerDown, Screen({960, 540}));
    w.Step();
    EXPECT_EQ(Take(), (V{"A.enter", "A.down"}));
    EXPECT_TRUE(EventSystem::IsPointerOverUI());
    Touch(InputEvent::Type::PointerUp, Screen({960, 540}));
    w.Step();
    EXPECT_EQ(Take(), (V{"A.up", "A.click", "A.exit"}));
    // The pointer-over-UI state is read one frame after the release.
    w.Step();
    EXPECT_FALSE(EventSystem::IsPointerOverUI());
}

TEST_F(EventFixture, SelectableTintsAndDisabledButtonsIgnoreClicks) {
    Graphic* face = MakeBox("Face", canvas, {0, 0}, {200, 100});
    auto* button = face->gameObject()->AddComponent<Button>();
    // Without a fade the tint reaches its target colour in the same step, so it can be compared
    // exactly.
    button->fadeDuration = 0;
    int clicks = 0;
    Subscription s = button->onClick.Subscribe([&] { ++clicks; });
    Move({960, 540});
    EXPECT_EQ(button->CurrentState(), Selectable::State::Highlighted);
    EXPECT_EQ(face->tint, button->highlightedColor);
    Down({960, 540});
    EXPECT_EQ(face->tint, button->pressedColor);
    Move({1400, 540});
    EXPECT_EQ(button->CurrentState(), Selectable::State::Normal);  // pressed but outside
    Up({1400, 540});
    auto* group = face->gameObject()->AddComponent<CanvasGroup>();
    group->interactable = false;
    // The group's change shows in the tint after a frame has run.
    w.Step();
    EXPECT_EQ(face->tint, button->disabledColor);
    Move({960, 540});
    Down({960, 540});
    Up({960, 540});
    EXPECT_EQ(clicks, 0);
    group->interactable = true;
    // The pointer has stayed over the button, so enabling the group again is enough for the next
    // press to count.
    Down({960, 540});
    Up({960, 540});
    EXPECT_EQ(clicks, 1);
    // Hidden while hovered, it comes back normal.
    face->gameObject()->SetActive(false);
    face->gameObject()->SetActive(true);
    // Read without a step in between: hiding the object must already have dropped the highlighted
    // state.
    EXPECT_EQ(button->CurrentState(), Selectable::State::Normal);
}

TEST_F(EventFixture, DraggingAScrollViewCancelsTheButtonsClick) {
    Graphic* view = MakeBox("View", canvas, {0, 0}, {400, 300});
    view->gameObject()->AddComponent<RectMask>();
    auto* scroll = view->gameObject()->AddComponent<ScrollRect>();
    RectTransform* content = MakeRect("Content", view->gameObject(), {0, 0}, {0, 900}, {0, 1});
    // With the anchors and the pivot at the top edge, anchoredPosition.y tells how far the content
    // is scrolled: 0 is the top and 900 - 300 = 600 is the bottom.
    content->anchorMax = {1, 1};
    content->pivot = {0.5f, 1};
    scroll->content = Weak<RectTransform>(content);
    // Without inertia the content stays where the drag leaves it, so the positions below are
    // exact.
    scroll->inertia = false;
    auto* button =
        MakeBox("Row", content->gameObject(), {0, -50}, {300, 80})->gameObject()->AddComponent<Button>();
    // Anchors the row to the top of the content, so its offset of -50 is measured from there and
    // not from the middle.
    button->rectTransform()->anchorMin = button->rectTransform()->anchorMax = {0.5f, 1};
    int clicks = 0;
    Subscription s = button->onClick.Subscribe([&] { ++clicks; });
    // The row's centre: the content's top is the view's top (690), 50 below it.
    Move({960, 640});
    Down({960, 640});
    Move({960, 700});
    Move({960, 760});
    // The row has moved up by 120 along with the content, so it is under the pointer again at the
    // release. The drag must be what suppresses the click, not a miss.
    Up({960, 760});
    EXPECT_EQ(clicks, 0);
    EXPECT_NEAR(content->anchoredPosition.y, 120, 1e-3);
    // Clamped: dragging far down stops at the top.
    Down({960, 600});
    Move({960, 200});
    Up({960, 200});
    // Dragging by -400 from 120 would give -280, which is clamped to 0.
    EXPECT_NEAR(content->anchoredPosition.y, 0, 1e-3);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1, 1e-3);
    // The normalized position runs from 1 at the top to 0 at the bottom.
    scroll->SetVerticalNormalizedPosition(0);
    EXPECT_NEAR(content->anchoredPosition.y, 600, 1e-3);
    // The wheel scrolls too (and is clamped).
    Move({960, 540});
    InputEvent wheel;
    wheel.type = InputEvent::Type::Scroll;
    wheel.scroll = 1;
    Input::Push(wheel);
    w.Step();
    // A positive wheel step moves the content back towards the top by scrollSensitivity.
    EXPECT_NEAR(content->anchoredPosition.y, 600 - scroll->scrollSensitivity, 1e-3);
}

TEST_F(EventFixture, ScrollContentFollowsTheFingerInAScaledPanel) {
    RectTransform* panel = MakeRect("Panel", canvas, {0, 0}, {800, 800});
    // The scale doubles the view on the canvas, but content positions stay in the panel's own
    // units.
    panel->transform().localScale = {2, 2};
    Graphic* view = MakeBox("View", panel->gameObject(), {0, 0}, {200, 150});
    auto* scroll = view->gameObject()->AddComponent<ScrollRect>();
    scroll->inertia = false;
    RectTransform* content = MakeRect("Content", view->gameObject(), {0, 0}, {0, 600}, {0, 1});
    content->anchorMax = {1, 1};
    content->pivot = {0.5f, 1};
    scroll->content = content;
    Move({960, 540});
    Down({960, 540});
    Move({960, 600});
    Move({960, 640});
    Up({960, 640});
    // 100 canvas units of finger are 50 units of content inside a panel scaled by 2.
    EXPECT_NEAR(content->anchoredPosition.y, 50, 1e-3);
    scroll->SetVerticalNormalizedPosition(0);
    // The scroll range is in local units too: 600 - 150 = 450.
    EXPECT_NEAR(content->anchoredPosition.y, 450, 1e-3);
}

TEST_F(EventFixture, HandlerDestroyingItsObjectIsSafe) {
    Graphic* g = MakeBox("Self", canvas, {0, 0}, {100, 100});
    auto* b = g->gameObject()->AddComponent<Button>();
    GameObject* obj = g->gameObject();
    Subscription s = b->onClick.Subscribe([obj] {
        // The object goes inactive and is destroyed while its own click is still being delivered,
        // so the event system must not rely on it after the handler returns.
        obj->SetActive(false);
        GameObject::Destroy(obj);
    });
    Move({960, 540});
    Down({960, 540});
    Up({960, 540});
    // The extra frames let hover handling run with the object gone; hovered() must then be null
    // and not a stale pointer.
    w.Step(2);
    EXPECT_EQ(EventSystem::Get().hovered(), nullptr);
}

}  // namespace
