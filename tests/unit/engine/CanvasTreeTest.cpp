// A canvas keeps the list of its graphics and the shape of its layout between frames; every change
// of the tree must still show in the next draw list and the next layout.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "UITestKit.h"
#include "engine/render/GeometryBatch.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/UIDrawContext.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/Label.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/VerticalLayoutGroup.h"

using namespace eng;
using namespace uitest;

namespace {

using Names = std::vector<std::string>;

// What the canvas must draw, found by walking the tree as it stands (nested canvases draw on
// their own; inactive objects and disabled graphics not at all).
// Each name is followed by a "+" for every enabled mask that clips it.
std::string Clipped(const std::string& name, int masks) {
    // One "+" per mask puts the clipping into the name itself, so a single comparison of name
    // lists checks order, presence and masks together: "Row1" under two enabled masks becomes
    // "Row1++".
    return name + std::string(static_cast<size_t>(masks), '+');
}

// The climb starts at the object itself, so a mask clips the graphic on its own object as well as
// those below. It does not stop at the canvas: a mask on an object above the canvas counts too. A
// mask that is switched off, or whose object has no RectTransform, adds nothing.
int MasksAbove(GameObject* g) {
    int n = 0;
    for (GameObject* p = g; p; p = p->parent())
        if (auto* m = p->GetComponent<RectMask>(); m && m->enabled() && p->GetComponent<RectTransform>()) ++n;
    return n;
}

// Goes depth first, parent before children and siblings in their order, which is the back to front
// order the draw list must have. `root` lets the starting canvas through the nested canvas test;
// the recursion passes false, so a canvas found further down ends that branch. An inactive object
// ends its branch too.
void Walk(GameObject* g, Names& out, bool root) {
    if (!g->activeInHierarchy()) return;
    if (!root && g->GetComponent<Canvas>()) return;
    // An object with two graphics gives its name twice, once per component, so the draw list has
    // to hold both.
    for (auto& c : g->components())
        if (auto* gr = GameObject::As<Graphic>(c.get()); gr && gr->enabled())
            out.push_back(Clipped(g->name(), MasksAbove(g)));
    for (auto& ch : g->children()) Walk(ch.get(), out, false);
}

Names Expected(GameObject* canvas) {
    Names out;
    Walk(canvas, out, true);
    return out;
}

// The canvas's own answer in the same form as Expected, read from the list it keeps. It has to be
// called after each change, because the graphics and their masks are looked up by the same index
// and must come from the same collection.
Names Drawn(GameObject* canvas) {
    Names out;
    Canvas* c = canvas->GetComponent<Canvas>();
    const std::vector<Graphic*>& graphics = c->CollectGraphics();
    for (size_t i = 0; i < graphics.size(); ++i) {
        int masks = 0;
        // The masks kept for a graphic may include one that is switched off, so the enabled state
        // is read here, at the time of asking, and only masks that are on add a "+".
        for (const Canvas::MaskRef& m : c->MasksOf(i)) masks += m.mask->enabled() ? 1 : 0;
        out.push_back(Clipped(graphics[i]->gameObject()->name(), masks));
    }
    return out;
}

// Starts from a known list, then applies the changes one after another to the same tree and
// compares the kept list with a fresh walk. The changes build on each other, so their order
// matters: the box moved into the popup, for one, disappears together with it at the end.
TEST(CanvasTree, TheDrawListFollowsEveryChangeOfTheTree) {
    TestWorld w;
    w.EmptyScene();
    GameObject* canvas = MakeCanvas();
    GameObject* panel = MakeBox("Panel", canvas, {0, 0}, {400, 300})->gameObject();
    MakeBox("Title", panel, {0, 100}, {300, 40});
    GameObject* list = MakeRect("List", panel, {0, 0}, {300, 200})->gameObject();  // no graphic of its own
    Graphic* row1 = MakeBox("Row1", list, {0, 50}, {280, 30});
    Graphic* row2 = MakeBox("Row2", list, {0, 0}, {280, 30});
    GameObject* popup = MakeBox("Popup", canvas, {0, 0}, {200, 100})->gameObject();
    MakeBox("PopupText", popup, {0, 0}, {180, 40});
    popup->SetActive(false);
    GameObject* nested = MakeCanvas("Nested", 5);
    nested->SetParent(panel, false);
    // This box belongs to the nested canvas, so it must be missing from the outer canvas's list
    // until a later change moves it out.
    MakeBox("InNested", nested, {0, 0}, {50, 50});
    GameObject* spare = MakeBox("Spare", canvas, {300, 0}, {20, 20})->gameObject();
    // Fixes the starting point by hand rather than through Expected, so a mistake shared by the
    // walk and the canvas would show here. Popup and its text are inactive, and List has no
    // graphic.
    ASSERT_EQ(Drawn(canvas), (Names{"Panel", "Title", "Row1", "Row2", "Spare"}));

    struct Change {
        const char* what;
        std::function<void()> apply;
    };
    const Change changes[] = {
        {"a hidden popup shown", [&] { popup->SetActive(true); }},
        {"a panel hidden", [&] { panel->SetActive(false); }},
        {"the panel shown again", [&] { panel->SetActive(true); }},
        {"a graphic switched off", [&] { row1->SetEnabled(false); }},
        {"the graphic switched on", [&] { row1->SetEnabled(true); }},
        {"rows swapped", [&] { row2->transform().SetAsFirstSibling(); }},
        {"a row added", [&] { MakeBox("Row3", list, {0, -50}, {280, 30}); }},
        {"an empty object added, then a box under it",
         [&] {
             // The holder has neither a graphic nor a RectTransform, so adding it leaves the draw
             // list as it was. The box below it must still be found, which fails if the canvas
             // does not notice changes under a plain object.
             GameObject* holder = GameObject::Create("Holder", list);
             MakeBox("Held", holder, {0, 0}, {10, 10});
         }},
        {"a mask put on the list", [&] { list->AddComponent<RectMask>(); }},
        {"a mask on the canvas's parent", [&] {
             // The mask goes on an object outside the canvas, so the change happens above the tree
             // the canvas collects from. From here on each drawn name gains one "+" from Frame,
             // and the rows in the masked list carry two.
             GameObject* frame = MakeRect("Frame", nullptr, {0, 0}, {500, 500})->gameObject();
             frame->AddComponent<RectMask>();
             canvas->SetParent(frame, false);
         }},
        {"the list's mask switched off", [&] { list->GetComponent<RectMask>()->SetEnabled(false); }},
        {"and on again", [&] { list->GetComponent<RectMask>()->SetEnabled(true); }},
        {"a box moved to another parent", [&] { spare->SetParent(popup, false); }},
        {"a second graphic on one object", [&] { row2->gameObject()->AddComponent<Graphic>(); }},
        {"the nested canvas's box moved out of it", [&] { nested->children()[0]->SetParent(list, false); }},
        {"a panel destroyed",
         [&] {
             GameObject::Destroy(popup);
             // Destroy takes effect when the frame is run, so a step is needed before the lists
             // are compared. Spare was moved into the popup earlier and goes with it.
             w.Step();
         }},
    };
    for (const Change& c : changes) {
        (void)Drawn(canvas);  // the list as it was, kept by the canvas
        c.apply();
        EXPECT_EQ(Drawn(canvas), Expected(canvas)) << "after " << c.what;
    }
}

// A column of fixed-height children under a ContentSizeFitter, checked against sums done by hand.
// With a spacing of 10, A (40) and B (60) make 40 + 10 + 60 = 110, and B's top lies 40 + 10 = 50
// below the content's top.
TEST(CanvasTree, LayoutAndFittersFollowChangesOfTheTree) {
    TestWorld w;
    w.EmptyScene();
    GameObject* canvas = MakeCanvas();
    RectTransform* content = MakeRect("Content", canvas, {0, 0}, {300, 10});
    content->pivot = {0.5f, 1};
    auto* v = content->gameObject()->AddComponent<VerticalLayoutGroup>();
    v->spacing = 10;
    content->gameObject()->AddComponent<ContentSizeFitter>()->verticalFit =
        ContentSizeFitter::FitMode::PreferredSize;
    RectTransform* a = MakeRect("A", content->gameObject(), {0, 0}, {100, 40});
    RectTransform* b = MakeRect("B", content->gameObject(), {0, 0}, {100, 60});
    RectTransform* loose = MakeRect("Loose", canvas, {0, 0}, {100, 20});
    // Distance from the content's top edge down to the top edge of `r`. With y running up, a
    // rectangle's top is y + h, so the child's top is subtracted from the content's and the result
    // grows downwards.
    auto top = [&](RectTransform* r) {
        Rect c = content->WorldRect(), o = r->WorldRect();
        return (c.y + c.h) - (o.y + o.h);
    };
    Canvas::UpdateAllLayouts();
    ASSERT_NEAR(content->size().y, 110, 1e-3);
    ASSERT_NEAR(top(b), 50, 1e-3);

    struct Step {
        const char* what;
        std::function<void()> apply;
        float height;          // of the fitted content
        RectTransform* which;  // a child and where its top is
        float top;
    };
    // Each step starts from the tree the previous one left. Swapped, B comes first and A starts at
    // 60 + 10 = 70; Loose (20) then makes 110 + 10 + 20 = 140 and starts at 120; C (30) makes 140
    // + 10 + 30 = 180. With the group off, nothing moves, so the last row repeats the numbers
    // before it.
    const Step steps[] = {
        {"a child hidden", [&] { a->gameObject()->SetActive(false); }, 60, b, 0},
        {"shown again", [&] { a->gameObject()->SetActive(true); }, 110, b, 50},
        {"children swapped", [&] { b->transform().SetAsFirstSibling(); }, 110, a, 70},
        {"a child moved in from elsewhere", [&] { loose->gameObject()->SetParent(content->gameObject(), false); },
         140, loose, 120},
        {"a child added", [&] { MakeRect("C", content->gameObject(), {0, 0}, {100, 30}); }, 180, loose, 120},
        {"the group switched off: children stay, the fitter takes the current size",
         [&] { v->SetEnabled(false); }, 180, loose, 120},
    };
    for (const Step& s : steps) {
        // Without this run there would be no plan from before the change, and a plan wrongly kept
        // could not be told from one made anew.
        Canvas::UpdateAllLayouts();  // the plan of the tree as it was
        s.apply();
        Canvas::UpdateAllLayouts();
        EXPECT_NEAR(content->size().y, s.height, 1e-3) << "after " << s.what;
        EXPECT_NEAR(top(s.which), s.top, 1e-3) << "after " << s.what;
    }
}

// Every rectangle's canvas corners as its own Transforms put them: the layout pass works the
// rectangles out top-down in one go, and the drawing composes the chain from the top, so both are
// checked against each rectangle asked on its own.
void ExpectPlacedAsAskedAlone(GameObject* g, const char* after) {
    // An inactive object is skipped with its whole subtree, so a rectangle left unplaced while
    // hidden is no failure.
    if (!g->activeInHierarchy()) return;
    if (auto* rt = g->GetComponent<RectTransform>()) {
        // Copied before Refresh, which works out this rectangle's place on its own and may write
        // it to the same Transform. The comparison below is exact: the pass must reach the same
        // numbers, not merely close ones.
        const Vec3 placed = g->transform().localPosition;
        rt->Refresh();
        EXPECT_EQ(g->transform().localPosition.x, placed.x) << g->name() << " after " << after;
        EXPECT_EQ(g->transform().localPosition.y, placed.y) << g->name() << " after " << after;
        Rect r = rt->rect();
        Vec2 corners[4];
        rt->GetWorldCorners(corners);
        // Bottom left, top left, top right, bottom right, in the order GetWorldCorners fills its
        // array; the loop compares them by index.
        const Vec2 local[4] = {{r.x, r.y}, {r.x, r.y + r.h}, {r.x + r.w, r.y + r.h}, {r.x + r.w, r.y}};
        for (int k = 0; k < 4; ++k) {
            Vec2 p = local[k];
            // Carries the corner up one rectangle at a time: scale, then rotate, then move. With a
            // scale of (1.5, 0.5) and a rotation of 20 degrees, (10, 0) becomes (15, 0), then
            // about (14.1, 5.1), and the localPosition is added last. The climb visits rectangles
            // only, so the Transform of a plain object in between adds nothing.
            for (RectTransform* up = rt; up; up = up->ParentRect()) {
                const Transform& t = up->gameObject()->transform();
                float rad = t.localRotation * math::DEG2RAD;
                Vec2 s{p.x * t.localScale.x, p.y * t.localScale.y};
                p = {s.x * std::cos(rad) - s.y * std::sin(rad) + t.localPosition.x,
                     s.x * std::sin(rad) + s.y * std::cos(rad) + t.localPosition.y};
            }
            // These corners come from a chain of sines and products, so they get a tolerance,
            // unlike the positions above.
            EXPECT_NEAR(corners[k].x, p.x, 1e-2) << g->name() << " corner " << k << " after " << after;
            EXPECT_NEAR(corners[k].y, p.y, 1e-2) << g->name() << " corner " << k << " after " << after;
        }
    }
    for (auto& ch : g->children()) ExpectPlacedAsAskedAlone(ch.get(), after);
}

// The tree mixes stretched anchors, off-centre pivots, rotation, uneven scale, a layout group with
// a fitter and a nested canvas, so that an error in any one of them moves a corner. The first
// entry, "nothing", checks the initial placement before the changes pile up.
TEST(CanvasTree, TheLayoutPassPlacesEveryRectangleAsItWouldAlone) {
    TestWorld w;
    w.EmptyScene();
    GameObject* canvas = MakeCanvas();
    RectTransform* panel = MakeRect("Panel", canvas, {40, -20}, {-200, -100});
    panel->SetAnchors({0, 0}, {1, 1});
    panel->pivot = {0.25f, 0.75f};
    RectTransform* tilted = MakeRect("Tilted", panel->gameObject(), {30, 10}, {300, 200}, {1, 0});
    tilted->transform().localRotation = 20;
    // Uneven scale together with rotation makes the order of the two matter: swapping them would
    // give other corners for everything below.
    tilted->transform().localScale = {1.5f, 0.5f};
    // A plain object between two rectangles: the lower one sits in the upper one.
    GameObject* holder = GameObject::Create("Holder", tilted->gameObject());
    RectTransform* inner = MakeRect("Inner", holder, {-10, 5}, {-20, -40});
    inner->SetAnchors({0.1f, 0.2f}, {0.9f, 0.7f});
    RectTransform* list = MakeRect("List", inner->gameObject(), {0, 0}, {160, 10}, {0, 1});
    list->gameObject()->AddComponent<VerticalLayoutGroup>()->spacing = 4;
    list->gameObject()->AddComponent<ContentSizeFitter>()->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    RectTransform* row = MakeRect("Row", list->gameObject(), {0, 0}, {100, 30});
    MakeRect("RowLabel", row->gameObject(), {5, 0}, {-10, 0})->SetAnchors({0, 0}, {1, 1});
    MakeRect("Row2", list->gameObject(), {0, 0}, {100, 20});
    // The check walks through nested canvases without stopping, so this canvas and its box are
    // compared along with the rest.
    GameObject* nested = MakeCanvas("Nested", 3);
    nested->SetParent(inner->gameObject(), false);
    MakeRect("InNested", nested, {8, 8}, {40, 40}, {0, 0});

    struct Change {
        const char* what;
        std::function<void()> apply;
    };
    const Change changes[] = {
        {"nothing", [] {}},
        {"the panel resized", [&] { panel->sizeDelta = {-400, -50}; }},
        {"the panel's pivot moved", [&] { panel->pivot = {1, 0}; }},
        {"the tilted box's anchors changed", [&] { tilted->SetAnchors({0.2f, 0.2f}, {0.6f, 0.9f}); }},
        {"the tilted box moved", [&] { tilted->anchoredPosition = {-60, 25}; }},
        {"a row grown", [&] { row->sizeDelta = {100, 70}; }},
        {"a row added", [&] { MakeRect("Row3", list->gameObject(), {0, 0}, {50, 15}); }},
        {"the holder moved under the panel", [&] { holder->SetParent(panel->gameObject(), false); }},
        {"the tilted box hidden", [&] { tilted->gameObject()->SetActive(false); }},
    };
    // By the time the tilted box is hidden, the holder has been moved under the panel, so the
    // inner rectangles are still active and still checked in the last round.
    for (const Change& c : changes) {
        c.apply();
        Canvas::UpdateAllLayouts();
        ExpectPlacedAsAskedAlone(canvas, c.what);
    }
}

// The layout pass places the Transforms again only when something it reads has changed since it
// last ran; every kind of change, made after a run, must still move what it moves.
TEST(CanvasTree, EveryKindOfChangeAfterARunIsPlacedByTheNext) {
    TestWorld w;
    w.EmptyScene();
    GameObject* canvas = MakeCanvas();
    RectTransform* panel = MakeRect("Panel", canvas, {40, -20}, {-200, -100});
    panel->SetAnchors({0, 0}, {1, 1});
    RectTransform* box = MakeRect("Box", panel->gameObject(), {30, 10}, {300, 200}, {1, 0});
    RectTransform* corner = MakeRect("Corner", box->gameObject(), {0, 0}, {20, 20}, {1, 1});
    RectTransform* list = MakeRect("List", panel->gameObject(), {0, 0}, {200, 10}, {0, 1});
    list->pivot = {0, 1};
    auto* group = list->gameObject()->AddComponent<VerticalLayoutGroup>();
    list->gameObject()->AddComponent<ContentSizeFitter>()->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    RectTransform* first = MakeRect("First", list->gameObject(), {0, 0}, {200, 30});
    RectTransform* second = MakeRect("Second", list->gameObject(), {0, 0}, {200, 30});
    RectTransform* labelRect = MakeRect("Text", list->gameObject(), {0, 0}, {200, 40});
    // A fitter inside a fitted list: the label's height depends on its text, and both the rows
    // below it and the height of the list depend on the label's.
    labelRect->gameObject()->AddComponent<ContentSizeFitter>()->verticalFit =
        ContentSizeFitter::FitMode::PreferredSize;
    auto* label = labelRect->gameObject()->AddComponent<Label>();
    label->fontSize = 30;
    label->text = "Short";
    RectTransform* below = MakeRect("Below", list->gameObject(), {0, 0}, {200, 20});
    RectTransform* other = MakeRect("Other", canvas, {0, 0}, {50, 50});
    auto height = [&] { return list->size().y; };

    struct Change {
        const char* what;
        std::function<void()> apply;
    };
    const Change changes[] = {
        {"nothing", [] {}},
        {"a size", [&] { box->sizeDelta = {120, 80}; }},
        {"one axis of a size", [&] { box->sizeDelta.y = 140; }},
        {"a position nudged", [&] { box->anchoredPosition += Vec2{-15, 5}; }},
        {"one axis of a position", [&] { box->anchoredPosition.x -= 7; }},
        {"a pivot", [&] { box->pivot = {0, 1}; }},
        {"anchors", [&] { box->SetAnchors({0.2f, 0.1f}, {0.6f, 0.5f}); }},
        {"one axis of an anchor", [&] { corner->anchorMin.x = 0; }},
        {"the panel's inset", [&] { panel->Stretch(25); }},
        {"a box moved by its canvas point", [&] { other->SetPosition({300, 200}); }},
        {"a box moved to another parent", [&] { other->gameObject()->SetParent(box->gameObject(), false); }},
        {"a row hidden", [&] { first->gameObject()->SetActive(false); }},
        {"the row shown", [&] { first->gameObject()->SetActive(true); }},
        {"a row grown", [&] { second->sizeDelta = {200, 55}; }},
        {"the group's spacing", [&] { group->spacing = 12; }},
        {"a row's preferred height", [&] {
             auto* le = first->gameObject()->AddComponent<LayoutElement>();
             // Runs a frame between adding the component and setting its field, so that the height
             // is written to an element that already exists rather than arriving together with it.
             w.Step();
             le->preferredHeight = 44;
         }},
        {"the text of a fitted label",
         [&] { label->text = "A much longer line of text that has to wrap at least once in two hundred units"; }},
        {"the group switched off", [&] { group->SetEnabled(false); }},
        {"and on", [&] { group->SetEnabled(true); }},
        {"the window resized", [&] { w.backend().NullGfx().SetScreenSize({1280, 1024}); }},
        {"the canvas scaler's reference", [&] {
             canvas->GetComponent<CanvasScaler>()->referenceResolution = {1280, 720};
         }},
    };
    // The list starts with a height of 10 that no layout has touched, so a pass is run before the
    // first height is remembered.
    Canvas::UpdateAllLayouts();
    float lastHeight = height();
    for (const Change& c : changes) {
        Canvas::UpdateAllLayouts();  // placed as the tree stands: the next run has nothing new
        c.apply();
        Canvas::UpdateAllLayouts();
        ExpectPlacedAsAskedAlone(canvas, c.what);
        // The rows of the list stack from its top, the label's fitted height included.
        const Rect top = list->WorldRect();
        // `y` is where the next row's top must be. It starts at the list's top edge and after each
        // row drops to that row's bottom less the spacing: with a top at 100, a row 30 high and a
        // spacing of 12, the next row starts at 58.
        float y = top.y + top.h;
        for (RectTransform* row : {first, second, labelRect, below}) {
            // A hidden row takes neither height nor spacing, so `y` stays put and the next visible
            // row must close the gap.
            if (!row->gameObject()->activeInHierarchy()) continue;
            const Rect r = row->WorldRect();
            // While the group is off nothing stacks the rows, so a changed row may overlap its
            // neighbours and only the general placement check above applies.
            if (group->enabled()) EXPECT_NEAR(r.y + r.h, y, 0.05f) << row->gameObject()->name() << " after " << c.what;
            y = r.y - group->spacing;
        }
        // The text must match the table's entry word for word, or this check is no longer reached.
        // A wrapped label must make the list over 20 units taller, which shows that the new height
        // went through the label's fitter, the group and the list's fitter in a single pass.
        if (std::string(c.what) == "the text of a fitted label") EXPECT_GT(height(), lastHeight + 20);
        // Updated after each change, so that the text is measured against the list just before it
        // changed, not against the list at the start.
        lastHeight = height();
    }
}

// A graphic keeps its rectangle and the canvas groups above it between frames; the alpha it draws
// with must still be what the groups above give after every change.
TEST(CanvasTree, TheDrawnAlphaFollowsTheGroupsAbove) {
    TestWorld w;
    w.EmptyScene();
    GameObject* canvas = MakeCanvas();
    GameObject* panel = MakeBox("Panel", canvas, {0, 0}, {400, 300})->gameObject();
    GameObject* inner = MakeRect("Inner", panel, {0, 0}, {200, 100})->gameObject();
    Graphic* text = MakeBox("Text", inner, {0, 0}, {100, 40});
    GameObject* elsewhere = MakeRect("Elsewhere", canvas, {0, 0}, {50, 50})->gameObject();
    elsewhere->AddComponent<CanvasGroup>()->alpha = 0.2f;
    // Filled in by the changes that add the groups and used by the later ones, so those entries
    // must stay ahead of the rest.
    CanvasGroup* outer = nullptr;
    CanvasGroup* own = nullptr;
    struct Change {
        const char* what;
        std::function<void()> apply;
        float alpha;
    };
    const Change changes[] = {
        {"no groups", [] {}, 1},
        {"a group on the panel", [&] { (outer = panel->AddComponent<CanvasGroup>())->alpha = 0.5f; }, 0.5f},
        {"its alpha lowered", [&] { outer->alpha = 0.25f; }, 0.25f},
        {"a group on the graphic's own object",
         [&] { (own = text->gameObject()->AddComponent<CanvasGroup>())->alpha = 0.5f; }, 0.125f},
        {"the panel's group switched off", [&] { outer->SetEnabled(false); }, 0.5f},
        {"and on", [&] { outer->SetEnabled(true); }, 0.125f},
        {"the own group ignores its parents", [&] { own->ignoreParentGroups = true; }, 0.5f},
        {"and heeds them again", [&] { own->ignoreParentGroups = false; }, 0.125f},
        {"an alpha out of range", [&] { outer->alpha = 3; }, 0.5f},
        {"the inner box moved under a faded box", [&] { inner->SetParent(elsewhere, false); }, 0.1f},
        {"the own group destroyed",
         [&] {
             GameObject::Destroy(own);
             // The destroyed group counts until the frame is run; without the step the alpha would
             // still be 0.1.
             w.Step();
         },
         0.2f},
    };
    for (const Change& c : changes) {
        (void)text->DrawColor();  // what the graphic kept, from the tree as it was
        c.apply();
        EXPECT_NEAR(text->DrawColor().a, c.alpha, 1e-5) << "after " << c.what;
        // The table gives the number, and AlphaFor gives the answer from the tree as it stands;
        // agreeing with both rules out a kept list of groups that has gone out of date.
        EXPECT_NEAR(text->DrawColor().a, CanvasGroup::AlphaFor(text->gameObject()), 1e-5) << "after " << c.what;
        // The rectangle kept by the graphic must still be the one on its object, even after the
        // object was moved to another parent.
        EXPECT_EQ(text->rectTransform(), text->gameObject()->GetComponent<RectTransform>());
    }
}

}  // namespace

namespace {

// Graphics keep the vertices they built while nothing they were built from changes: every input
// changed after a draw must show in the next draw, exactly as a graphic drawing it for the first
// time gives it.
struct Recorder : NullGraphics {
    // Owns copies of the vertices and indices, since the arrays handed to DrawGeometry belong to
    // the caller and need not outlive the call.
    struct Call {
        TextureId texture;
        std::vector<Vertex> vertices;
        std::vector<int> indices;
    };
    std::vector<Call> calls;
    void DrawGeometry(TextureId texture, const Vertex* v, int vertexCount, const int* idx, int indexCount) override {
        calls.push_back({texture, {v, v + vertexCount}, {idx, idx + indexCount}});
    }
};

// Compares without tolerance: a kept drawing and a fresh one come from the same inputs and should
// match bit for bit. Texture, indices, vertices and the order of calls all count. The sizes are
// compared first, which keeps the indexing into `b` within bounds.
bool SameCalls(const std::vector<Recorder::Call>& a, const std::vector<Recorder::Call>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].texture != b[i].texture || a[i].indices != b[i].indices ||
            a[i].vertices.size() != b[i].vertices.size())
            return false;
        for (size_t k = 0; k < a[i].vertices.size(); ++k) {
            const Vertex &p = a[i].vertices[k], &q = b[i].vertices[k];
            if (!(p.position == q.position && p.color == q.color && p.uv == q.uv)) return false;
        }
    }
    return true;
}

// Draws one graphic as its canvas would, into `out`.
void DrawAlone(Graphic* g, Canvas* canvas, Vec2 screen, std::vector<Recorder::Call>& out) {
    // The recorder is declared before the batch that draws into it, so it also outlives it. Both
    // are new for each call, so nothing from an earlier draw can get in.
    Recorder rec;
    GeometryBatch batch(rec);
    UIDrawContext ctx;
    ctx.batch = &batch;
    ctx.canvas = canvas;
    ctx.scale = canvas->ScaleFactor();
    ctx.screenHeight = screen.y;
    g->Draw(ctx);
    // The batch may hold geometry back until it is flushed, so the calls are taken only
    // afterwards. The move replaces whatever `out` held.
    batch.Flush();
    out = std::move(rec.calls);
}

// A graphic of the same kind and settings on a new object at the same place, never drawn before.
template <class G>
G* Twin(G* g) {
    GameObject* src = g->gameObject();
    GameObject* copy = GameObject::Create(src->name() + " twin", src->parent());
    auto* from = src->GetComponent<RectTransform>();
    auto* rt = copy->AddComponent<RectTransform>();
    rt->anchorMin = from->anchorMin;
    rt->anchorMax = from->anchorMax;
    rt->pivot = from->pivot;
    rt->anchoredPosition = from->anchoredPosition;
    rt->sizeDelta = from->sizeDelta;
    // Scale and rotation live on the Transform and not in the rectangle's fields, so they are
    // copied separately. The local position is left out, since it follows from the anchors, pivot,
    // position and size copied above.
    copy->transform().localScale = src->transform().localScale;
    copy->transform().localRotation = src->transform().localRotation;
    G* twin = copy->AddComponent<G>();
    twin->color = g->color;
    twin->tint = g->tint;
    // Anything that is not exactly an Image takes the other branch and must have the Label's
    // fields, or the template does not compile.
    if constexpr (std::is_same_v<G, Image>) {
        // Both images point to the same Sprite object, so a change made inside the sprite, such as
        // its rect or border, reaches the twin without being copied.
        twin->sprite = g->sprite;
        twin->type = g->type;
        twin->fillMethod = g->fillMethod;
        twin->fillOrigin = g->fillOrigin;
        twin->fillAmount = g->fillAmount;
        twin->fillClockwise = g->fillClockwise;
        twin->preserveAspect = g->preserveAspect;
        twin->pixelsPerUnitMultiplier = g->pixelsPerUnitMultiplier;
    } else {
        twin->text = g->text;
        twin->font = g->font;
        twin->fontSize = g->fontSize;
        twin->alignment = g->alignment;
        twin->wrap = g->wrap;
        twin->richText = g->richText;
        twin->bold = g->bold;
        twin->autoSize = g->autoSize;
        twin->minSize = g->minSize;
        twin->maxSize = g->maxSize;
        twin->lineSpacing = g->lineSpacing;
        twin->characterSpacing = g->characterSpacing;
    }
    return twin;
}

// Shared by the drawing tests and the fitter test below; the tests above declare a local type of
// the same name, which hides this one inside them.
struct Change {
    const char* what;
    std::function<void()> apply;
};

// Draws `g`, applies each change, and checks that the next draw differs from the last one and
// matches a fresh twin's.
template <class G>
void ExpectEveryChangeDrawn(TestWorld& w, G* g, Canvas* canvas, const std::vector<Change>& changes) {
    std::vector<Recorder::Call> before, after, fresh;
    for (const Change& c : changes) {
        Canvas::UpdateAllLayouts();
        // Read anew each round, and again after the change, because some changes resize the
        // screen, and the draw context needs the height that is current.
        const Vec2 screen = w.backend().NullGfx().ScreenSize();
        DrawAlone(g, canvas, screen, before);
        // The first draw may build the vertices and the second may use the kept ones, so equal
        // results show that reuse alone changes nothing. It also makes sure something has been
        // kept before the change is applied.
        DrawAlone(g, canvas, screen, after);
        ASSERT_TRUE(SameCalls(before, after)) << "a second draw before " << c.what;
        c.apply();
        Canvas::UpdateAllLayouts();
        const Vec2 now = w.backend().NullGfx().ScreenSize();
        DrawAlone(g, canvas, now, after);
        // Made after the change and the layout pass, so it has no earlier drawing to fall back on.
        G* twin = Twin(g);
        DrawAlone(twin, canvas, now, fresh);
        // The twin stays under the panel for the rest of the test; switching it off keeps it out
        // of the later passes, while the next round makes a new one.
        twin->gameObject()->SetActive(false);
        // Guards the test itself: if a change did not alter the picture, the comparison with the
        // twin would pass even with a stale drawing and prove nothing.
        EXPECT_FALSE(SameCalls(before, after)) << c.what << " does not show";
        EXPECT_TRUE(SameCalls(after, fresh)) << "after " << c.what << " the kept drawing is stale";
    }
}

// Covers the image's own fields and also what it only refers to: its sprite, the sprite's texture,
// the parent's Transform, the group and the screen. Those can change without the image being told.
TEST(CanvasTree, AnImageDrawsEveryChangeOfWhatItIsBuiltFrom) {
    TestWorld w;
    w.EmptyScene();
    GameObject* canvas = MakeCanvas();
    Canvas* c = canvas->GetComponent<Canvas>();
    RectTransform* panel = MakeRect("Panel", canvas, {0, 0}, {600, 400});
    auto* group = panel->gameObject()->AddComponent<CanvasGroup>();
    auto* img = MakeRect("Image", panel->gameObject(), {10, 20}, {200, 100})->gameObject()->AddComponent<Image>();
    // One buffer serves both pages: 256 * 256 and 128 * 512 are both 65536 pixels, or 262144
    // bytes.
    std::vector<uint8_t> pixels(256 * 256 * 4, 255);
    auto page = Texture::Create(256, 256, pixels.data());
    auto other = Texture::Create(128, 512, pixels.data());
    ASSERT_TRUE(page && other);
    auto sprite = std::make_shared<Sprite>(page, IntRect{0, 0, 64, 32});
    img->sprite = sprite;

    const std::vector<Change> changes = {
        {"moved", [&] { img->rectTransform()->anchoredPosition = {30, 20}; }},
        {"resized", [&] { img->rectTransform()->sizeDelta = {240, 100}; }},
        {"its parent moved", [&] { panel->anchoredPosition = {-50, 0}; }},
        {"its parent scaled (a punch tween)", [&] { panel->transform().localScale = {1.2f, 1.2f}; }},
        {"rotated", [&] { img->transform().localRotation = 15; }},
        {"recoloured", [&] { img->color = Color{1, 0, 0, 1}; }},
        {"tinted", [&] { img->tint = Color{0.5f, 0.5f, 0.5f, 1}; }},
        {"its group faded", [&] { group->alpha = 0.5f; }},
        {"its sprite moved on its atlas page", [&] { sprite->rect = {64, 32, 64, 32}; }},
        {"its sprite moved to another page", [&] { sprite->texture = other; }},
        {"its page given other pixels", [&] {
             // The Texture object stays the same and only what it holds is swapped, so comparing
             // Texture pointers would miss this. The recorder sees it because it stores the
             // texture id that was drawn with.
             other->Replace(w.backend().NullGfx().CreateTexture(128, 512, pixels.data(), TextureAccess::Static));
         }},
        {"another sprite", [&] { img->sprite = std::make_shared<Sprite>(page, IntRect{0, 0, 100, 50}); }},
        {"aspect kept", [&] { img->preserveAspect = true; }},
        {"filled", [&] {
             // The type and the amount change together, and the following entries rely on the
             // image staying filled until it becomes sliced.
             img->type = Image::Type::Filled;
             img->fillAmount = 0.5f;
         }},
        {"fill amount", [&] { img->fillAmount = 0.75f; }},
        {"fill method", [&] { img->fillMethod = Image::FillMethod::Radial360; }},
        {"fill origin", [&] { img->fillOrigin = Image::FillOrigin::Top; }},
        {"fill direction", [&] { img->fillClockwise = false; }},
        {"sliced", [&] {
             img->type = Image::Type::Sliced;
             // Goes through img->sprite, because the image was given another sprite earlier and
             // the local `sprite` is no longer the one drawn. For the same reason the entry that
             // removes the sprite has to stay last: the ones before it would dereference null.
             img->sprite->border = {10, 10, 10, 10};
         }},
        {"its borders", [&] { img->sprite->border = {20, 10, 10, 10}; }},
        {"its border scale", [&] { img->pixelsPerUnitMultiplier = 2; }},
        {"its sprite resolution", [&] { img->sprite->pixelsPerUnit = 200; }},
        {"the screen resized (canvas scale)", [&] { w.backend().NullGfx().SetScreenSize({1280, 720}); }},
        {"the screen made taller only", [&] { w.backend().NullGfx().SetScreenSize({1280, 900}); }},
        {"no sprite", [&] { img->sprite = nullptr; }},
    };
    ExpectEveryChangeDrawn(w, img, c, changes);
}

// The same procedure for text, where a change may alter the line breaks as well as the vertices:
// at a width of 90 the text has to wrap again, while a move or a new colour keeps the lines and
// changes only what is drawn.
TEST(CanvasTree, ALabelDrawsEveryChangeOfWhatItIsBuiltFrom) {
    TestWorld w;
    w.EmptyScene();
    GameObject* canvas = MakeCanvas();
    Canvas* c = canvas->GetComponent<Canvas>();
    RectTransform* panel = MakeRect("Panel", canvas, {0, 0}, {600, 400});
    auto* group = panel->gameObject()->AddComponent<CanvasGroup>();
    auto* label = MakeRect("Label", panel->gameObject(), {10, 20}, {300, 100})->gameObject()->AddComponent<Label>();
    label->text = "Scratch";
    label->fontSize = 30;

    // The longer text comes first so that the narrowed box has two words to break between, and the
    // settings after it work on text that is already wrapped.
    const std::vector<Change> changes = {
        {"new text", [&] { label->text = "Scratch more"; }},
        {"moved", [&] { label->rectTransform()->anchoredPosition = {30, 20}; }},
        {"narrowed (the text wraps)", [&] { label->rectTransform()->sizeDelta = {90, 100}; }},
        {"its parent moved", [&] { panel->anchoredPosition = {-50, 0}; }},
        {"its parent scaled", [&] { panel->transform().localScale = {1.2f, 1.2f}; }},
        {"rotated", [&] { label->transform().localRotation = 15; }},
        {"recoloured", [&] { label->color = Color{1, 0, 0, 1}; }},
        {"tinted", [&] { label->tint = Color{0.5f, 0.5f, 0.5f, 1}; }},
        {"its group faded", [&] { group->alpha = 0.5f; }},
        {"font size", [&] { label->fontSize = 40; }},
        {"bold", [&] { label->bold = true; }},
        {"aligned", [&] { label->alignment = Label::Align::TopLeft; }},
        {"spaced", [&] { label->characterSpacing = 4; }},
        {"the screen resized (canvas scale)", [&] { w.backend().NullGfx().SetScreenSize({1280, 720}); }},
        {"the screen made taller only", [&] { w.backend().NullGfx().SetScreenSize({1280, 900}); }},
    };
    ExpectEveryChangeDrawn(w, label, c, changes);
}

}  // namespace

namespace {

// Every rectangle under `g`, as the layout left it.
void Rects(GameObject* g, std::vector<float>& out) {
    if (auto* rt = g->GetComponent<RectTransform>()) {
        const Rect r = rt->WorldRect();
        out.insert(out.end(), {r.x, r.y, r.w, r.h});
    }
    for (auto& ch : g->children()) Rects(ch.get(), out);
}

// Size fitters and layout groups run again only when something they read has changed since a
// run that changed nothing: after every kind of change, the canvas's own passes must leave the
// tree where a pass that works everything out again leaves it.
TEST(CanvasTree, FittersAndGroupsFollowEverySettingTheyRead) {
    TestWorld w;
    w.EmptyScene();
    GameObject* canvas = MakeCanvas();
    RectTransform* list = MakeRect("List", canvas, {0, 0}, {400, 10}, {0, 1});
    list->pivot = {0, 1};
    auto* column = list->gameObject()->AddComponent<VerticalLayoutGroup>();
    // With the column controlling its children's sizes, what the label, the icon and the spacer
    // ask for decides the rows, so changes to text, sprite and LayoutElement can reach the layout.
    column->childControlHeight = true;
    column->childControlWidth = true;
    // The fit modes stay at their defaults until a change near the end sets the horizontal one.
    auto* fitter = list->gameObject()->AddComponent<ContentSizeFitter>();
    auto* label = MakeRect("Text", list->gameObject(), {0, 0}, {400, 40})->gameObject()->AddComponent<Label>();
    label->fontSize = 30;
    label->text = "Short";
    auto* icon = MakeRect("Icon", list->gameObject(), {0, 0}, {10, 10})->gameObject()->AddComponent<Image>();
    // The sprite has no texture, as nothing is drawn in this test; the layout needs only the size
    // of its rect.
    icon->sprite = std::make_shared<Sprite>(nullptr, IntRect{0, 0, 64, 32});
    RectTransform* spacer = MakeRect("Spacer", list->gameObject(), {0, 0}, {100, 10});
    auto* element = spacer->gameObject()->AddComponent<LayoutElement>();
    element->preferredHeight = 20;
    RectTransform* grid = MakeRect("Grid", list->gameObject(), {0, 0}, {400, 10});
    auto* cells = grid->gameObject()->AddComponent<GridLayoutGroup>();
    for (int i = 0; i < 5; ++i) MakeRect("Cell" + std::to_string(i), grid->gameObject(), {0, 0}, {10, 10});
    GameObject* last = MakeRect("Last", list->gameObject(), {0, 0}, {100, 15})->gameObject();

    const Change changes[] = {
        {"nothing", [] {}},
        {"a label's text", [&] { label->text = "A much longer line of text that wraps at least once in four hundred"; }},
        {"its font size", [&] { label->fontSize = 40; }},
        {"bold", [&] { label->bold = true; }},
        {"its line spacing", [&] { label->lineSpacing = 1.5f; }},
        {"its letter spacing", [&] { label->characterSpacing = 6; }},
        {"no wrapping", [&] { label->wrap = false; }},
        {"auto size", [&] {
             label->autoSize = true;
             label->maxSize = 20;
         }},
        {"another sprite", [&] { icon->sprite = std::make_shared<Sprite>(nullptr, IntRect{0, 0, 64, 96}); }},
        {"the sprite made at another size", [&] { icon->sprite->rect = {0, 0, 64, 160}; }},
        {"a preferred height", [&] { element->preferredHeight = 50; }},
        {"a minimum height", [&] { element->minHeight = 70; }},
        {"a flexible height", [&] {
             // The flexible height and the column's force expand setting are changed in one step,
             // so the round checks their combined effect.
             element->flexibleHeight = 1;
             column->childForceExpandHeight = true;
         }},
        {"left out of the layout", [&] { element->ignoreLayout = true; }},
        {"the column's spacing", [&] { column->spacing = 9; }},
        {"its padding", [&] { column->padding.top = 14; }},
        {"its alignment", [&] { column->childAlignment = TextAnchor::UpperRight; }},
        {"its order", [&] { column->reverseArrangement = true; }},
        {"widths its own again", [&] { column->childControlWidth = false; }},
        {"the grid's cells", [&] { cells->cellSize = {150, 60}; }},
        {"its spacing", [&] { cells->spacing = {5, 7}; }},
        {"a fixed column count", [&] {
             // A single column puts the five cells in five rows. With the cell height of 60 and
             // the spacing of 7 set just before, they take 5 * 60 + 4 * 7 = 328 units, so the grid
             // asks the column for another height.
             cells->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
             cells->constraintCount = 1;
         }},
        {"its start corner", [&] { cells->startCorner = GridLayoutGroup::Corner::LowerRight; }},
        {"the fitter fits the width too", [&] { fitter->horizontalFit = ContentSizeFitter::FitMode::PreferredSize; }},
        {"a row destroyed (gone at the end of the frame)", [&] { GameObject::Destroy(last); }},
    };
    std::vector<float> kept, full;
    for (const Change& c : changes) {
        Canvas::UpdateAllLayouts();
        Canvas::UpdateAllLayouts();  // settled: the next passes have nothing new
        c.apply();
        // Two passes here too, so that what is compared is the settled tree and not a state
        // halfway, where one size has changed and another that depends on it has not.
        Canvas::UpdateAllLayouts();
        Canvas::UpdateAllLayouts();
        kept.clear();
        Rects(canvas, kept);
        // Runs on the tree the kept passes left, and so must find nothing to correct. The order
        // matters: the first list has to be taken before this call, which may move the rectangles.
        UILayout::LayoutTree(canvas);
        full.clear();
        Rects(canvas, full);
        // An exact comparison of floats: a settled layout worked out again from the same inputs
        // must give the same numbers, and a tolerance could hide a small drift from pass to pass.
        EXPECT_EQ(kept, full) << "after " << c.what;
    }
}

}  // namespace
