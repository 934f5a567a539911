// The trash can in the booted game scene: bought from the shop, fed by the pointer, its button on the
// open card, and its wreck kept by the save across a reload.
#include <gtest/gtest.h>

#include <string>

#include "Ending/EndingManager.h"
#include "General/ItemSpawner.h"
#include "Perks/PerkManager.h"
#include "UI/Pause Menu/PauseMenu.h"
#include "Player/Player.h"
#include "Player/PlayerScratching.h"
#include "Player/PlayerWallet.h"
#include "Save System/SaveData.h"
#include "Save System/SaveManager.h"
#include "Scenes/GameScenes.h"
#include "Table Objects/Trash Can/TrashCan.h"
#include "Tickets/Scripts/TableItem.h"
#include "Tickets/Scripts/Ticket.h"
#include "UI/Ticket Shop/Scripts/ShopPanel.h"
#include "Upgrades/UpgradeShop.h"
#include "engine/audio/AudioSystem.h"
#include "engine/backends/null/TestWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace {

// An object marked for destruction can still be reached through its weak reference, so both an
// empty reference and a marked object count as gone.
template <class T>
bool Gone(const eng::Weak<T>& weak) {
    return !weak.Get() || weak.Get()->IsMarkedForDestroy();
}

class TrashCanScene : public ::testing::Test {
protected:
    eng::TestWorld w;

    void SetUp() override {
        RegisterGameScenes(w.scenes());
        Load();
        // Enough money that the purchases in these tests cannot fail for lack of it.
        PlayerWallet::Current()->SetMoney(1e12);
        ShopPanel* row = UpgradeShop::Current()->GetPanel("Trash Can");
        ASSERT_NE(row, nullptr);
        row->SetLocked(false);
        row->TryBuy(-1);
        ASSERT_TRUE(TrashCan::IsActive());
        w.Step(2);
    }
    // The current save is global, so it is cleared here to keep one test's save out of the next.
    void TearDown() override { SaveData::SetCurrent(nullptr); }

    // Serves as the first load and as the reload. The table is not usable until the save manager
    // exists and has finished rebuilding, so this waits up to 5 seconds for that, then steps once
    // more.
    void Load() {
        w.LoadScene("Game");
        ASSERT_TRUE(w.StepUntil(
            [] {
                SaveManager* saves = SaveManager::Current();
                return saves && !saves->IsRebuilding();
            },
            5));
        w.Step();
    }
    eng::Vec2 Screen(eng::Vec2 world) { return eng::Camera::Main()->WorldToScreenPoint(world); }
    // Centre of the can's box in world coordinates; pass it through Screen before giving it to the
    // pointer.
    eng::Vec2 CanPos() {
        const eng::Rect box = TrashCan::Current()->WorldBox();
        return {box.x + box.w / 2, box.y + box.h / 2};
    }
    TableItem* Put(const std::string& id, eng::Vec2 at) {
        ItemSpawner* spawner = ItemSpawner::Current();
        TableItem* item = spawner->SpawnTableItem(id, spawner->GetTableItemSprite(id), false);
        eng::Weak<TableItem> itemW(item);
        // Placed before the step, so the first frame already sees the item where the test wants
        // it. An unknown id that yields no item is returned as null for the caller to assert on.
        if (item) item->transform().SetPosition(eng::Vec3{at, 0});
        w.Step();
        return item;
    }
    // Presses at the item's position as read once at the start, so the item should be at rest. The
    // moves cover a quarter of the way each: from x 0.5 to 2.5 the pointer visits 1.0, 1.5, 2.0
    // and 2.5. The last move lands on the target, so the release happens where the pointer already
    // is.
    void Drop(TableItem* item, eng::Vec2 to) {
        const eng::Vec3 p = item->transform().position();
        w.PointerMove(Screen({p.x, p.y}));
        w.Step();
        w.PointerDown(Screen({p.x, p.y}));
        w.Step();
        // A drag in a few moves, as a hand makes it.
        for (int i = 1; i <= 4; ++i) {
            const float t = static_cast<float>(i) / 4;
            w.PointerMove(Screen({p.x + (to.x - p.x) * t, p.y + (to.y - p.y) * t}));
            w.Step();
        }
        w.PointerUp(Screen(to));
        w.Step();
    }
    // A still click on the item: it opens.
    Ticket* Open(TableItem* item) {
        // Press and release share one point, with no move between them, which keeps this a click
        // and not a drag.
        const eng::Vec3 p = item->transform().position();
        w.PointerMove(Screen({p.x, p.y}));
        w.Step();
        w.PointerDown(Screen({p.x, p.y}));
        w.Step();
        w.PointerUp(Screen({p.x, p.y}));
        w.Step();
        return PlayerScratching::Current()->CurrentTicket.Get();
    }
    // Matches the id followed by nothing or by digits only. Asking for "trash" accepts "trash" and
    // "trash1" but rejects "trashCanDeath1", whose rest starts with a letter, so the two sounds
    // can be told apart.
    bool PlayedClipOf(const std::string& id) {
        for (const std::string& name : eng::Audio::Get().Recorder().ClipNames())
            if (name.rfind(id, 0) == 0 &&
                name.find_first_not_of("0123456789", id.size()) == std::string::npos)
                return true;
        return false;
    }
};

TEST_F(TrashCanScene, ATicketDraggedOntoTheCanLeavesTheTableAndAFinalChanceWrecksItForTheRun) {
    TableItem* item = Put("Pocket Change", {0.5f, 0});
    eng::Weak<TableItem> itemW(item);
    ASSERT_NE(item, nullptr);
    const int before = Player::Current()->TableItemCount();
    // Clears what buying and spawning played, so the sound found below comes from the drop.
    eng::Audio::Get().Recorder().Clear();
    Drop(item, CanPos());
    EXPECT_EQ(Player::Current()->TableItemCount(), before - 1);
    EXPECT_TRUE(PlayedClipOf("trash"));

    TableItem* chance = Put("Final Chance", {0.5f, 0});
    ASSERT_NE(chance, nullptr);
    Drop(chance, CanPos());
    EXPECT_TRUE(TrashCan::IsDead());
    EXPECT_TRUE(PlayedClipOf("trashCanDeath"));

    // The wreck must be saved before the reload, because Load rebuilds the scene from the save.
    SaveManager::Current()->Save();
    Load();
    w.Step();
    TrashCan* can = TrashCan::Current();
    EXPECT_TRUE(can->gameObject()->activeSelf()) << "the upgrade still shows it";
    // Visible but not active: the object stays on the table because the upgrade is owned, while
    // the wreck no longer accepts tickets.
    EXPECT_FALSE(TrashCan::IsActive());
    EXPECT_EQ(can->closedSR.Get()->sprite, can->deadSprite);
    TableItem* next = Put("Pocket Change", {0.5f, 0});
    eng::Weak<TableItem> nextW(next);
    Drop(next, CanPos());
    EXPECT_FALSE(Gone(nextW));
}

TEST_F(TrashCanScene, TheOpenCardsButtonIsClickedWithThePointer) {
    TableItem* item = Put("Pocket Change", {0.5f, 0});
    eng::Weak<TableItem> itemW(item);
    ASSERT_NE(item, nullptr);
    const eng::Vec3 p = item->transform().position();
    w.PointerMove(Screen({p.x, p.y}));
    w.Step();
    w.PointerDown(Screen({p.x, p.y}));
    w.Step();
    w.PointerUp(Screen({p.x, p.y}));
    w.Step();
    Ticket* card = PlayerScratching::Current()->CurrentTicket.Get();
    ASSERT_NE(card, nullptr);
    // Gives the button time to fade in; the alpha check below needs the fade to be over.
    w.StepSeconds(1.5f);
    eng::Image* image = TrashCan::Current()->trashButtonImage.Get();
    ASSERT_TRUE(image->gameObject()->activeInHierarchy());
    EXPECT_NEAR(image->color.a, 1, 1e-4f);
    eng::RectTransform* rect = eng::RectTransform::Of(image->gameObject());
    const eng::Rect r = rect->WorldRect();
    // The rect is in canvas units while the pointer works in screen pixels, so the centre is
    // converted. The checks that follow make sure the point is on screen, where a real pointer
    // could reach it.
    const eng::Vec2 at = rect->GetCanvas()->CanvasToScreen({r.x + r.w / 2, r.y + r.h / 2});
    const eng::Vec2 screen = w.engine().Graphics().ScreenSize();
    EXPECT_GT(at.x, 0);
    EXPECT_LT(at.x, screen.x);
    EXPECT_GT(at.y, 0);
    EXPECT_LT(at.y, screen.y);
    w.PointerMove(at);
    w.Step();
    w.PointerDown(at);
    w.Step();
    w.PointerUp(at);
    w.Step();
    EXPECT_EQ(PlayerScratching::Current()->CurrentTicket.Get(), nullptr);
    EXPECT_TRUE(Gone(itemW));
}

TEST_F(TrashCanScene, UnderThePauseMenuTheCanIgnoresTheReleaseOfAHeldTicketAndThePressOnIt) {
    TableItem* item = Put("Pocket Change", {0.5f, 0});
    eng::Weak<TableItem> itemW(item);
    ASSERT_NE(item, nullptr);
    const eng::Vec3 p = item->transform().position();
    w.PointerMove(Screen({p.x, p.y}));
    w.Step();
    w.PointerDown(Screen({p.x, p.y}));
    w.Step();
    // A small move with the button down turns the press into a hold; without it the release would
    // count as a click.
    w.PointerMove(Screen({p.x + 0.3f, p.y}));
    w.Step();
    ASSERT_TRUE(Player::Current()->IsHoldingItem());
    w.PressKey(eng::Key::Escape);
    ASSERT_TRUE(PauseMenu::Current()->IsActive());
    w.PointerMove(Screen(CanPos()));
    w.Step();
    w.PointerUp(Screen(CanPos()));
    // Several steps, so that a reaction delayed by a frame or two would show up too.
    w.Step(3);
    EXPECT_FALSE(Gone(itemW)) << "released under the menu";
    w.PressKey(eng::Key::Escape);
    ASSERT_FALSE(PauseMenu::Current()->IsActive());
    // With the menu closed the pointer is still over the can, so a release remembered from under
    // the menu would trash the item now.
    w.Step(3);
    EXPECT_FALSE(Gone(itemW)) << "the pointer is up over the can after the menu closed";
    EXPECT_FALSE(Player::Current()->IsHoldingItem());

    // An open card and a press on the can's spot under the menu (where "Resume" might be).
    Ticket* card = Open(itemW.Get());
    ASSERT_NE(card, nullptr);
    w.PressKey(eng::Key::Escape);
    w.PointerMove(Screen(CanPos()));
    w.Step();
    w.PointerDown(Screen(CanPos()));
    w.Step();
    // The menu closes between the press and the release, so neither half of the click may reach
    // the can.
    w.PressKey(eng::Key::Escape);
    w.PointerUp(Screen(CanPos()));
    w.Step(3);
    EXPECT_EQ(PlayerScratching::Current()->CurrentTicket.Get(), card);
    EXPECT_FALSE(Gone(itemW));
}

TEST_F(TrashCanScene, OnceTheEndingRunsNeitherTheCanNorTheHotkeyTakesTheOpenTicket) {
    // With the perk active, a hotkey that does nothing below is being refused because of the
    // ending and not for want of the perk.
    PerkManager::Current()->ActivatePerk(PerkType::Hotkeys, 1, nullptr);
    TableItem* item = Put("Pocket Change", {0.5f, 0});
    eng::Weak<TableItem> itemW(item);
    ASSERT_NE(item, nullptr);
    Ticket* card = Open(item);
    ASSERT_NE(card, nullptr);
    // The scene's own ending manager, as the finale sets it.
    EndingManager* ending = EndingManager::Current();
    ASSERT_NE(ending, nullptr);
    ending->isEnding = true;
    w.Step();
    w.PressKey(eng::Key::X);
    EXPECT_EQ(PlayerScratching::Current()->CurrentTicket.Get(), card);
    // Calls the can directly as well, so the refusal is shown to lie in TrashTicket and not only
    // in the input handling.
    TrashCan::Current()->TrashTicket(card);
    EXPECT_EQ(PlayerScratching::Current()->CurrentTicket.Get(), card);
    w.PointerMove(Screen(CanPos()));
    w.Step();
    w.PointerDown(Screen(CanPos()));
    w.Step();
    EXPECT_TRUE(TrashCan::Current()->cantTrashOverlay.Get()->activeSelf());
    w.PointerUp(Screen(CanPos()));
    w.Step();
    EXPECT_FALSE(Gone(itemW));

    ending->isEnding = false;
    // The click on the can may have put the card away. Opening its item again must give the same
    // Ticket, which shows the card was kept and not rebuilt.
    if (!PlayerScratching::Current()->CurrentTicket.Get()) {
        w.StepSeconds(1);  // the view settles back onto the table first
        ASSERT_EQ(Open(itemW.Get()), card);
    }
    w.PressKey(eng::Key::X);
    w.Step();
    EXPECT_TRUE(Gone(itemW)) << "the hotkey works again";
}

TEST_F(TrashCanScene, TrashingTheBadgeCollectionPutsItsUpgradeOnSaleAgainAtOnce) {
    ShopPanel* row = UpgradeShop::Current()->GetPanel("Badge Collection");
    ASSERT_NE(row, nullptr);
    row->SetLocked(false);
    row->TryBuy(-1);
    ASSERT_TRUE(row->AllBought);
    TableItem* badges = nullptr;
    // The bought item does not have to be on the table at once, so the table is searched on every
    // step for up to 3 seconds.
    ASSERT_TRUE(w.StepUntil(
        [&] {
            for (auto& weak : Player::Current()->TableItems())
                if (TableItem* item = weak.Get(); item && item->Id() == "Badge Collection") badges = item;
            return badges != nullptr;
        },
        3));
    // Drop reads the item's position only once, so the item gets time to settle before the press.
    w.StepSeconds(1.5f);
    eng::Weak<TableItem> badgesW(badges);
    Drop(badges, CanPos());
    ASSERT_TRUE(Gone(badgesW));
    EXPECT_FALSE(row->AllBought) << "the row is on sale again without a reload";
    EXPECT_TRUE(row->button.Get()->IsInteractable());
    // An interactable button alone would not prove the sale, so the row is actually bought a
    // second time.
    EXPECT_TRUE(row->TryBuy(-1));
}

}  // namespace
