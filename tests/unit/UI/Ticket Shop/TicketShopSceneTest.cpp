// The shop panel in the booted game scene with the shipped tables: a press on a row pays through the
// wallet and throws the ticket onto the table; the save's rebuild locks and levels the rows.
#include <gtest/gtest.h>

#include "Player/Player.h"
#include "Player/PlayerWallet.h"
#include "Save System/SaveData.h"
#include "Scenes/GameScenes.h"
#include "Tickets/Scripts/TableItem.h"
#include "UI/Ticket Shop/Scripts/ShopPanel.h"
#include "UI/Ticket Shop/Scripts/ShopRowBuilder.h"
#include "UI/Ticket Shop/Scripts/TicketShop.h"
#include "Upgrades/UpgradeShop.h"
#include "engine/backends/null/TestWorld.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIFactory.h"

namespace {

int LiveItems(Player* player) {
    int n = 0;
    for (auto& item : player->TableItems()) n += item.Get() != nullptr;
    return n;
}

TEST(TicketShopScene, PressingTheFirstRowBuysADayJobOntoTheTable) {
    eng::TestWorld w;
    RegisterGameScenes(w.scenes());
    w.LoadScene("Game");
    w.StepSeconds(0.5f);
    TicketShop* shop = TicketShop::Current();  // the game scene builds its shop panel
    ASSERT_NE(shop, nullptr);
    ASSERT_FALSE(shop->shopPanelList.empty());
    ShopPanel* first = shop->shopPanelList.front().Get();
    eng::Canvas* canvas = first->gameObject()->GetComponentInParent<eng::Canvas>();
    ASSERT_NE(canvas, nullptr);
    EXPECT_FALSE(first->IsLocked);
    for (size_t i = 1; i < shop->shopPanelList.size(); ++i)
        EXPECT_TRUE(shop->shopPanelList[i].Get()->IsLocked);
    ASSERT_NE(UpgradeShop::Current(), nullptr);
    EXPECT_FALSE(UpgradeShop::Current()->shopPanelDict.empty());

    Player* player = Player::Current();
    PlayerWallet* wallet = PlayerWallet::Current();
    ASSERT_TRUE(player && wallet);
    wallet->SetMoney(100);
    const int before = LiveItems(player);
    const double price = first->CalculatePrice();

    // A real click on the row, through the event system.
    eng::Vec2 centre = first->GetComponent<eng::RectTransform>()->WorldRect().Center();
    eng::Vec2 screen = canvas->CanvasToScreen(centre);
    w.PointerMove(screen);
    w.Step();
    w.PointerDown(screen);
    w.Step();
    w.PointerUp(screen);
    w.StepSeconds(1.0f);
    EXPECT_EQ(LiveItems(player), before + 1);
    EXPECT_DOUBLE_EQ(wallet->Money(), 100 - price);
}

}  // namespace
