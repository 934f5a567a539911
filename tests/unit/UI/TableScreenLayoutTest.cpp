// The table screen in every window shape: desktop monitors, near-square windows, landscape phones
// and portrait phones.
// Every control a player presses stays on the screen and clear of the others, the phone and the
// gadgets on the table's rim stay pressable, and an opened card fits between the top rows and the
// shop.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "General/CameraZoomToFit.h"
#include "Table Objects/Phone/Phone.h"
#include "UI/Dialogue/DialogueManager.h"
#include "UI/Pause Menu/PauseMenu.h"
#include "UI/Settings/SettingsMenu.h"
#include "UI/TableScreenLayout.h"
#include "engine/core/Scene.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/EventSystem.h"
#include "unit/Scenes/GameTableFixture.h"

using namespace eng;

namespace {

std::string Name(Vec2 screen) {
    return std::to_string(int(screen.x)) + "x" + std::to_string(int(screen.y));
}

std::string Describe(const Rect& r) {
    return "(" + std::to_string(int(r.x)) + "," + std::to_string(int(r.y)) + " " + std::to_string(int(r.w)) + "x" +
           std::to_string(int(r.h)) + ")";
}

bool Overlap(const Rect& a, const Rect& b) {
    // A pixel of touching edges is not an overlap.
    return a.x + 1 < b.x + b.w && b.x + 1 < a.x + a.w && a.y + 1 < b.y + b.h && b.y + 1 < a.y + a.h;
}

bool Inside(const Rect& r, Vec2 screen) {
    return r.x >= -1 && r.y >= -1 && r.x + r.w <= screen.x + 1 && r.y + r.h <= screen.y + 1;
}

class TableScreenLayoutTest : public GameTableFixture {
protected:
    struct Control {
        std::string name;
        Rect rect;  // screen pixels, y down
    };

    void SetScreen(Vec2 screen) {
        w.backend().NullGfx().SetScreenSize(screen);
        w.StepSeconds(0.5f);
    }
    GameObject* Object(const std::string& path) { return w.scenes().GetActiveScene()->Find(path); }

    static Rect OnScreen(RectTransform* rect) {
        const Rect r = rect->WorldRect();
        Canvas* canvas = rect->GetCanvas();
        const Vec2 a = canvas->CanvasToScreen({r.x, r.y}), b = canvas->CanvasToScreen({r.x + r.w, r.y + r.h});
        return {std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
    }
    Rect OnScreen(Rect world) const {
        const Vec2 a = Screen({world.x, world.y}), b = Screen({world.x + world.w, world.y + world.h});
        return {std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
    }

    // Every control of the table screen, the ones a run shows later switched on for the look.
    std::vector<Control> Controls() {
        const char* paths[] = {"Table HUD/Money",           "Table HUD/Night Market Button",
                               "Table HUD/Pause Button",    "Table HUD/Progression",
                               "Table HUD/Scratch Mode",    "Table HUD/Skill Tree Button",
                               "Table HUD/Prestige Button", "Table HUD/Active Challenge",
                               "Table HUD/ShopPanel",       "Loans/Loans Button"};
        std::vector<Control> out;
        for (const char* path : paths) {
            GameObject* obj = Object(path);
            EXPECT_NE(obj, nullptr) << path;
            if (!obj) continue;
            obj->SetActive(true);
            out.push_back({path, OnScreen(RectTransform::Of(obj))});
        }
        return out;
    }

    // The control the pointer would press at a screen point, or null for the table.
    static GameObject* UiAt(Vec2 screen) { return EventSystem::Get().Raycast(screen); }
};

TEST_F(TableScreenLayoutTest, EveryControlThePhoneAndTheRimStayOnScreenAndApartInEveryShape) {
    Phone* phone = Phone::Current();
    ASSERT_NE(phone, nullptr);
    std::vector<Control> firstWide;
    const Vec2 shapes[] = {{1920, 1080}, {1280, 720},  {1560, 720},  {2340, 1080}, {1440, 1080}, {1100, 1000},
                           {1024, 1024}, {1000, 1100}, {720, 1280},  {1080, 1920}, {1080, 2340}, {768, 1024},
                           {1920, 1080}};
    for (size_t i = 0; i < std::size(shapes); ++i) {
        const Vec2 screen = shapes[i];
        SCOPED_TRACE(Name(screen));
        const std::string at = " on " + Name(screen);
        SetScreen(screen);
        const std::vector<Control> controls = Controls();
        for (size_t a = 0; a < controls.size(); ++a) {
            EXPECT_TRUE(Inside(controls[a].rect, screen)) << controls[a].name << " leaves the screen";
            for (size_t b = a + 1; b < controls.size(); ++b)
                EXPECT_FALSE(Overlap(controls[a].rect, controls[b].rect))
                    << controls[a].name << " overlaps " << controls[b].name << at;
        }

        // The phone, whole on the screen, takes the press: no control lies over it.
        const Rect phoneRect = OnScreen(phone->gameObject()->GetComponent<SpriteRenderer>()->Bounds());
        EXPECT_TRUE(Inside(phoneRect, screen)) << "the phone leaves the screen" << at;
        GameObject* overPhone = UiAt(Screen({2.95f, -0.72f}));
        EXPECT_EQ(overPhone, nullptr)
            << "a control covers the phone: " << (overPhone ? overPhone->name() : "") << at;
        // The gadgets on the right rim, drawn whole, lie under no control: a card dropped on any
        // part of them lands on the gadget, not on a button.
        for (const char* gadget : {"Trash Can", "The Machine", "Subscription Bot"}) {
            GameObject* obj = Object(gadget);
            ASSERT_NE(obj, nullptr) << gadget;
            SpriteRenderer* body = obj->GetComponent<SpriteRenderer>();
            ASSERT_NE(body, nullptr) << gadget;
            const Rect drawn = OnScreen(body->Bounds());
            EXPECT_TRUE(Inside(drawn, screen)) << gadget << " leaves the screen" << at;
            for (const Control& control : controls)
                EXPECT_FALSE(Overlap(drawn, control.rect))
                    << control.name << " " << Describe(control.rect) << " covers the " << gadget << " "
                    << Describe(drawn) << at;
        }
        {
            // The rim's gadgets and the items' part of the felt, corners included, take the press.
            for (const Vec2 spot :
                 {Vec2{2.95f, -1.45f}, Vec2{2.95f, 0.27f}, Vec2{2.95f, 1.52f}, Vec2{-2.1f, -1.8f},
                  Vec2{-2.1f, 1.6f}, Vec2{2.2f, 1.6f}, Vec2{2.2f, -1.8f}, Vec2{}}) {
                const Vec2 p = Screen(spot);
                EXPECT_TRUE(p.x > 0 && p.x < screen.x && p.y > 0 && p.y < screen.y)
                    << spot.x << "," << spot.y << at;
                GameObject* over = UiAt(p);
                EXPECT_EQ(over, nullptr) << "a control covers the table at " << spot.x << "," << spot.y
                                         << ": " << (over ? over->name() : "") << at;
            }
        }

        if (!TableScreenLayout::IsPortrait(screen)) {
            // Kept clear of the buttons, the felt still takes more than half the screen's height; on
            // a near-square window, where the width holds it back, most of the width.
            const Rect felt = OnScreen(Object("Table")->GetComponent<SpriteRenderer>()->Bounds());
            if (screen.x * 3 >= screen.y * 4)
                EXPECT_GE(felt.h, screen.y * 0.55f) << at;
            else
                EXPECT_GE(felt.w, screen.x * 0.6f) << at;
        }
        if (TableScreenLayout::IsPortrait(screen)) {
            // The felt as wide as its rim and gadgets allow on a phone; a tablet's shorter band
            // still shows it at a good size.
            const Rect felt = OnScreen(Object("Table")->GetComponent<SpriteRenderer>()->Bounds());
            EXPECT_GE(felt.w, screen.x * (screen.y >= screen.x * 16 / 9 ? 0.72f : 0.45f)) << at;
            // One canvas width on every tall phone: the text keeps its size from 9:16 to 9:19.5.
            Canvas* hud = Object("Table HUD")->GetComponent<Canvas>();
            EXPECT_NEAR(hud->CanvasSize().x, TableScreenLayout::PORTRAIT_WIDTH, 1);
            EXPECT_GE(hud->ScaleFactor(), screen.x / TableScreenLayout::PORTRAIT_WIDTH - 0.01f);
        }
        if (i == 0) firstWide = controls;
    }
    // Back on the first shape, everything is where it started.
    const std::vector<Control> again = Controls();
    ASSERT_EQ(again.size(), firstWide.size());
    for (size_t i = 0; i < again.size(); ++i) {
        EXPECT_NEAR(again[i].rect.x, firstWide[i].rect.x, 0.5f) << again[i].name;
        EXPECT_NEAR(again[i].rect.y, firstWide[i].rect.y, 0.5f) << again[i].name;
        EXPECT_NEAR(again[i].rect.w, firstWide[i].rect.w, 0.5f) << again[i].name;
        EXPECT_NEAR(again[i].rect.h, firstWide[i].rect.h, 0.5f) << again[i].name;
    }
}

TEST_F(TableScreenLayoutTest, APortraitPlayerBuysFromTheShopSheetAndTheOpenCardFitsAboveIt) {
    const Vec2 screen{720, 1280};
    SetScreen(screen);
    // The shop row is pressed where it is drawn: the bottom sheet.
    TableItem* item = BuyRow();
    ASSERT_NE(item, nullptr) << "a press on the shop's first row buys a card";
    const Vec3 landed = item->transform().position();
    EXPECT_TRUE(landed.x > -2.4f && landed.x < 2.4f && landed.y > -2 && landed.y < 2)
        << "the card lands on the felt, at " << landed.x << "," << landed.y;
    EXPECT_EQ(UiAt(Screen({landed.x, landed.y})), nullptr) << "the landed card is not under a control";

    Ticket* card = Open(item);
    ASSERT_NE(card, nullptr);
    w.StepSeconds(2);
    const Rect shop = OnScreen(RectTransform::Of(Object("Table HUD/ShopPanel")));
    const Rect bar = OnScreen(RectTransform::Of(Object("Table HUD/Scratch Mode")));
    ASSERT_NE(card->bg.Get(), nullptr);
    const Rect cardRect = OnScreen(card->bg.Get()->Bounds());
    EXPECT_TRUE(Inside(cardRect, screen));
    EXPECT_LE(cardRect.y + cardRect.h, shop.y + 1) << "the open card stays above the shop";
    EXPECT_GE(cardRect.y, bar.y + bar.h - 1) << "the open card stays below the top rows";
    // The first card's info panel stands beside it, on the screen too.
    GameObject* info = card->infoPanelObject.Get();
    ASSERT_NE(info, nullptr);
    ASSERT_TRUE(info->activeInHierarchy());
    const Rect infoRect = OnScreen(RectTransform::Of(info));
    EXPECT_TRUE(Inside(infoRect, screen)) << infoRect.x << " " << infoRect.w;
    EXPECT_FALSE(Overlap(infoRect, cardRect));
    EXPECT_GT(cardRect.h, screen.y * 0.25f) << "the open card is large enough to scratch";
}

// The first card opens with its info panel beside it: on a wide window and on a near-square one,
// where the two together are wider than the card alone would leave room for, both are whole on the
// screen, apart and clear of the shop.
TEST_F(TableScreenLayoutTest, TheFirstCardAndItsInfoPanelFitWideAndNearSquareWindows) {
    TableItem* item = BuyRow();
    ASSERT_NE(item, nullptr);
    const eng::Weak<TableItem> weak(item);
    for (const Vec2 screen : {Vec2{1920, 1080}, Vec2{1440, 1080}, Vec2{1100, 1000}, Vec2{1024, 1024},
                              Vec2{1000, 1100}}) {
        SCOPED_TRACE(Name(screen));
        SetScreen(screen);
        ASSERT_NE(weak.Get(), nullptr);
        Ticket* card = Open(weak.Get());
        ASSERT_NE(card, nullptr);
        w.StepSeconds(2);
        ASSERT_NE(card->bg.Get(), nullptr);
        const Rect cardRect = OnScreen(card->bg.Get()->Bounds());
        GameObject* info = card->infoPanelObject.Get();
        ASSERT_TRUE(info && info->activeInHierarchy());
        const Rect infoRect = OnScreen(RectTransform::Of(info));
        const Rect shop = OnScreen(RectTransform::Of(Object("Table HUD/ShopPanel")));
        EXPECT_TRUE(Inside(cardRect, screen)) << Describe(cardRect);
        EXPECT_TRUE(Inside(infoRect, screen)) << Describe(infoRect);
        EXPECT_FALSE(Overlap(infoRect, cardRect));
        EXPECT_FALSE(Overlap(cardRect, shop)) << Describe(cardRect) << " under the shop " << Describe(shop);
        EXPECT_GT(cardRect.h, screen.y * 0.4f) << "the open card is large enough to scratch";
        if (Player* p = Player::Current()) p->HideTicket();
        w.StepSeconds(1);
    }
}

}  // namespace

namespace {

TEST_F(TableScreenLayoutTest, APortraitPlayerPicksUpThePhoneByTouchAndReadsTheCallAcrossTheScreen) {
    const Vec2 screen{720, 1280};
    SetScreen(screen);
    Phone* phone = Phone::Current();
    DialogueManager* dm = DialogueManager::Current();
    ASSERT_TRUE(phone && dm);
    w.StepUntil([&] { return !DialogueManager::IsActive() && !phone->IsRinging(); }, 30);
    dm->QueueDialogue("notBankrupt", false, nullptr, false);
    ASSERT_TRUE(w.StepUntil([&] { return phone->IsRinging(); }, 6));
    const Vec3 at = phone->transform().position();
    ClickAt(Screen({at.x, at.y}));
    EXPECT_FALSE(phone->IsRinging()) << "a press on the phone where it is drawn picks up";
    ASSERT_TRUE(DialogueManager::IsActive());
    w.StepSeconds(1.5f);
    const Rect bubble = OnScreen(dm->panel.Get());
    EXPECT_TRUE(Inside(bubble, screen));
    EXPECT_GT(bubble.w, screen.x * 0.9f) << "the call's text runs across the screen's width";
}

}  // namespace

namespace {

TEST_F(TableScreenLayoutTest, ThePauseMenuAndTheSettingsStayWholeOnTallPhones) {
    PauseMenu* pause = PauseMenu::Current();
    SettingsMenu* settings = SettingsMenu::Current();
    ASSERT_TRUE(pause && settings);
    for (const Vec2 screen : {Vec2{720, 1280}, Vec2{1080, 2340}}) {
        SCOPED_TRACE(Name(screen));
        SetScreen(screen);
        pause->Show();
        w.StepSeconds(1);
        GameObject* pauseFrame = Object("Menus/Pause Menu/Panel/Frame");
        ASSERT_NE(pauseFrame, nullptr);
        EXPECT_TRUE(Inside(OnScreen(RectTransform::Of(pauseFrame)), screen));
        settings->Show();
        w.StepSeconds(1);
        GameObject* settingsFrame = Object("Menus/Settings Menu/Panel/Frame");
        ASSERT_NE(settingsFrame, nullptr);
        ASSERT_TRUE(settingsFrame->activeInHierarchy());
        EXPECT_TRUE(Inside(OnScreen(RectTransform::Of(settingsFrame)), screen));
        settings->Hide();
        pause->Hide();
        w.StepSeconds(1);
    }
}

}  // namespace
