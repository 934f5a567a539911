#include "engine/ui/UIMap.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "UITestKit.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectMask.h"

using namespace eng;
using namespace uitest;

namespace {

Button* MakeButton(const std::string& name, GameObject* parent, Vec2 pos, Vec2 size,
                   const std::string& text = "") {
    Graphic* g = MakeBox(name, parent, pos, size);
    auto* button = g->gameObject()->AddComponent<Button>();
    if (!text.empty()) {
        auto* label = MakeRect("Text", g->gameObject(), {0, 0}, size)->gameObject()->AddComponent<Label>();
        label->text = text;
    }
    return button;
}

std::map<std::string, UIMap::Entry> ByName() {
    std::map<std::string, UIMap::Entry> out;
    for (auto& e : UIMap::Controls()) out[e.name] = e;
    return out;
}

}  // namespace

// What a tool may press: shown, interactable controls, with where they are and whether a press at
// their centre would reach them.
TEST(UIMap, ListsWhatAPlayerCouldPressWithItsWindowRectangle) {
    TestWorld w;
    w.EmptyScene();
    GameObject* canvas = MakeCanvas();
    MakeButton("Buy", canvas, {-400, 0}, {200, 100}, "<b>Buy</b> <color=#ff0>now</color>");
    MakeButton("Hidden", canvas, {0, 300}, {100, 100})->gameObject()->SetActive(false);
    MakeButton("Off", canvas, {200, 300}, {100, 100})->interactable = false;
    Button* faded = MakeButton("Faded", canvas, {400, 300}, {100, 100});
    faded->gameObject()->AddComponent<CanvasGroup>()->alpha = 0;
    // A scroll view's viewport: a row half out of it is cut to the visible half, one wholly out is
    // not listed.
    GameObject* viewport = MakeRect("Viewport", canvas, {0, -300}, {200, 200})->gameObject();
    viewport->AddComponent<RectMask>();
    MakeButton("HalfRow", viewport, {0, 100}, {200, 100});
    MakeButton("GoneRow", viewport, {0, 400}, {200, 100});
    // Something drawn over a button: it is listed, but not reachable.
    MakeButton("Under", canvas, {400, 0}, {100, 100});
    MakeBox("Cover", canvas, {400, 0}, {300, 300});
    w.Step();

    auto map = ByName();
    ASSERT_EQ(map.size(), 3u) << "listed: " << UIMap::ToJson(UIMap::Controls()).dump();
    const UIMap::Entry& buy = map.at("Buy");
    EXPECT_EQ(buy.type, "Button");
    EXPECT_EQ(buy.label, "Buy now");
    EXPECT_EQ(buy.texts, std::vector<std::string>{"Buy now"});
    EXPECT_EQ(buy.path, "Canvas/Buy");
    EXPECT_TRUE(buy.reachable);
    // Centre at canvas (560, 540) on a 1920x1080 screen at scale 1: top left (460, 490).
    EXPECT_FLOAT_EQ(buy.rect.x, 460);
    EXPECT_FLOAT_EQ(buy.rect.y, 490);
    EXPECT_FLOAT_EQ(buy.rect.w, 200);
    EXPECT_FLOAT_EQ(buy.rect.h, 100);
    const UIMap::Entry& half = map.at("HalfRow");
    EXPECT_FLOAT_EQ(half.rect.h, 50);
    EXPECT_FLOAT_EQ(half.rect.y, 1080 - 340);  // the viewport's top edge
    EXPECT_TRUE(half.reachable);
    EXPECT_FALSE(map.at("Under").reachable);
}

TEST(UIMap, WritesTheWholeFileOrNothing) {
    TestWorld w;
    const std::string path = w.DataPath() + "/map.json";
    nlohmann::ordered_json doc{{"scene", "Game"}, {"controls", nlohmann::ordered_json::array()}};
    ASSERT_TRUE(UIMap::WriteFile(path, doc));
    std::ifstream in(path);
    EXPECT_EQ(nlohmann::json::parse(in)["scene"], "Game");
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
    // A folder that is not there: an error and no file, never a crash.
    EXPECT_FALSE(UIMap::WriteFile(w.DataPath() + "/missing/map.json", doc));
}
