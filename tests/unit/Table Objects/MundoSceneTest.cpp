// Mundo the cat in the booted game scene: it cashes the scratch bot's finished tickets newest
// first, shows what each paid, bins losers with Picky Eater, sends super tickets to the mat, dies
// of a Final Chance (and stays dead across a reload), and sleeps when clicked.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Achievements/AchievementManager.h"
#include "General/StaticData.h"
#include "Perks/PerkManager.h"
#include "Player/Player.h"
#include "Player/PlayerScratching.h"
#include "GameSceneGadgetKit.h"
#include "Table Objects/Fan/StickyMat.h"
#include "Table Objects/Mundo/Mundo.h"
#include "Table Objects/Mundo/PopupText.h"
#include "Table Objects/Scratch Bot/ScratchBot.h"
#include "Table Objects/Trash Can/TrashCan.h"
#include "Tickets/Scripts/SymbolData.h"
#include "Tickets/Scripts/Ticket.h"
#include "engine/anim/Animator.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/WorldText.h"
#include "engine/tween/Tweens.h"

namespace {

bool Gone(const eng::Weak<TableItem>& weak) {
    return !weak.Get() || weak.Get()->IsMarkedForDestroy();
}

class MundoScene : public GameSceneGadgetKit {
protected:
    Mundo* cat = nullptr;

    void SetUp() override {
        GameSceneGadgetKit::SetUp();
        Buy("Mundo");
        cat = Mundo::Current();
        ASSERT_TRUE(cat->gameObject()->activeInHierarchy());
        PlayerWallet::Current()->SetMoney(1000);
    }
    // A ticket the scratch bot has finished, every window holding `symbol`.
    TableItem* Finished(const std::string& id, const std::string& symbol, eng::Vec2 at = {-1.2f, 1.0f}) {
        // Each claim levels its ticket up; the amounts below are those of level 0.
        if (TicketProgressionData* progress = SaveData::Current()->GetTicketProgressionData(id)) {
            progress->level = 0;
            progress->xp = 0;
        }
        TableItem* item = Put(id, at);
        if (!item) return nullptr;
        item->AutoScratched = true;
        Ticket* card = Player::Current()->GetTicketInstance(item, false);
        const SymbolData* data = StaticData::Current()->GetSingleSymbol(symbol);
        if (card && data) {
            item->CachedSymbols.assign(card->Symbols().size(), data);
            card->GenerateCustom(item->CachedSymbols);
        }
        ScratchBot::Current()->ScratchedTickets.emplace_back(item);
        return item;
    }
    std::vector<PopupText*> Popups() {
        std::vector<PopupText*> out;
        cat->popupTextPos.Get()->GetComponentsInChildren<PopupText>(out, true);
        return out;
    }
    bool WaitGone(TableItem* item, float seconds = 3) {
        eng::Weak<TableItem> weak(item);
        return w.StepUntil([&] { return Gone(weak); }, seconds);
    }
    void SetPicky(bool on) {
        if (on)
            PerkManager::Current()->ActivatePerk(PerkType::PickyEater, 1);
        else
            PerkManager::Current()->DeactivatePerk(PerkType::PickyEater);
    }
};

TEST_F(MundoScene, EachClaimPaysAndShowsWhatTheTicketWasWorth) {
    struct Case {
        const char* ticket;
        const char* symbol;
        bool picky;
        bool canShown;
        double moneyChange;
        const char* text;  // null: no text (binned)
        eng::Color Mundo::*colour;
        bool bounce;
    };
    const std::vector<Case> cases{
        {"Day Job", "Clean", false, false, 2, "+2", &Mundo::popupTextWinColor, false},
        {"Day Job", "Broken", false, false, -2, "-2", &Mundo::popupTextLossColor, false},
        {"Day Job", "Gold Ring_DJ", false, false, 25, "+25", &Mundo::popupTextJackpotColor, true},
        {"Pocket Change", "Lint_Pocket Change", false, false, 0, " 0", &Mundo::popupTextDudColor, false},
        // Picky Eater with a can to throw into: the loser is binned, nothing paid, nothing shown.
        {"Day Job", "Broken", true, true, 0, nullptr, nullptr, false},
        // The same without a usable can: paid like any loss.
        {"Day Job", "Broken", true, false, -2, "-2", &Mundo::popupTextLossColor, false},
        // A winner is cashed even with Picky Eater.
        {"Day Job", "Clean", true, true, 2, "+2", &Mundo::popupTextWinColor, false},
    };
    TrashCan* can = TrashCan::Current();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.ticket) + " / " + c.symbol + (c.picky ? " picky" : "") +
                     (c.canShown ? " can" : ""));
        SetPicky(c.picky);
        can->gameObject()->SetActive(c.canShown);
        PlayerWallet::Current()->SetMoney(1000);
        const size_t popups = Popups().size();
        const int items = Player::Current()->TableItemCount();
        TableItem* item = Finished(c.ticket, c.symbol);
        ASSERT_NE(item, nullptr);
        ASSERT_TRUE(WaitGone(item));
        w.Step(2);
        EXPECT_DOUBLE_EQ(Money(), 1000 + c.moneyChange);
        EXPECT_EQ(Player::Current()->TableItemCount(), items);
        const std::vector<PopupText*> now = Popups();
        if (!c.text) {
            EXPECT_EQ(now.size(), popups);
        } else {
            ASSERT_EQ(now.size(), popups + 1);
            eng::WorldText* label = now.back()->label.Get();
            EXPECT_EQ(label->Text(), c.text);
            const eng::Color want = cat->*c.colour;
            EXPECT_FLOAT_EQ(label->settings.color.r, want.r);
            EXPECT_FLOAT_EQ(label->settings.color.g, want.g);
            EXPECT_EQ(eng::Tweens::IsTweening(&label->transform()), c.bounce);
        }
        // Rising, then faded out and gone.
        w.StepSeconds(1.5f);
    }
    EXPECT_TRUE(Popups().empty());
}

TEST_F(MundoScene, FinishedTicketsAreTakenNewestFirstButNeverTheOpenOne) {
    TableItem* oldest = Finished("Day Job", "Clean");
    TableItem* middle = Finished("Pocket Change", "Lint_Pocket Change");
    TableItem* newest = Finished("Clover Patch", "Leaf_Clover Patch");
    eng::Weak<TableItem> o(oldest), m(middle), n(newest);
    // The newest is open in front of the player: the paw comes down on nothing.
    Player::Current()->OpenTicket(newest, false);
    ASSERT_TRUE(Player::Current()->IsTicketOpen());
    w.StepSeconds(2.5f);
    EXPECT_FALSE(Gone(o));
    EXPECT_FALSE(Gone(m));
    EXPECT_FALSE(Gone(n));
    Player::Current()->HideTicket();
    ASSERT_TRUE(WaitGone(newest, 1.1f));
    EXPECT_FALSE(Gone(m));
    ASSERT_TRUE(WaitGone(middle, 1.1f));
    EXPECT_FALSE(Gone(o));
    ASSERT_TRUE(WaitGone(oldest, 1.1f));
    // Nothing left: the paw stops at its next lift.
    w.StepSeconds(1.2f);
    EXPECT_FLOAT_EQ(cat->animator.Get()->speed, 0);
}

// The loser flying to the can leaves the bot's output at once: a quick paw does not take it again
// and the next finished ticket to open is never the one in the air.
TEST_F(MundoScene, ALoserInFlightToTheCanIsTakenOnce) {
    Buy("Trash Can");
    SetPicky(true);
    PlayerWallet::Current()->SetMoney(1000);
    cat->ClaimSpeedMult = 10;
    TableItem* loser = Finished("Day Job", "Broken");
    eng::Weak<TableItem> loserW(loser);
    ASSERT_TRUE(w.StepUntil([&] { return ScratchBot::Current()->ScratchedTickets.empty(); }, 1));
    EXPECT_FALSE(Gone(loserW)) << "still flying";
    Player::Current()->OpenNextAutoScratchedTicket();
    EXPECT_FALSE(Player::Current()->IsTicketOpen());
    ASSERT_TRUE(WaitGone(loser, 1));
    w.StepSeconds(1);
    EXPECT_DOUBLE_EQ(Money(), 1000);
}

TEST_F(MundoScene, ASuperJackpotChanceSendsItsSuperTicketOntoTheMat) {
    Buy("Sticky Mat");
    SymbolData chance("Day Job", "SuperJPC_Generic", 0, 1, 1, std::vector<float>{1},
                      SymbolType::SuperJackpot);
    TableItem* item = Put("Day Job", {-1.2f, 1.0f});
    item->AutoScratched = true;
    Ticket* card = Player::Current()->GetTicketInstance(item, false);
    ASSERT_NE(card, nullptr);
    card->GenerateCustom(std::vector<const SymbolData*>(card->Symbols().size(), &chance));
    ScratchBot::Current()->ScratchedTickets.emplace_back(item);
    ASSERT_TRUE(WaitGone(item));
    TableItem* super = ItemSpawner::Current()->LastSpawnedTableItem.Get();
    ASSERT_NE(super, nullptr);
    EXPECT_EQ(super->Id(), "Super_Day Job");
    EXPECT_EQ(super->spriteRenderer.Get()->sprite,
              ItemSpawner::Current()->GetTableItemSprite("Super_Day Job"));
    w.StepSeconds(1);
    const eng::Vec3 at = super->transform().position();
    const eng::Vec3 mat = StickyMat::Current()->transform().position();
    EXPECT_LE(eng::Vec2(at.x - mat.x, at.y - mat.y).Length(), cat->flyToStickyRandomOffsetRadius + 1e-4f);
    EXPECT_FALSE(super->isMoving);
    EXPECT_TRUE(AchievementManager::AchievementGotten("Lucky cat"));
}

TEST_F(MundoScene, AClaimThatEmptiesTheWalletIsABadKitty) {
    PlayerWallet::Current()->SetMoney(4);
    ASSERT_TRUE(WaitGone(Finished("Day Job", "Broken")));
    EXPECT_FALSE(AchievementManager::AchievementGotten("Bad kitty")) << "2 left";
    // Down to exactly 0 is the boundary.
    ASSERT_TRUE(WaitGone(Finished("Day Job", "Broken")));
    EXPECT_DOUBLE_EQ(Money(), 0);
    EXPECT_TRUE(AchievementManager::AchievementGotten("Bad kitty"));
}

TEST_F(MundoScene, AFinalChanceKillsTheCatForTheRunAndStaysOnTheOutput) {
    ClearPlayed();
    TableItem* chance = Finished("Final Chance", "Lint_Pocket Change");
    eng::Weak<TableItem> chanceW(chance);
    ASSERT_TRUE(w.StepUntil([] { return Mundo::IsDead(); }, 2));
    EXPECT_TRUE(PlayedClipOf("mundoDeath"));
    EXPECT_EQ(cat->spriteRenderer.Get()->sprite, cat->deadSprite);
    EXPECT_FALSE(Gone(chanceW));
    ASSERT_EQ(ScratchBot::Current()->ScratchedTickets.size(), 1u);
    // Dead, it cashes nothing.
    TableItem* win = Finished("Day Job", "Clean");
    eng::Weak<TableItem> winW(win);
    w.StepSeconds(2);
    EXPECT_FALSE(Gone(winW));

    ClearPlayed();
    Reload();
    cat = Mundo::Current();
    EXPECT_TRUE(cat->gameObject()->activeInHierarchy());
    EXPECT_TRUE(Mundo::IsDead());
    EXPECT_EQ(cat->spriteRenderer.Get()->sprite, cat->deadSprite);
    EXPECT_FALSE(PlayedClipOf("mundoDeath"));
}

TEST_F(MundoScene, AClickPutsTheCatToSleepAndAnotherWakesIt) {
    const eng::Vec3 p = cat->transform().position();
    // Under a full-screen panel the table, the cat included, takes no press.
    Player::Current()->panelOverlayActive = true;
    ClickWorld({p.x, p.y});
    EXPECT_FALSE(cat->paused);
    Player::Current()->panelOverlayActive = false;
    ClickWorld({p.x, p.y});
    EXPECT_TRUE(cat->paused);
    EXPECT_TRUE(cat->sleepOverlay.Get()->gameObject()->activeInHierarchy());
    // Away from the cat, so the clicks on it do not pick the ticket up.
    TableItem* item = Finished("Day Job", "Clean", {-1.7f, 0.2f});
    eng::Weak<TableItem> weak(item);
    w.StepSeconds(3);
    EXPECT_FALSE(Gone(weak)) << "asleep";
    ClickWorld({p.x, p.y});
    EXPECT_FALSE(cat->paused);
    EXPECT_FALSE(cat->sleepOverlay.Get()->gameObject()->activeInHierarchy());
    EXPECT_TRUE(WaitGone(item, 1.1f));
}

}  // namespace
