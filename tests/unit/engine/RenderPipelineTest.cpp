/*
 * Checks in which order the render pipeline draws, what it leaves out, and how draws are batched.
 * The ordering tests use NamedRenderer, which appends its name to the shared list g_drawn instead
 * of drawing; Frame empties that list, renders once and returns it for comparison. The tests for
 * culling, batching, sliced sprites and text use real renderers and read the draws and counters
 * kept by the null graphics backend or the pipeline. A TestWorld has to be alive before objects
 * are created or a frame is rendered.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/backends/null/TestWorld.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderPipeline.h"
#include "engine/render/SortingGroup.h"
#include "engine/render/SortingLayers.h"
#include "engine/render/SpriteRenderer.h"

using namespace eng;

namespace {

// Records the draw order by name.
std::vector<std::string> g_drawn;

// Stands in for a visible renderer: it ignores the context and leaves only its name, so the list
// shows the sorted order and nothing reaches the graphics backend.
class NamedRenderer : public Renderer {
public:
    // Layer and order are set in the constructor, so the renderer has its final sort key before
    // the first frame sees it.
    explicit NamedRenderer(std::string n, int layer = 0, int order = 0) : name_(std::move(n)) {
        sortingLayer = layer;
        sortingOrder = order;
    }
    void Draw(RenderContext&) override { g_drawn.push_back(name_); }

private:
    std::string name_;
};

// The name serves both as the game object's name and as the text logged when it is drawn. With no
// parent given, the object is created at the top of the scene.
NamedRenderer* Add(const std::string& name, int layer, int order, GameObject* parent = nullptr) {
    auto* go = GameObject::Create(name, parent);
    return go->AddComponent<NamedRenderer>(name, layer, order);
}

// Renders exactly one frame. The list is emptied first so that names from an earlier frame don't
// mix in, and the result is a copy, which the next call can't clear.
std::vector<std::string> Frame(TestWorld& w) {
    g_drawn.clear();
    RenderPipeline::Get().RenderFrame();
    (void)w;
    return g_drawn;
}

using V = std::vector<std::string>;

TEST(RenderPipeline, SortsByLayerThenOrderThenCreation) {
    TestWorld w;
    w.EmptyScene();
    // Created first and with a lower order than "b", yet expected last, because the layer outranks
    // both order and creation.
    Add("front", 1, 0, nullptr);
    Add("b", 0, 5, nullptr);
    Add("a", 0, -3, nullptr);
    Add("c1", 0, 5, nullptr);  // same key as "b": creation order decides
    EXPECT_EQ(Frame(w), (V{"a", "b", "c1", "front"}));
}

TEST(RenderPipeline, SkipsDisabledInactiveAndDestroyedRenderers) {
    TestWorld w;
    w.EmptyScene();
    auto* a = Add("a", 0, 0);
    auto* b = Add("b", 0, 1);
    auto* c = Add("c", 0, 2);
    Add("d", 0, 3);
    // Three ways to drop out of a frame: the component is disabled, its object is inactive, or its
    // object is marked for destruction. Only "d" is left untouched.
    a->SetEnabled(false);
    b->gameObject()->SetActive(false);
    GameObject::Destroy(c->gameObject());
    EXPECT_EQ(Frame(w), (V{"d"})) << "a destroyed object is not drawn even before the end of the frame";
    w.Step();
    // Switched on again, "a" returns to the place its order gives it, before "d", and not to the
    // end as a new renderer would.
    a->SetEnabled(true);
    EXPECT_EQ(Frame(w), (V{"a", "d"}));
}

TEST(RenderPipeline, SortingGroupSortsItsSubtreeAsOneItem) {
    TestWorld w;
    w.EmptyScene();
    // Two table items: each a group with a shadow (-1) and a card (0) inside.
    auto* itemA = GameObject::Create("itemA");
    // The group's order places the whole item among the others, while the orders of the card and
    // shadow count only inside it. Without the group both shadows (-1) would be drawn before both
    // cards (0).
    itemA->AddComponent<SortingGroup>()->sortingOrder = 2;
    Add("A.card", 0, 0, itemA);
    Add("A.shadow", 0, -1, itemA);
    auto* itemB = GameObject::Create("itemB");
    itemB->AddComponent<SortingGroup>()->sortingOrder = 1;
    Add("B.card", 0, 0, itemB);
    Add("B.shadow", 0, -1, itemB);
    Add("loose", 0, 1);  // same order as B's group, created later: after the whole group
    EXPECT_EQ(Frame(w), (V{"B.shadow", "B.card", "loose", "A.shadow", "A.card"}));
    // The items now rank loose 1, A 2, B 3, so B's shadow and card move to the end together.
    itemB->GetComponent<SortingGroup>()->sortingOrder = 3;
    EXPECT_EQ(Frame(w), (V{"loose", "A.shadow", "A.card", "B.shadow", "B.card"}));
}

// The order is kept from frame to frame and sorted again only when it has to be: each change
// below comes after a frame that drew the old order.
TEST(RenderPipeline, DrawOrderFollowsEveryChangeBetweenFrames) {
    TestWorld w;
    w.EmptyScene();
    auto* item = GameObject::Create("item");
    auto* group = item->AddComponent<SortingGroup>();
    group->sortingOrder = 5;
    // While the group is off its members sort on their own among the rest: shadow 0, card 1, a 2,
    // b 3.
    group->SetEnabled(false);
    Add("card", 0, 1, item);
    auto* shadow = Add("shadow", 0, 0, item);
    auto* a = Add("a", 0, 2);
    auto* b = Add("b", 0, 3);
    ASSERT_EQ(Frame(w), (V{"shadow", "card", "a", "b"}));
    struct Change {
        const char* what;
        // The lambdas hold references to the test's locals, so they have to run inside this test
        // body, as the loop below does.
        std::function<void()> apply;
        V order;
    };
    // The rows build on each other and can't be reordered. Switching the group on leaves the
    // picture as it was: the block ranks at 5, between b on layer -1 and a at 10. At 20 it passes
    // a. Once a is inside, its 10 counts only against card 1 and shadow 2, so it comes last there,
    // and c at 15 goes before the block. With the group off again, card 1, shadow 2, a 10 and c 15
    // sort singly.
    const Change changes[] = {
        {"an order raised", [&] { a->sortingOrder = 10; }, V{"shadow", "card", "b", "a"}},
        {"a layer lowered", [&] { b->sortingLayer = -1; }, V{"b", "shadow", "card", "a"}},
        {"a group switched on", [&] { group->SetEnabled(true); }, V{"b", "shadow", "card", "a"}},
        {"the group's order raised", [&] { group->sortingOrder = 20; }, V{"b", "a", "shadow", "card"}},
        {"an order inside the group", [&] { shadow->sortingOrder = 2; }, V{"b", "a", "card", "shadow"}},
        {"a renderer moved into the group", [&] { a->gameObject()->SetParent(item); }, V{"b", "card", "shadow", "a"}},
        {"a renderer added", [&] { Add("c", 0, 15); }, V{"b", "c", "card", "shadow", "a"}},
        {"the group switched off", [&] { group->SetEnabled(false); }, V{"b", "card", "shadow", "a", "c"}},
        {"a renderer destroyed", [&] { GameObject::Destroy(shadow->gameObject()); }, V{"b", "card", "a", "c"}},
        {"after the end of the frame", [&] { w.Step(); }, V{"b", "card", "a", "c"}},
        {"a renderer hidden", [&] { b->gameObject()->SetActive(false); }, V{"card", "a", "c"}},
    };
    // Each change is followed by a drawn frame, so an order cached from the previous row would
    // show up here under that row's name.
    for (const Change& c : changes) {
        c.apply();
        EXPECT_EQ(Frame(w), c.order) << "after " << c.what;
    }
}

TEST(RenderPipeline, NamedSortingLayersDrawInListedOrder) {
    TestWorld w;
    w.EmptyScene();
    // The position in this list decides the order, so a layer listed before "Default" draws
    // beneath it.
    SortingLayers::Set({"Background", "Default", "Table", "Overlay"});
    // The orders are chosen to work against the layers: by order alone "over" at -100 would come
    // first and "bg" at 100 last.
    auto* over = Add("over", 0, -100);
    over->SetSortingLayer("Overlay");
    auto* bg = Add("bg", 0, 100);
    bg->SetSortingLayer("Background");
    Add("default", SortingLayers::Value("Default"), 0);
    // An unknown layer name is logged and the renderer is still drawn, next to "default" and after
    // it because its order is 1 against 0.
    auto* bad = Add("bad", 0, 1);
    bad->SetSortingLayer("NoSuchLayer");
    EXPECT_TRUE(w.log().Contains("Unknown sorting layer: NoSuchLayer"));
    EXPECT_EQ(Frame(w), (V{"bg", "default", "bad", "over"}));
    // The list is set through a static call and not through the world, so the test puts back a
    // plain one for those that follow.
    SortingLayers::Set({"Default"});
}

TEST(RenderPipeline, LayersDrawByOrderAndUnsubscribeWithTheirHandle) {
    TestWorld w;
    w.EmptyScene();
    Add("world", 0, 0);
    // The returned handle keeps the layer subscribed, so it has to be held in a variable for as
    // long as the layer should draw. The scene's renderers come after the layer at -10 and before
    // the one at 5.
    auto ui = RenderPipeline::Get().AddLayer(RenderPipeline::UI_ORDER, "UI",
                                             [](RenderContext&) { g_drawn.push_back("ui"); });
    auto under =
        RenderPipeline::Get().AddLayer(-10, "Under", [](RenderContext&) { g_drawn.push_back("under"); });
    // Declared before the layer that captures it by reference, so it is destroyed after that
    // layer's handle.
    Subscription late;
    auto adder = RenderPipeline::Get().AddLayer(5, "Adder", [&](RenderContext&) {
        // Adds the layer once. Without this test, each frame would replace the subscription with a
        // new one.
        if (!late.Active())
            late =
                RenderPipeline::Get().AddLayer(6, "Late", [](RenderContext&) { g_drawn.push_back("late"); });
    });
    EXPECT_EQ(Frame(w), (V{"under", "world", "ui"}))
        << "a layer added while drawing waits for the next frame";
    EXPECT_EQ(Frame(w), (V{"under", "world", "late", "ui"}));
    ui.Reset();
    EXPECT_EQ(Frame(w), (V{"under", "world", "late"}));
}

TEST(RenderPipeline, ANewEngineGetsAFreshPipeline) {
    {
        // The inner scope ends the first world before the second begins. If the pipeline lived on,
        // "old" could still turn up in the second world's frame.
        TestWorld w;
        w.EmptyScene();
        Add("old", 0, 0);
        EXPECT_EQ(Frame(w), (V{"old"}));
    }
    TestWorld w2;
    w2.EmptyScene();
    Add("new", 0, 0);
    EXPECT_EQ(Frame(w2), (V{"new"}));
}

TEST(RenderPipeline, CullsSpritesOutsideTheCameraView) {
    TestWorld w;
    w.EmptyScene();
    auto* cam = GameObject::Create("cam")->AddComponent<Camera>();
    // Half the visible height, so the view is 2 units tall and a few units wide; a sprite at x =
    // 50 lies far outside it.
    cam->orthographicSize = 1;
    auto tex = Texture::Create(100, 100, nullptr);
    auto sprite = Sprite::FromTexture(tex);
    auto* in = GameObject::Create("in")->AddComponent<SpriteRenderer>();
    in->sprite = sprite;
    auto* out = GameObject::Create("out")->AddComponent<SpriteRenderer>();
    out->sprite = sprite;
    out->transform().localPosition = {50, 0, 0};
    RenderPipeline::Get().RenderFrame();
    EXPECT_EQ(RenderPipeline::Get().RenderersDrawn(), 1);
    // One background fill from the camera, then the sprite.
    auto& draws = w.backend().NullGfx().draws;
    // Stops the test here if the count is wrong, so that draws[1] is not read past the end.
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[1].texture, tex->Id());
}

TEST(RenderPipeline, ConsecutiveSpritesOfOneTextureShareADrawCall) {
    TestWorld w;
    w.EmptyScene();
    auto texA = Texture::Create(10, 10, nullptr), texB = Texture::Create(10, 10, nullptr);
    auto a = Sprite::FromTexture(texA), b = Sprite::FromTexture(texB);
    auto add = [&](std::shared_ptr<Sprite> s, int order) {
        auto* r = GameObject::Create("s")->AddComponent<SpriteRenderer>();
        r->sprite = s;
        r->sortingOrder = order;
    };
    // Drawn in order, this makes three runs: ten of a, ten of b, one of a. The last sprite can't
    // join the first run although it shares the texture, since b has to be drawn in between.
    for (int i = 0; i < 10; ++i) add(a, 0);
    for (int i = 0; i < 10; ++i) add(b, 1);
    add(a, 2);
    RenderPipeline::Get().RenderFrame();
    EXPECT_EQ(RenderPipeline::Get().DrawCalls(), 3);
    // 21 sprites of two triangles each. There is no camera in this scene, so no background fill is
    // added to either count.
    EXPECT_EQ(w.backend().NullGfx().trianglesThisFrame, 42);
}

}  // namespace

#include "engine/render/WorldText.h"

namespace {

TEST(SpriteRenderer, SlicedSpritesKeepTheirBordersAndSkipEmptyCells) {
    TestWorld w;
    w.EmptyScene();
    GameObject::Create("cam")->AddComponent<Camera>()->orthographicSize = 5.4f;  // 100 px per unit
    auto tex = Texture::Create(60, 60, nullptr);
    auto sprite = Sprite::FromTexture(tex);
    sprite->border = {20, 20, 20, 20};
    auto* r = GameObject::Create("panel")->AddComponent<SpriteRenderer>();
    r->sprite = sprite;
    r->drawMode = SpriteRenderer::DrawMode::Sliced;
    // At 100 pixels per unit this is 300 x 100 on screen, larger than the 20 + 20 pixels of border
    // both ways, so all nine cells have an area and give 9 * 2 = 18 triangles.
    r->size = {3, 1};
    RenderPipeline::Get().RenderFrame();
    auto& d = w.backend().NullGfx().draws;
    ASSERT_EQ(d.size(), 2u);  // the camera's background, then the nine cells in one batch
    EXPECT_EQ(d[1].triangles, 18);
    EXPECT_NEAR(d[1].bounds.w, 300, 0.01f);
    EXPECT_NEAR(d[1].bounds.h, 100, 0.01f);
    r->size = {0.3f, 0.3f};  // smaller than both borders: they shrink, the middle is empty
    RenderPipeline::Get().RenderFrame();
    // 0.3 units are 30 pixels, less than the 40 the two borders ask for. Only the four corner
    // cells keep an area: 4 * 2 = 8 triangles.
    EXPECT_EQ(w.backend().NullGfx().draws[1].triangles, 8);
    EXPECT_NEAR(w.backend().NullGfx().draws[1].bounds.w, 30, 0.01f);
}

TEST(WorldText, LaysOutInAuthoredPixelsAndRasterizesAtScreenSize) {
    TestWorld w;
    w.EmptyScene();
    GameObject::Create("cam")->AddComponent<Camera>()->orthographicSize = 2.7f;  // 200 px per unit
    auto* t = GameObject::Create("label")->AddComponent<WorldText>();
    // Sizes are authored at 100 pixels per unit, while this camera shows 200 per unit. Layout
    // keeps the authored numbers and the drawn text comes out twice as large.
    t->settings.fontSize = 40;
    t->settings.align = TextAlign::Center;
    t->boxSize = {2, 1};
    t->SetText("$100");
    EXPECT_FLOAT_EQ(t->Layout().ContentSize().x, 80) << "four narrow characters of 20 authored pixels";
    RenderPipeline::Get().RenderFrame();
    auto& d = w.backend().NullGfx().draws;
    ASSERT_EQ(d.size(), 2u);
    // Four characters, one quad of two triangles each.
    EXPECT_EQ(d[1].triangles, 8);
    // 80 authored px = 0.8 units = 160 screen px, centred on the screen.
    EXPECT_NEAR(d[1].bounds.x + d[1].bounds.w / 2, 960, 3);
    EXPECT_NEAR(d[1].bounds.w, 160 - 8, 3);
    auto& fonts = w.backend().NullGfx().NullFonts();
    // A copy of the counter, since fonts is a reference and the next frame could change it.
    int rendered = fonts.glyphsRendered;
    RenderPipeline::Get().RenderFrame();
    EXPECT_EQ(fonts.glyphsRendered, rendered) << "glyphs are cached in the atlas";
}

}  // namespace
