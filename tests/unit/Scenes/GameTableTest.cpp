// The table as a new player meets it in the shipped "Game" scene, driven only by the pointer and the
// keys: a bought card opens with a click, its windows throw flakes and pop, its multiplier punches,
// its odds follow luck; the scratch mode cycles and is stored; a still click opens while the camera
// is still easing back from a cash-out.
#include "GameTableFixture.h"

#include <cmath>
#include <vector>

#include "General/WristProtectionManager.h"
#include "General/WristProtectionPopup.h"
#include "Localization/LocalizationManager.h"
#include "Tickets/Scripts/TicketInfoPanel.h"
#include "Tickets/Scripts/TicketRewardInfoGroup.h"
#include "Tickets/Scripts/TicketView.h"
#include "Upgrades/UpgradeShop.h"
#include "engine/audio/AudioSource.h"
#include "engine/input/Input.h"
#include "engine/platform/Prefs.h"
#include "engine/render/WorldText.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"

namespace {

class GameTable : public GameTableFixture {};

// Collects the chance texts of the reward rows now visible on the card's info panel. Rows that are
// gone or inactive are left out, while a visible row without a label adds an empty text, so the
// number of entries equals the number of visible rows. Without a panel the result is empty, and a
// caller should rule that out before comparing two results.
std::vector<std::string> Odds(Ticket* card) {
    std::vector<std::string> odds;
    TicketInfoPanel* panel = card->infoPanel.Get();
    if (!panel) return odds;
    for (auto& weak : panel->rewardGroups)
        if (TicketRewardInfoGroup* row = weak.Get(); row && row->gameObject()->activeSelf())
            odds.push_back(row->chanceLabel.Get() ? row->chanceLabel.Get()->text : "");
    return odds;
}

TEST_F(GameTable, ABoughtCardOpensWithAClickAndItsWindowsThrowFlakesAndPop) {
    eng::Audio::Get().Recorder().Clear();
    TableItem* item = BuyRow();
    ASSERT_NE(item, nullptr);
    Ticket* card = Open(item);
    ASSERT_NE(card, nullptr) << "a still click opens the card";
    // The helper returns -1 when the scene has no particle manager, so a zero also shows that
    // there is one.
    EXPECT_EQ(FlakesAlive(), 0);

    // The multiplier label punches once when the card shows (the first update always does).
    TicketView* view = card->gameObject()->GetComponentInChildren<TicketView>(true);
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->multLabel.Get(), nullptr);
    const eng::Transform& label = view->multLabel.Get()->transform();
    // A punch leaves the normal scale and comes back, so the largest deviation over twelve frames
    // is kept; a single look could fall on a moment close to 1.
    float furthest = 0;
    for (int i = 0; i < 12; ++i) {
        w.Step();
        furthest = std::max(furthest, std::fabs(label.localScale.x - 1));
    }
    EXPECT_GT(furthest, 0.02f);
    w.StepSeconds(0.5f);
    EXPECT_FLOAT_EQ(label.localScale.x, 1) << "the punch ends on the label's own size";

    std::vector<SymbolSlot*> slots = card->Symbols();
    ASSERT_FALSE(slots.empty());
    // Rub returns the most flakes alive at any one time, because a count taken after the stroke
    // could miss those that have already died.
    const int flakes = Rub(slots.front());
    EXPECT_GT(flakes, 0) << "rubbing throws flakes of the coating";
    EXPECT_TRUE(slots.front()->IsScratched());
    EXPECT_TRUE(PlayedClipOf("bubblePop"));
    // The flag is set anew for each matching clip, so the last pop decides. It needs volume 0.7
    // and a pitch from 0.8 to 1.2.
    bool popAtVolume = false;
    for (const auto& play : eng::Audio::Get().Recorder().Plays())
        if (play.clip.rfind("bubblePop", 0) == 0)
            popAtVolume = std::fabs(play.volume - 0.7f) < 1e-4f && play.pitch >= 0.8f && play.pitch <= 1.2f;
    EXPECT_TRUE(popAtVolume);
    w.StepSeconds(1);
    EXPECT_EQ(FlakesAlive(), 0) << "flakes die out";
}

TEST_F(GameTable, TheScratchLoopBendsWithTheStrokeAsItPlays) {
    TableItem* item = BuyRow();
    ASSERT_NE(item, nullptr);
    Ticket* card = Open(item);
    ASSERT_NE(card, nullptr);
    PlayerScratching* scratching = PlayerScratching::Current();
    const eng::Vec3 c = card->Symbols().front()->transform().position();
    // Moves the held pointer in five equal parts with a frame after each, so the game sees a
    // steady sideways motion. A stroke of 0.6 units advances 0.12 a frame; the first pass only
    // repeats the starting point.
    const auto stroke = [&](float fromX, float toX) {
        for (int s = 0; s <= 5; ++s) {
            w.PointerMove(Screen({fromX + (toX - fromX) * static_cast<float>(s) / 5, c.y}));
            w.Step();
        }
    };
    w.PointerMove(Screen({c.x - 0.3f, c.y}));
    w.Step();
    w.PointerDown(Screen({c.x - 0.3f, c.y}));
    w.Step();
    stroke(c.x - 0.3f, c.x + 0.3f);
    // The voice is kept so that, after the stroke back, the test can tell a pitch changed in place
    // from a loop started anew.
    const eng::VoicePtr loop = scratching->scratchSource.Get()->MainVoice();
    ASSERT_TRUE(loop && loop->IsPlaying());
    EXPECT_NEAR(loop->Pitch(), scratching->scratchSoundMaxPitch, 1e-3f) << "a stroke to the right";
    stroke(c.x + 0.3f, c.x - 0.3f);
    EXPECT_EQ(scratching->scratchSource.Get()->MainVoice(), loop) << "the same loop, not restarted";
    EXPECT_NEAR(loop->Pitch(), scratching->scratchSoundMinPitch, 1e-3f) << "a stroke to the left";
    w.PointerUp(Screen({c.x, c.y}));
    w.Step();
}

TEST_F(GameTable, QAndTheCycleButtonsChangeTheStoredScratchModeAndItsLabel) {
    WristProtectionManager* manager = WristProtectionManager::Current();
    ASSERT_NE(manager, nullptr) << "the scene builds the mode control";
    eng::Label* label = manager->modeLabelLocalized.Get();
    ASSERT_NE(label, nullptr);
    // Reads the preference itself and not the manager's state; a mode never stored counts as 0,
    // which is Classic.
    const auto stored = [] {
        return eng::Prefs::GetInt(WristProtectionManager::WRIST_PROTECTION_MODE_KEY, 0);
    };
    EXPECT_EQ(label->text, LocalizationManager::GetString("WristProtection_Classic"));

    w.PressKey(eng::Key::Q);
    EXPECT_EQ(stored(), 1);
    EXPECT_EQ(label->text, LocalizationManager::GetString("WristProtection_Hover"));
    Click(manager->cycleRightButton.Get()->gameObject());
    EXPECT_EQ(stored(), 2);
    EXPECT_EQ(label->text, LocalizationManager::GetString("WristProtection_ClickAndHold"));
    // The modes run from 0 Classic through 1 Hover to 2 ClickAndHold, so a step past 2 gives 0 and
    // a step below 0 gives 2.
    w.PressKey(eng::Key::Q);
    EXPECT_EQ(stored(), 0) << "wraps round to Classic";
    Click(manager->cycleLeftButton.Get()->gameObject());
    EXPECT_EQ(stored(), 2) << "and back the other way";

    // A press on the name offers all three.
    WristProtectionPopup* popup = manager->popup.Get();
    ASSERT_NE(popup, nullptr);
    Click(label->gameObject()->parent());
    EXPECT_TRUE(popup->PopupActive);
    EXPECT_TRUE(popup->popup.Get()->activeInHierarchy());
    Click(popup->hoverButton.Get()->gameObject());
    EXPECT_EQ(stored(), 1);
    EXPECT_FALSE(popup->PopupActive);
    EXPECT_FALSE(popup->popup.Get()->activeInHierarchy());
    EXPECT_EQ(label->text, LocalizationManager::GetString("WristProtection_Hover"));

    // The mode comes back with the next load of the scene.
    Load();
    // The manager and label are looked up again because the earlier pointers belong to the scene
    // before the load. The game was not saved in between: the mode lives in the preferences.
    EXPECT_EQ(WristProtectionManager::Current()->modeLabelLocalized.Get()->text,
              LocalizationManager::GetString("WristProtection_Hover"));
}

TEST_F(GameTable, ACardOpenedAgainShowsTheOddsOfTheLuckBoughtMeanwhile) {
    PlayerWallet::Current()->SetMoney(1e9);
    // "Pocket Change": several symbols, so the odds move with luck.
    TableItem* item = BuyRow(1);
    ASSERT_NE(item, nullptr);
    Ticket* card = Open(item);
    ASSERT_NE(card, nullptr);
    const std::vector<std::string> before = Odds(card);
    ASSERT_FALSE(before.empty());
    // Put back with a click below the card.
    const eng::Rect bounds = card->boundsRect;
    ClickAt(Screen({bounds.x + bounds.w / 2, bounds.y - 0.2f}));
    ASSERT_EQ(OpenCard(), nullptr);

    ShopPanel* luck = UpgradeShop::Current()->GetPanel("Scratch Luck");
    ASSERT_NE(luck, nullptr);
    luck->SetLocked(false);
    const int luckBefore = PlayerScratching::CurrentScratchLuck();
    // What TryBuy returns is not read; the rise in luck checked next shows that a purchase went
    // through.
    for (int i = 0; i < 3; ++i) luck->TryBuy(-1);
    ASSERT_GT(PlayerScratching::CurrentScratchLuck(), luckBefore);

    // Since the card is not built again, its odds have to be worked out on opening and not just
    // once at creation.
    ASSERT_EQ(Open(item), card) << "the same card object comes back";
    EXPECT_NE(Odds(card), before);
}

TEST_F(GameTable, AStillClickWhileTheCameraEasesBackFromACashOutOpensTheNextCard) {
    PlayerWallet::Current()->SetMoney(100);
    TableItem* first = BuyRow();
    TableItem* second = BuyRow();
    ASSERT_TRUE(first && second);
    // A cash-out and many frames lie between buying this item and using it, so it is held weakly
    // and not by its raw pointer.
    eng::Weak<TableItem> secondW(second);
    Ticket* card = Open(first);
    ASSERT_NE(card, nullptr);
    w.StepSeconds(1);
    for (SymbolSlot* slot : card->Symbols()) Rub(slot);
    ASSERT_TRUE(card->AllScratched);
    // The card may allow the cash-out only some frames after its last window is cleared, so this
    // waits up to three seconds.
    ASSERT_TRUE(w.StepUntil([&] { return card->CanCashOut(); }, 3));
    w.StepSeconds(0.5f);
    bool cardHeard = false;
    // The check runs inside the notification, when the table must already have let go of the card.
    // cardHeard shows that the callback ran at all.
    auto onCashedOut = card->OnCashedOut.Subscribe([&] {
        cardHeard = true;
        EXPECT_EQ(OpenCard(), nullptr) << "the card hears it once it has left the table";
    });
    Click(card->cashOutButtonObject.Get()->Find("CashOutButton"));
    ASSERT_EQ(OpenCard(), nullptr) << "cashed out";
    EXPECT_TRUE(cardHeard);

    // The camera is still on its way out: the world moves under a pointer that does not.
    const float sizeNow = eng::Camera::Main()->orthographicSize;
    const eng::Vec3 p = secondW.Get()->transform().position();
    // The screen point is worked out once and kept for both press and release. While the camera
    // size changes, that point covers different places in the world, so a click judged by world
    // distance could be mistaken for a drag.
    const eng::Vec2 at = Screen({p.x, p.y});
    w.PointerMove(at);
    w.Step();
    w.PointerDown(at);
    w.Step();
    w.PointerUp(at);
    w.Step();
    // With a camera already at rest the click would prove nothing about easing, so the test stops
    // here if the size has not changed.
    ASSERT_NE(eng::Camera::Main()->orthographicSize, sizeNow) << "the camera was still easing";
    EXPECT_NE(OpenCard(), nullptr) << "the click opened the second card";
}

}  // namespace
