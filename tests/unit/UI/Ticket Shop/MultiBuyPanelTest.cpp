/*
 * Tests the selector that decides how many tickets one press buys, and the tabs that show or hide
 * its strip. The selector tests build it by hand with the fixture and then step the world, because
 * its first frame decides the starting count and selection. After that a button press or a digit
 * key changes multiBuyCount, and ticket rows take their price from that count. A test that needs
 * another starting count has to set it after the first step.
 */
#include "UI/Ticket Shop/Scripts/ShopTabs.h"
#include "unit/UI/Ticket Shop/ShopFixture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"

namespace {

using MultiBuyPanelTest = ShopFixture;

std::vector<bool> Selection(MultiBuyPanel* panel) {
    std::vector<bool> out;
    for (auto& b : panel->buttons) out.push_back(b.Get()->IsSelected());
    return out;
}

// Selector marks index 0, here the count 5, yet the selection moves to index 1. The button is
// found by its buyCount of 1, so neither its position nor the mark matters.
TEST_F(MultiBuyPanelTest, FirstFrameSelectsTheButtonOfOneWhateverTheSceneMarked) {
    MultiBuyPanel* panel = Selector({5, 1, 10});  // the scene marked "x5"
    w.Step();
    EXPECT_EQ(panel->multiBuyCount, 1);
    EXPECT_EQ(Selection(panel), (std::vector<bool>{false, true, false}));
    EXPECT_FALSE(panel->IsShown());  // no ShoppingSpree
}

TEST_F(MultiBuyPanelTest, PressingAButtonSelectsItAndRepricesTheTicketRows) {
    AddTicket("Lucky", 10, 0);
    TicketShop* shop = Shop(0);
    MultiBuyPanel* panel = Selector({1, 5});
    // Shop() builds no rows, so this step has to fill the shop before GetPanel can find "Lucky".
    w.Step();
    ShopPanel* row = shop->GetPanel("Lucky");
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(PriceText(row), "$ 10");
    // The test never calls CalculatePrice after this, so the press itself must reprice the row: 10
    // x 5 = 50.
    panel->buttons[1].Get()->OnButtonClicked.Invoke(panel->buttons[1].Get());
    EXPECT_EQ(panel->multiBuyCount, 5);
    EXPECT_EQ(Selection(panel), (std::vector<bool>{false, true}));
    EXPECT_EQ(PriceText(row), "$ 50");
}

struct KeyCase {
    const char* name;
    bool shoppingSpree, hotkeys;
    std::vector<eng::Key> keys;
    int expected;
};

TEST_F(MultiBuyPanelTest, DigitKeysPickButtonsOnlyWhileTheSelectorShowsWithHotkeys) {
    // An expected 5 means the key was ignored, since the count is set to 5 before the keys go
    // down. In the two-key case Num3 goes down first but the result is 1, so the lower digit wins
    // within a frame.
    const KeyCase cases[] = {
        {"third", true, true, {eng::Key::Num3}, 10},
        {"first of two in a frame", true, true, {eng::Key::Num3, eng::Key::Num1}, 1},
        {"beyond the buttons", true, true, {eng::Key::Num4}, 5},
        {"without hotkeys", true, false, {eng::Key::Num3}, 5},
        {"selector hidden", false, true, {eng::Key::Num3}, 5},
    };
    for (const KeyCase& c : cases) {
        // The cases share one perk manager, so perks left over from the case before are switched
        // off first.
        perks->DeactivatePerk(PerkType::ShoppingSpree);
        perks->DeactivatePerk(PerkType::Hotkeys);
        if (c.shoppingSpree) perks->ActivatePerk(PerkType::ShoppingSpree, 1);
        if (c.hotkeys) perks->ActivatePerk(PerkType::Hotkeys, 1);
        if (MultiBuyPanel* old = MultiBuyPanel::Current()) eng::GameObject::Destroy(old->gameObject());
        w.Step();
        MultiBuyPanel* panel = Selector({1, 5, 10});
        w.Step();
        // Set after the first frame, which would put the count back to 1. No case presses Num2, so
        // a 5 at the end cannot come from a key.
        panel->multiBuyCount = 5;
        for (eng::Key k : c.keys) w.KeyDown(k);
        w.Step();
        // Released so that no key is still held when the next case starts.
        for (eng::Key k : c.keys) w.KeyUp(k);
        w.Step();
        EXPECT_EQ(panel->multiBuyCount, c.expected) << c.name;
    }
}

TEST_F(MultiBuyPanelTest, ShowingMovesTheListsTopBelowTheSelector) {
    MultiBuyPanel* panel = Selector({1});
    auto* list = eng::GameObject::Create("List", canvas)->AddComponent<eng::RectTransform>();
    list->anchorMin = {0, 0};
    list->anchorMax = {1, 1};
    list->sizeDelta = {-20, -100};  // 50 in from top and bottom
    list->anchoredPosition = {0, 0};
    panel->shopTransforms.emplace_back(list);
    // The top inset should grow from 50 to 180 while the bottom inset stays 50, which makes the
    // list 230 shorter than its parent instead of 100.
    panel->ticketShopRectTop = 180;
    perks->ActivatePerk(PerkType::ShoppingSpree, 1);
    w.Step();
    EXPECT_TRUE(panel->IsShown());
    const eng::Rect parent = canvas->GetComponent<eng::RectTransform>()->rect();
    const eng::Rect r = list->rect();
    // Both edges are worked out in the parent's space from the pivot position and the rect, so the
    // check holds wherever the pivot lies.
    EXPECT_FLOAT_EQ(list->LocalPivotPosition().y + r.y + r.h, parent.y + parent.h - 180);  // top
    EXPECT_FLOAT_EQ(list->LocalPivotPosition().y + r.y, parent.y + 50);                    // bottom kept
    EXPECT_FLOAT_EQ(list->sizeDelta.x, -20);
}

TEST_F(MultiBuyPanelTest, TabsShowTheStripOnlyOnTheTicketsTabWithThePerk) {
    auto* tabsObj = eng::GameObject::Create("Tabs");
    auto* tabs = tabsObj->AddComponent<ShopTabs>();
    auto* strip = eng::GameObject::Create("Strip", tabsObj);
    tabs->multiBuyPanel = strip;
    for (int i = 0; i < 2; ++i) {
        tabs->panels.emplace_back(eng::GameObject::Create("Page" + std::to_string(i), tabsObj));
        auto* b = eng::GameObject::Create("Tab" + std::to_string(i), tabsObj);
        // The tab colours are read back from this Image at the end of the test.
        b->AddComponent<eng::Image>();
        tabs->buttons.emplace_back(b->AddComponent<eng::Button>());
    }
    w.Step();
    EXPECT_EQ(tabs->ActiveTab(), 0);
    EXPECT_FALSE(strip->activeSelf());
    perks->ActivatePerk(PerkType::ShoppingSpree, 1);
    // Tab 0 is already active and no frame runs before the check, so the strip must be right as
    // soon as the call returns.
    tabs->SetPanelActive(0);
    EXPECT_TRUE(strip->activeSelf());
    tabs->buttons[1].Get()->Press();
    EXPECT_EQ(tabs->ActiveTab(), 1);
    EXPECT_FALSE(strip->activeSelf());
    EXPECT_FALSE(tabs->panels[0].Get()->activeSelf());
    EXPECT_TRUE(tabs->panels[1].Get()->activeSelf());
    EXPECT_EQ(tabs->buttons[1].Get()->GetComponent<eng::Image>()->color.r, tabs->selectedColor.r);
    EXPECT_EQ(tabs->buttons[0].Get()->GetComponent<eng::Image>()->color.r, tabs->unselectedColor.r);
}

}  // namespace
