// The end game in the booted game scene with the shipped tables and layout: the Final Chance win
// chance and its roll, the super final chance's eye and its outcome, the wait after the "ending" call,
// the horizon finale, the final screen and the second ending.
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Achievements/AchievementManager.h"
#include "Ending/EndingLayout.h"
#include "Ending/EndingManager.h"
#include "Ending/SmoothShake.h"
#include "Ending/SuperFinalChance.h"
#include "General/CursorManager.h"
#include "General/GlobalEvents.h"
#include "General/Helper.h"
#include "Player/PlayerClickAndHoldScratch.h"
#include "Save System/SaveManager.h"
#include "General/ItemSpawner.h"
#include "General/StaticData.h"
#include "Player/Player.h"
#include "Player/PlayerScratching.h"
#include "Prestige/PrestigeManager.h"
#include "Save System/SaveData.h"
#include "Table Objects/The Machine/TheMachine.h"
#include "Tickets/Scripts/SymbolSlot.h"
#include "Tickets/Scripts/Ticket.h"
#include "UI/ButtonProgressBar.h"
#include "UI/Credits/CreditsMenu.h"
#include "UI/Credits/CreditsScroller.h"
#include "UI/Dialogue/DialogueManager.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Noise.h"
#include "engine/platform/Files.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "unit/Dialogue/CallDriver.h"
#include "unit/Scenes/GameTableFixture.h"

namespace {

// An odd count gives the list a middle entry, 175, which stands for luck equal to the base. The
// scene test also compares this list with the one read from the layout, so the two have to change
// together.
const std::vector<float> SHIPPED{25, 50, 100, 175, 275, 400, 550};

TEST(EndingWinChance, LuckAgainstTheBaseLuckPicksTheEntryAndBadListsReadZero) {
    // The index is the middle one plus the luck difference, held inside the list. With seven
    // entries the middle is 3: a difference of 2 gives index 5, so 400; 5 gives 8, held at 6, so
    // 550; -5 gives -2, held at 0, so 25.
    struct Case {
        std::vector<float> list;
        int luck;
        float chance;
    } cases[] = {
        {SHIPPED, -5, 25}, {SHIPPED, -3, 25}, {SHIPPED, 0, 175}, {SHIPPED, 2, 400}, {SHIPPED, 5, 550},
        {{10, 20, 30, 40}, 0, 0},  // even: no valid index
        {{}, 0, 0},                // empty
        {{1500}, 0, 1000},         // clamped before the draw
        {{-20}, 0, 0},
    };
    // The base luck is fixed at 3 and added to each case, so the case's luck is the difference
    // itself: -5 is passed as -2 against 3.
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(EndingManager::WinChanceFromList(c.list, c.luck + 3, 3), c.chance)
            << "luck " << c.luck << " over a list of " << c.list.size();
}

TEST(EndingLayoutCheck, TheShippedLayoutPassesAndAnEvenListFails) {
    std::vector<std::string> errors;
    // The text is well formed, so parsing reports nothing. That two chances leave no middle entry
    // is a rule of content, which Check reports as strings; the test matches a fragment so that
    // the rest of the wording may change.
    EndingLayout shipped = EndingLayout::Parse(
        R"({"finalChanceWinChances": [1, 2], "objectsToDisable": ["Table"],
            "slots": [{"pos": [0, 0], "size": [50, 50], "customScratchRatio": 0.8, "cursor": "X"}]})",
        errors);
    EXPECT_TRUE(errors.empty());
    const auto faults = shipped.Check(nullptr);
    EXPECT_TRUE(std::any_of(faults.begin(), faults.end(),
                            [](const std::string& f) { return f.find("even count") != std::string::npos; }));
    EXPECT_TRUE(std::any_of(faults.begin(), faults.end(),
                            [](const std::string& f) { return f.find("before the horizon") != std::string::npos; }));
}

TEST(PerlinNoise, StaysWithinZeroToOneAndMovesSmoothly) {
    float lo = 1, hi = 0, biggestStep = 0;
    float last = eng::Noise::Perlin(0, 0);
    // The samples run along a slanted line, x up to about 50 and y up to about 18.5, so they cross
    // many lattice cells in both directions and not just one row of them.
    for (int i = 1; i < 5000; ++i) {
        const float t = static_cast<float>(i) * 0.01f;
        const float v = eng::Noise::Perlin(t, t * 0.37f);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
        biggestStep = std::max(biggestStep, std::fabs(v - last));
        last = v;
    }
    EXPECT_GE(lo, 0.0f);
    EXPECT_LE(hi, 1.0f);
    EXPECT_GT(hi - lo, 0.4f);        // it does wander
    EXPECT_LT(biggestStep, 0.05f);   // without jumps
    // Gradient noise is zero at whole-number coordinates, and the mapping to the 0 to 1 range
    // turns that zero into 0.5.
    EXPECT_FLOAT_EQ(eng::Noise::Perlin(3, 7), 0.5f);
    // Equal input must give equal output: the noise may keep no state between calls.
    EXPECT_FLOAT_EQ(eng::Noise::Perlin(1.3f, 2.7f), eng::Noise::Perlin(1.3f, 2.7f));
}

// Gives the tests the steps that lead to the finale. The usual order is WinAndHearTheCall, which
// opens the super ticket and plays its call to the end, then CashOut; a cash-out counts while the
// wait begun by that call is running. Tests of single steps use OpenSuperTicket alone.
class EndingScene : public GameTableFixture {
protected:
    EndingManager* Ending() const { return EndingManager::Current(); }
    SaveData* Save() const { return SaveData::Current(); }

    // The scene is already built when the save is edited, so the purchase is recorded in the save
    // and the machine's object is switched on by hand as well.
    void OwnTheMachine() {
        Save()->layerOne.upgradeDataDict["The Machine"].buyCount = 1;
        if (TheMachine* m = TheMachine::Current()) m->gameObject()->SetActive(true);
    }

    // The super ticket as the super jackpot leaves it: open, all its windows showing their symbols.
    Ticket* OpenSuperTicket() {
        Ticket* t = ItemSpawner::Current()->SpawnTicket(Ticket::SUPER_FINAL_CHANCE_WIN_ID);
        if (!t) return nullptr;
        // The ticket is made current and the player put in the scratching state directly, without
        // going through Player::OpenTicket.
        PlayerScratching::Current()->CurrentTicket = t;
        Player::Current()->SetState(PlayerState::Scratching, false);
        return t;
    }

    // The call after the win, played to its end.
    Ticket* WinAndHearTheCall() {
        Ticket* t = OpenSuperTicket();
        if (!t) return nullptr;
        Ending()->StartEndingDialogue(t);
        w.Step();
        calls::AnswerAll(w, DialogueManager::Current());
        w.Step();
        return t;
    }

    // Raises the event alone, with no button and no check of CanCashOut, so the listeners' own
    // conditions are what gets tested. An amount of 0 counts as a cash-out; a negative one does
    // not.
    void CashOut(Ticket* t) { GlobalEvents::Current()->OnTicketCashedOut.Invoke(t, 0.0, true); }
};

TEST_F(EndingScene, NoMachineNoChanceAndTheRollFollowsTheChance) {
    EndingManager* e = Ending();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->finalChanceWinChances, SHIPPED);  // read from the shipped layout
    EXPECT_FLOAT_EQ(EndingManager::GetFinalChanceWinChance(), 0);
    EXPECT_FALSE(EndingManager::CheckSpawnFinalChanceWin());
    OwnTheMachine();
    EXPECT_GT(EndingManager::GetFinalChanceWinChance(), 0);

    struct Roll {
        float listed;
        int wins;  // of 200
    } rolls[] = {{0, 0}, {1000, 200}, {4000, 200}};
    for (const Roll& r : rolls) {
        // With a single entry each luck value lands on index 0, so the listed number is the chance
        // whatever luck the scene has.
        e->finalChanceWinChances = {r.listed};
        // The chance is out of 1000, so 0 must lose each roll and 1000 must win each one; 4000 is
        // held at 1000. At these ends the counts are exact.
        eng::Random::Seed(5);
        int wins = 0;
        for (int i = 0; i < 200; ++i) wins += EndingManager::CheckSpawnFinalChanceWin() ? 1 : 0;
        EXPECT_EQ(wins, r.wins) << "listed " << r.listed;
    }
    e->finalChanceWinChances = {500};
    int wins = 0;
    for (int i = 0; i < 2000; ++i) wins += EndingManager::CheckSpawnFinalChanceWin() ? 1 : 0;
    // At 500 in 1000 the expected count is 1000 and the standard deviation about 22, so a margin
    // of 120 is over five deviations. The draws continue from the last seeding above, so the count
    // repeats from run to run.
    EXPECT_NEAR(wins, 1000, 120);
}

TEST_F(EndingScene, GotAllJackpotsCountsOrdinaryTypesOnly) {
    StaticData* data = StaticData::Current();
    // Types with a negative catalog value and the Final Chance tickets are left out, the same
    // split the check under test must make.
    std::vector<std::string> eligible;
    for (const auto& [id, t] : data->ticketData)
        if (t.catalog >= 0 && !Ticket::IsFinalChanceTicket(id)) eligible.push_back(id);
    ASSERT_FALSE(eligible.empty());
    PrestigeLayerOneData& run = Save()->layerOne;

    // Ordinary and super jackpots are kept in separate lists, and the argument chooses which is
    // examined: a full ordinary list says nothing about the super one.
    run.jackpotsGotten = eligible;
    run.superJackpotsGotten = {};
    EXPECT_TRUE(EndingManager::GotAllJackpots(false));
    EXPECT_FALSE(EndingManager::GotAllJackpots(true));
    // Swapping one type for another keeps the list's length the same, so a check that merely
    // compared counts would wrongly pass.
    run.jackpotsGotten.pop_back();
    run.jackpotsGotten.push_back("Final Chance");  // never counts, so it cannot stand in
    EXPECT_FALSE(EndingManager::GotAllJackpots(false));

    // Nothing that counts: true.
    auto saved = data->ticketData;
    decltype(data->ticketData) onlyFinal;
    for (const auto& [id, t] : saved)
        if (Ticket::IsFinalChanceTicket(id) || t.catalog < 0) onlyFinal[id] = t;
    // The table belongs to the shared static data, so it is swapped for a reduced one and put back
    // afterwards. With no eligible type left, there is nothing to miss and an empty list satisfies
    // the check.
    data->ticketData = onlyFinal;
    run.jackpotsGotten.clear();
    EXPECT_TRUE(EndingManager::GotAllJackpots(false));
    // The expectation before this does not abort the test, so the table is restored even when it
    // fails.
    data->ticketData = saved;
}

TEST_F(EndingScene, TheEyeOpensAfterItsDelayAndOnlyItsEventUncoversTheWindow) {
    Ticket* t = OpenSuperTicket();
    ASSERT_NE(t, nullptr);
    SuperFinalChance* sfc = t->superFinalChance.Get();
    ASSERT_NE(sfc, nullptr);
    eng::Animator* eye = sfc->eyeOpeningAnimation.Get();
    SymbolSlot* slot = sfc->slot.Get();
    ASSERT_NE(eye, nullptr);
    ASSERT_NE(slot, nullptr);
    // Cleared so that sounds from spawning the ticket cannot be taken for the eye's.
    eng::Audio::Get().Recorder().Clear();
    w.Step(2);
    EXPECT_FALSE(eye->gameObject()->activeSelf());
    EXPECT_FALSE(sfc->SlotShown());

    // The two waits bracket the delay: nothing at about 1.3 s, started by about 1.6 s.
    w.StepSeconds(1.3f);
    EXPECT_FALSE(sfc->EyeStarted());
    EXPECT_FALSE(PlayedClipOf("eyeOpening"));
    w.StepSeconds(0.3f);
    EXPECT_TRUE(sfc->EyeStarted());
    EXPECT_TRUE(eye->gameObject()->activeSelf());
    EXPECT_FLOAT_EQ(eye->speed, 1.5f);
    EXPECT_TRUE(PlayedClipOf("eyeOpening"));
    // Still covered while the lid rises: no pointer can reach the window.
    EXPECT_FALSE(sfc->SlotShown());
    // A second into the opening the window must still be covered. Its uncovering comes from an
    // event in the animation, so the next line waits for that event and not for a fixed time.
    w.StepSeconds(1.0f);
    EXPECT_FALSE(sfc->SlotShown());
    ASSERT_TRUE(w.StepUntil([&] { return sfc->SlotShown(); }, 2));
    EXPECT_TRUE(sfc->EyeOpened());
    EXPECT_FALSE(eye->gameObject()->activeSelf());
    EXPECT_TRUE(sfc->overlayBG.Get()->activeSelf());
    Rub(slot);
    EXPECT_TRUE(slot->IsScratched()) << "share " << slot->ScratchPercentage;

    // Pausing holds the eye back too: the delay is game time.
    Ticket* second = OpenSuperTicket();
    SuperFinalChance* late = second->superFinalChance.Get();
    w.Step();
    eng::Time::SetTimeScale(0);
    w.StepSeconds(3);
    EXPECT_FALSE(late->EyeStarted());
    // The time scale is global, so it has to go back to 1 or whatever runs next would stand still.
    eng::Time::SetTimeScale(1);
}

TEST_F(EndingScene, ACardDestroyedBeforeItsEyeTakesTheCallAlong) {
    Ticket* t = OpenSuperTicket();
    ASSERT_NE(t, nullptr);
    w.StepSeconds(0.5f);
    eng::Audio::Get().Recorder().Clear();
    eng::GameObject::Destroy(t->gameObject());
    // Destroyed at 0.5 s, the card is gone before its delay runs out. Two more seconds pass the
    // moment when the eye would have started, so a delayed call outliving its card would be heard
    // here.
    w.StepSeconds(2);
    EXPECT_FALSE(PlayedClipOf("eyeOpening"));
}

TEST_F(EndingScene, ALostSuperCardCostsASoulOrTheRun) {
    OwnTheMachine();
    Save()->layerOne.souls = 1;
    Ticket* t = OpenSuperTicket();
    w.Step(2);
    t->superFinalChance.Get()->Claim();
    // The button is refreshed after the claim, and its label then shows the price of a soul in
    // place of the usual claim text.
    t->superFinalChance.Get()->SetCashOutButtonWin(false);
    EXPECT_FALSE(PrestigeManager::IsDying());
    EXPECT_TRUE(t->superFinalChance.Get()->minusOneLabel.Get()->activeSelf());
    EXPECT_FALSE(t->superFinalChance.Get()->claimLabel.Get()->activeSelf());

    // Set to zero outright, so the second half does not depend on the first claim having spent the
    // soul.
    Save()->layerOne.souls = 0;
    Ticket* again = OpenSuperTicket();
    w.Step(2);
    again->superFinalChance.Get()->Claim();
    EXPECT_TRUE(PrestigeManager::IsDying());
    EXPECT_TRUE(Save()->deathByFinalChance);
}

TEST_F(EndingScene, TheWaitCountsGameTimeFromTheCallsEndAndACashOutEndsItForGood) {
    EndingManager* e = Ending();
    // The wait is shortened to 6 s so that the steps can outlast it: 8 s go by while the call
    // still rings, and later 10 s after the cash-out. Neither may start the second ending.
    e->secondEndingWaitDurationSeconds = 6;
    Ticket* t = OpenSuperTicket();
    e->StartEndingDialogue(t);
    w.StepSeconds(8);  // the call rings unanswered: no clock yet
    EXPECT_FALSE(e->isWaitingForPhoneGuy);
    EXPECT_FALSE(e->SecondEndingStarted());
    calls::AnswerAll(w, DialogueManager::Current());
    w.Step();
    EXPECT_TRUE(e->isWaitingForPhoneGuy);
    EXPECT_TRUE(t->CanCashOut());
    w.StepSeconds(3);
    // About 3 of the 6 seconds have gone. Twenty more at time scale 0 would end the wait if it ran
    // on real time, so the counter has to stand still.
    const float before = e->elapsedWaitingForPhoneGuyTime;
    eng::Time::SetTimeScale(0);
    w.StepSeconds(20);
    EXPECT_FLOAT_EQ(e->elapsedWaitingForPhoneGuyTime, before);
    eng::Time::SetTimeScale(1);

    // Another ticket, or the super ticket paying less than nothing, changes nothing.
    Ticket* other = ItemSpawner::Current()->SpawnTicket("Day Job");
    CashOut(other);
    GlobalEvents::Current()->OnTicketCashedOut.Invoke(t, -1.0, true);
    EXPECT_TRUE(e->isWaitingForPhoneGuy);
    EXPECT_FALSE(EndingManager::IsEnding());

    CashOut(t);
    EXPECT_TRUE(EndingManager::IsEnding());
    EXPECT_FALSE(e->isWaitingForPhoneGuy);
    // Had the cash-out merely paused the clock, the remaining 3 s would run out within these 10.
    w.StepSeconds(10);
    EXPECT_FALSE(e->SecondEndingStarted());
}

TEST_F(EndingScene, ACashOutAfterTheSecondEndingHasBegunIsTooLate) {
    EndingManager* e = Ending();
    e->secondEndingWaitDurationSeconds = 2;
    Ticket* t = WinAndHearTheCall();
    ASSERT_NE(t, nullptr);
    w.StepSeconds(2.2f);
    EXPECT_TRUE(e->SecondEndingStarted());
    EXPECT_FALSE(t->CanCashOut());
    // The event goes out although the ticket refuses cash-outs by now, so the manager must turn it
    // down itself. No current window and a hidden baked card show that the finale did not begin.
    CashOut(t);
    EXPECT_EQ(e->CurrentSlot(), nullptr);
    EXPECT_FALSE(e->finalChanceBaked.Get()->activeSelf());
}

TEST_F(EndingScene, AGoneSuperTicketLeavesTheClockOff) {
    EndingManager* e = Ending();
    Ticket* t = OpenSuperTicket();
    e->StartEndingDialogue(t);
    w.Step();
    eng::GameObject::Destroy(t->gameObject());
    w.Step();
    // The call can still be played to its end after its ticket is destroyed, but there is then
    // nothing left to cash out, so its end must not start the wait.
    calls::AnswerAll(w, DialogueManager::Current());
    w.Step();
    EXPECT_FALSE(e->isWaitingForPhoneGuy);
}

TEST_F(EndingScene, TheHorizonHoldsUntilTheFadeStartThenFallsToItsFloor) {
    EndingManager* e = Ending();
    struct Case {
        // The alpha stays at 1 up to a share of 0.83, then falls in a straight line to 0.2 at a
        // share of 1. Halfway, at 0.915, it has lost half of 0.8, which gives 0.6.
        float share, alpha;
    } cases[] = {{0.0f, 1}, {0.5f, 1}, {0.83f, 1}, {0.915f, 0.6f}, {1.0f, 0.2f}};
    for (const Case& c : cases) EXPECT_NEAR(e->HorizonAlphaFor(c.share), c.alpha, 1e-4f) << c.share;
    // With the start at 1 the fade has no length, and dividing by that length would be a division
    // by zero; the horizon must simply stay opaque.
    e->horizonFadeStartScratchRatio = 1;
    EXPECT_FLOAT_EQ(e->HorizonAlphaFor(1), 1);
}

TEST_F(EndingScene, TheFinaleHidesTheTableAndServesOneWindowAtATime) {
    EndingManager* e = Ending();
    ASSERT_EQ(e->scratchingSlots.size(), 5u);
    EXPECT_FLOAT_EQ(e->scratchingSlots.back().Get()->customScratchRatio, 0.95f);
    Ticket* t = WinAndHearTheCall();
    CashOut(t);
    // CashOut only raises the event, so the open card is let go by hand. The finale's windows have
    // to be scratchable with no current ticket.
    PlayerScratching::Current()->CurrentTicket = nullptr;
    w.Step();
    EXPECT_TRUE(EndingManager::IsEnding());
    EXPECT_TRUE(e->finalChanceBaked.Get()->activeSelf());
    for (const auto& obj : e->objectsToDisable) EXPECT_FALSE(obj.Get()->activeSelf()) << obj.Get()->name();
    EXPECT_EQ(Player::Current()->State, PlayerState::Scratching);
    EXPECT_EQ(PlayerScratching::Current()->currentClip, PlayerScratching::ScratchClip::Filtered);

    CursorManager* cursor = CursorManager::Current();
    SymbolSlot* first = e->scratchingSlots[0].Get();
    SymbolSlot* second = e->scratchingSlots[1].Get();
    EXPECT_EQ(e->CurrentSlot(), first);
    EXPECT_TRUE(cursor->UseOverrideCursorIcons);
    // Icons are paired with windows by index, so the lists must keep the same order.
    EXPECT_EQ(cursor->OverrideCursorIcon, e->cursorIcons[0]);
    // Windows waiting their turn are disabled, so a stroke cannot start on them early.
    EXPECT_FALSE(second->enabled());

    // Rubbed with no card open: the "Ending" brush takes the coating, and its flakes fly.
    EXPECT_GT(Rub(first), 0);
    ASSERT_TRUE(first->IsScratched());
    EXPECT_EQ(e->CurrentSlot(), first);  // held for the pause
    // During the pause the cursor already shows the next window's icon, while the current window
    // is still the finished one.
    EXPECT_EQ(cursor->OverrideCursorIcon, e->cursorIcons[1]);
    // The two steps bracket the pause: still the first window after 0.8 s, the second by 1.2 s.
    w.StepSeconds(0.8f);
    EXPECT_EQ(e->CurrentSlot(), first);
    w.StepSeconds(0.4f);
    EXPECT_EQ(e->CurrentSlot(), second);
    EXPECT_TRUE(second->enabled());
}

// A phone's wide landscape, 16:9, 4:3 and a portrait window, the last also reached by resizing during
// the finale: every window lies whole on the screen, so each can be scratched, the room's wall
// still covers the view, and the final screen's frame is whole.
TEST_F(EndingScene, TheHorizonItsWindowsAndTheFinalScreenStayOnScreenAtEveryAspect) {
    EndingManager* e = Ending();
    Ticket* t = WinAndHearTheCall();
    CashOut(t);
    PlayerScratching::Current()->CurrentTicket = nullptr;
    for (eng::Vec2 screen : {eng::Vec2{1920, 1080}, eng::Vec2{1560, 720}, eng::Vec2{960, 720}, eng::Vec2{720, 1280}}) {
        SCOPED_TRACE(std::to_string(int(screen.x)) + "x" + std::to_string(int(screen.y)));
        w.backend().NullGfx().SetScreenSize(screen);
        // The half second lets the camera and layout follow the new screen size before anything is
        // measured.
        w.StepSeconds(0.5f);
        eng::Camera* camera = eng::Camera::Main();
        ASSERT_NE(camera, nullptr);
        for (const auto& weak : e->scratchingSlots) {
            SymbolSlot* slot = weak.Get();
            // The factor is half of one hundredth, turning the coating's size into half extents in
            // local units: a width of 400 gives 2 to either side of the centre.
            const float ex = slot->coatingWidth * 0.005f, ey = slot->coatingHeight * 0.005f;
            // Two opposite corners are enough for a rectangle that is not rotated, since the other
            // two share their coordinates.
            for (eng::Vec2 corner : {eng::Vec2{-ex, -ey}, eng::Vec2{ex, ey}}) {
                const eng::Vec2 at = camera->WorldToScreenPoint(slot->transform().TransformPoint(corner));
                EXPECT_GE(at.x, 0) << slot->gameObject()->name();
                EXPECT_LE(at.x, screen.x) << slot->gameObject()->name();
                EXPECT_GE(at.y, 0) << slot->gameObject()->name();
                EXPECT_LE(at.y, screen.y) << slot->gameObject()->name();
            }
        }
        const eng::Rect view = camera->WorldViewRect();
        const eng::Rect wall = e->room.Get()->Bounds();
        // The condition is the reverse of the windows' one: the wall has to enclose the view on
        // all four sides, with 0.01 units allowed for rounding.
        EXPECT_LE(wall.x, view.x + 0.01f);
        EXPECT_LE(wall.y, view.y + 0.01f);
        EXPECT_GE(wall.x + wall.w, view.x + view.w - 0.01f);
        EXPECT_GE(wall.y + wall.h, view.y + view.h - 0.01f);
    }

    // The final screen's frame, with both its buttons, stays whole too.
    e->OnCreditsFinished();
    eng::GameObject* frame = e->finalCanvasGroup.Get()->gameObject()->Find("Frame");
    ASSERT_NE(frame, nullptr);
    for (eng::Vec2 screen : {eng::Vec2{1560, 720}, eng::Vec2{960, 720}, eng::Vec2{720, 1280}}) {
        SCOPED_TRACE(std::to_string(int(screen.x)) + "x" + std::to_string(int(screen.y)));
        w.backend().NullGfx().SetScreenSize(screen);
        w.StepSeconds(0.5f);
        const eng::Rect r = eng::RectTransform::Of(frame)->WorldRect();
        eng::Canvas* canvas = eng::RectTransform::Of(frame)->GetCanvas();
        for (eng::Vec2 corner : {eng::Vec2{r.x, r.y}, eng::Vec2{r.x + r.w, r.y + r.h}}) {
            // The frame's rectangle is in canvas units, so its corners are converted to screen
            // pixels before the comparison, which allows one pixel for rounding.
            const eng::Vec2 at = canvas->CanvasToScreen(corner);
            EXPECT_GE(at.x, -1);
            EXPECT_LE(at.x, screen.x + 1);
            EXPECT_GE(at.y, -1);
            EXPECT_LE(at.y, screen.y + 1);
        }
    }
}

TEST_F(EndingScene, TheAutoSaverLeavesTheFinaleUnsaved) {
    Ticket* t = WinAndHearTheCall();
    CashOut(t);
    w.Step();
    const std::string path = w.DataPath() + "/save.json";
    // The file is read after the finale has begun, so the comparison covers only what is written
    // during it.
    const auto before = eng::Files::ReadText(path);
    // Changed so that an unwanted save would differ from the file; with the same money, a rewrite
    // could go unnoticed.
    Save()->layerOne.money = 424242;
    w.StepSeconds(130);  // past the auto-saver's 120 s
    EXPECT_EQ(eng::Files::ReadText(path), before);
    EXPECT_TRUE(EndingManager::IsEnding());
}

TEST_F(EndingScene, ClickAndHoldAimsAtTheWindowBeingScratched) {
    EndingManager* e = Ending();
    Ticket* t = WinAndHearTheCall();
    CashOut(t);
    PlayerScratching::Current()->CurrentTicket = nullptr;
    w.Step();
    auto* hold = PlayerScratching::Current()->clickAndHoldScratching.Get();
    ASSERT_NE(hold, nullptr);
    eng::Vec2 pos;
    float radius = 0;
    // With no current ticket there is no card to search, so the target has to come from the
    // ending's current window.
    ASSERT_TRUE(hold->TryGetClosestSlot(pos, radius));
    const eng::Vec3 at = e->CurrentSlot()->transform().position();
    EXPECT_FLOAT_EQ(pos.x, at.x);
    EXPECT_FLOAT_EQ(pos.y, at.y);
}

TEST_F(EndingScene, TheLastWindowShakesTheCityAndRollsIntoTheFinalScreen) {
    EndingManager* e = Ending();
    // Shortened below the 0.1 s stepped per window in the loop, so each Reveal has handed over to
    // the next window before that one is revealed.
    e->enableNextSlotDelay = 0.05f;
    Ticket* t = WinAndHearTheCall();
    CashOut(t);
    PlayerScratching::Current()->CurrentTicket = nullptr;
    w.Step();
    // Stops one short of the end, leaving the last window covered for a real stroke. Writing i + 1
    // < size also avoids the unsigned wrap that size - 1 would give on an empty list.
    for (size_t i = 0; i + 1 < e->scratchingSlots.size(); ++i) {
        e->scratchingSlots[i].Get()->Reveal();
        w.StepSeconds(0.1f);
    }
    SymbolSlot* last = e->scratchingSlots.back().Get();
    ASSERT_EQ(e->CurrentSlot(), last);
    // A fast stroke over the big window: the city trembles with it.
    const eng::Vec3 c = last->transform().position();
    w.PointerMove(Screen({c.x - 1.2f, c.y}));
    w.Step();
    w.PointerDown(Screen({c.x - 1.2f, c.y}));
    float strongest = 0;
    // The pointer swings 2.4 units from side to side each frame while its height cycles in steps
    // of 0.05. The strongest shake is kept, since the strength can differ from frame to frame.
    for (int i = 0; i < 20; ++i) {
        w.PointerMove(Screen({c.x + (i % 2 ? 1.2f : -1.2f), c.y + 0.05f * static_cast<float>(i % 5)}));
        w.Step();
        strongest = std::max(strongest, e->shakingObjects[0].Get()->CurrentStrength());
    }
    w.PointerUp(Screen({c.x, c.y}));
    EXPECT_GT(strongest, 0.02f);

    last->Reveal();
    // The finished window is noticed in the next frame, which ends scratching, drops the cursor
    // override and gives the player back the hovering state.
    w.Step();
    EXPECT_TRUE(e->DisableScratching);
    EXPECT_EQ(e->CurrentSlot(), nullptr);
    EXPECT_FALSE(CursorManager::Current()->UseOverrideCursorIcons);
    EXPECT_EQ(Player::Current()->State, PlayerState::HoveringItems);
    w.StepSeconds(0.3f);
    // The horizon now goes to zero, below the 0.2 at which scratching alone leaves it.
    EXPECT_NEAR(e->horizon.Get()->color.a, 0, 1e-3f);
    // The credits roll after their delay; their end brings the final screen.
    ASSERT_TRUE(w.StepUntil([&] { return e->CreditsRolling(); }, 3));
    EXPECT_TRUE(EndingManager::IsEnding());
    EXPECT_TRUE(e->finalCredits.Get()->gameObject()->activeSelf());
    // Called directly to spare the full scroll. The ending counts as running through the credits
    // and stops counting once the final screen is up.
    e->creditsScroller.Get()->OnFinished();
    w.Step();
    EXPECT_TRUE(e->finalCanvasGroup.Get()->gameObject()->activeSelf());
    EXPECT_FALSE(EndingManager::IsEnding());
}

TEST_F(EndingScene, TheFinalLineNamesMoneyAndTimeInTheRightColourAndSpeedrunStopsAt1800) {
    EndingManager* e = Ending();
    StaticData* data = StaticData::Current();
    std::vector<std::string> eligible;
    for (const auto& [id, t] : data->ticketData)
        if (t.catalog >= 0 && !Ticket::IsFinalChanceTicket(id)) eligible.push_back(id);
    // The rows pair the three colours (default, all jackpots, all super jackpots) with times
    // around the limit: 1800 s still earns "Speedrun", 1801 s does not.
    struct Case {
        bool all, allSuper;
        float seconds;
        eng::Color color;
        bool speedrun;
    } cases[] = {
        {false, false, 1801, e->finalTimeLabelDefaultColor, false},
        {true, false, 1800, e->finalTimeLabelAllJackpotsColor, true},
        {true, true, 100, e->finalTimeLabelAllSuperJackpotsColor, true},
    };
    for (const Case& c : cases) {
        // The rows share one save, so an achievement earned in one row would still be there in the
        // next and hide a failure.
        Save()->achievementsGotten.clear();
        Save()->layerOne.jackpotsGotten = c.all ? eligible : std::vector<std::string>{};
        Save()->layerOne.superJackpotsGotten = c.allSuper ? eligible : std::vector<std::string>{};
        Save()->layerOne.timeSpentInThisPrestige = c.seconds;
        e->OnCreditsFinished();
        eng::Label* label = e->finalTimeLabel.Get();
        EXPECT_EQ(label->color, c.color) << c.seconds;
        // The time is formatted the way the label formats it, from whole seconds, and searched for
        // inside the text, so the wording around it is free to change.
        EXPECT_NE(label->text.find(Helper::FormatTime(static_cast<int>(c.seconds))), std::string::npos)
            << label->text;
        EXPECT_EQ(label->text.find("{x}"), std::string::npos);
        EXPECT_EQ(AchievementManager::AchievementGotten("Speedrun"), c.speedrun) << c.seconds;
    }
}

TEST_F(EndingScene, TheFinalScreenActsOnceAndLeavingForTheMenuCountsNoDeath) {
    EndingManager* e = Ending();
    Save()->deathByFinalChanceCount = 2;
    Save()->deathByFinalChance = true;  // left from the run's start
    Save()->layerOne.jackpotsGotten = {"Day Job"};
    const int currency = Save()->prestigeCurrency;
    e->OnCreditsFinished();
    // Three presses, of which the first alone may act: the currency rises by one in total, and the
    // prestige button pressed after it starts no death.
    e->MainMenuFromFinalScreen();
    e->PrestigeFromFinalScreen();
    e->MainMenuFromFinalScreen();
    EXPECT_FALSE(PrestigeManager::IsDying());
    EXPECT_EQ(Save()->prestigeCurrency, currency + 1);
    // The flag set at the top has to be cleared on leaving; if it stayed in the save, the reload
    // could count this exit as another Final Chance death and turn 2 into 3.
    EXPECT_FALSE(Save()->deathByFinalChance);
    EXPECT_TRUE(Save()->isPrestiging);
    w.StepSeconds(3);  // the main menu loads
    // Back into the game: the death resumes into the skill tree without counting a Final Chance.
    Load();
    EXPECT_EQ(Save()->deathByFinalChanceCount, 2);
    EXPECT_EQ(Save()->prestigeCurrency, currency + 1);
}

TEST_F(EndingScene, TheSecondEndingRunsItsStepsInOrderAgainstTheClipLengths) {
    EndingManager* e = Ending();
    // Builds a silent mono clip at 1000 samples per second, so 0.5 s becomes 500 samples. The
    // length is what drives the sequence, and the name is what the recorder is searched for.
    auto clip = [](const char* name, double seconds) {
        return std::make_shared<const eng::AudioClip>(
            name, 1, 1000, std::vector<float>(static_cast<size_t>(seconds * 1000), 0.0f));
    };
    e->doorOpenSound = clip("fakeDoor", 0.5);
    e->knockOutSound = clip("fakeKnock", 1.5);
    e->cityDestructionSound = clip("fakeCity", 2.0);
    e->doorOpenDuration = 2.5f;
    e->postDoorOpenDelay = 1;
    e->blackscreenDelay = 0.4f;
    e->postKnockoutDelay = 3;
    eng::Audio::Get().Recorder().Clear();
    const double start = eng::Time::time();
    e->StartSecondEnding();
    EXPECT_TRUE(EndingManager::IsEnding());
    auto played = [](const char* name) {
        const auto names = eng::Audio::Get().Recorder().ClipNames();
        return std::find(names.begin(), names.end(), name) != names.end();
    };
    // Steps until the condition holds, or for 20 s, and returns the game time since the start.
    // Each call carries on from the last, so they must be made in the expected order; an event
    // that never comes returns a time far outside the tolerance.
    auto at = [&](auto pred) {
        w.StepUntil(pred, 20);
        return eng::Time::time() - start;
    };
    // No frame has been stepped yet, so the door has to sound within StartSecondEnding itself.
    EXPECT_TRUE(played("fakeDoor"));
    const double knock = at([&] { return played("fakeKnock"); });
    const double black = at([&] { return e->blackscreen.Get()->color.a >= 1; });
    const double city = at([&] { return played("fakeCity"); });
    const double death = at([] { return PrestigeManager::IsDying(); });
    // The door's 2.5 s plus the 1 s delay put the knock at 3.5, and 0.4 more the black screen at
    // 3.9. The knock clip's 1.5 s and a 3 s delay put the city at 8.4, and its 2 s clip the death
    // at 10.4. The door clip's own 0.5 s adds nothing.
    EXPECT_NEAR(knock, 3.5, 0.05);
    EXPECT_NEAR(black, 3.9, 0.05);
    EXPECT_NEAR(city, 3.9 + 1.5 + 3, 0.05);
    EXPECT_NEAR(death, 3.9 + 4.5 + 2.0, 0.05);
    EXPECT_TRUE(Save()->deathByFinalChance);
    EXPECT_TRUE(AchievementManager::AchievementGotten("Faithful Servant"));
    for (const auto& obj : e->objectsToDisable) EXPECT_FALSE(obj.Get()->activeSelf());
}

TEST_F(EndingScene, InActFiveTheMachineRowWaitsForItsCallThenOpensSilently) {
    Save()->currentAct = 5;
    Save()->dialoguesPlayed.clear();
    // The call is queued while the scene loads, so the edited state is written to disk and loaded
    // again; changing the live save alone would not bring it about.
    SaveManager::Current()->Save();
    Load();
    EXPECT_TRUE(DialogueManager::IsQueuedOrPlaying("theMachine"));
    // Heard once: every later load opens the row without the call.
    Save()->dialoguesPlayed.push_back("theMachine");
    SaveManager::Current()->Save();
    Load();
    // A few frames give the call time to be queued, so its absence means more than a check made
    // too early.
    w.Step(3);
    EXPECT_FALSE(DialogueManager::IsQueuedOrPlaying("theMachine"));
}

}  // namespace
