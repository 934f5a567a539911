/*
 * Takes calls through the manager's queue, the ringing phone, the pickup, the lines and the end of
 * the call, and checks the state at each stage. A test queues calls, steps the test world so that
 * the front one becomes currentDialogue, answers with space or a press, then looks at the manager,
 * the phone, the save and the recorded sounds. Game time moves only when the world is stepped, so
 * a queued call is not current until the next step. QueueDialogue takes the id, whether the call
 * plays only once, the callback for its end and the automatic pickup flag. The last test needs no
 * phone and checks how a line picks its language.
 */
#include <string>
#include <vector>

#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "unit/Dialogue/DialogueFixture.h"

namespace {

using V = std::vector<std::string>;
using DialogueTest = DialogueFixture;

TEST_F(DialogueTest, CallsPlayOneAtATimeAndTheNextRingsFiveSecondsAfterTheLastEnded) {
    V ended;
    dm->QueueDialogue(
        "first", false, [&] { ended.push_back("first"); }, false);
    dm->QueueDialogue(
        "second", false, [&] { ended.push_back("second"); }, false);
    // The step moves "first" from the queue to currentDialogue, which is why one call, not two, is
    // left waiting below.
    w.Step();
    EXPECT_EQ(Current(), "first");
    EXPECT_TRUE(phone->IsRinging());
    EXPECT_FALSE(dm->PanelActive());
    ASSERT_EQ(dm->dialogueQueue.size(), 1u);

    // Nobody answers: it keeps ringing and the next one keeps waiting.
    w.StepSeconds(10);
    EXPECT_EQ(Current(), "first");
    EXPECT_TRUE(phone->IsRinging());
    EXPECT_EQ(dm->dialogueQueue.size(), 1u);

    PickUpWithSpace();
    EXPECT_FALSE(phone->IsRinging());
    EXPECT_TRUE(phone->IsHandsetLifted());
    EXPECT_TRUE(dm->PanelActive());
    EXPECT_EQ(dm->lineIndex, 0);
    EXPECT_EQ(dm->CurrentLineText(), "One.");
    EXPECT_EQ(Plays("phonePickup"), 1u);
    Advance();
    EXPECT_EQ(dm->lineIndex, 1);
    EXPECT_EQ(dm->CurrentLineText(), "Two.");
    EXPECT_TRUE(ended.empty());

    // "first" has two lines, so this second Advance goes past the last one and ends the call.
    Advance();
    const float endedAt = dm->SceneTime();
    EXPECT_EQ(ended, V{"first"});
    EXPECT_EQ(Current(), "");
    EXPECT_FALSE(phone->IsHandsetLifted());
    EXPECT_EQ(Plays("phonePutDown"), 1u);
    EXPECT_EQ(save->dialoguesPlayed, V{"first"});
    w.StepSeconds(0.5f);
    EXPECT_FALSE(dm->PanelActive()) << "slid out";

    // The limit of 6 seconds is a little over the 5 second gap, so a call that never rings fails
    // here rather than in the checks after it.
    ASSERT_TRUE(w.StepUntil([&] { return !Current().empty(); }, 6));
    EXPECT_EQ(Current(), "second");
    EXPECT_NEAR(dm->SceneTime() - endedAt, 5, 0.02f);
    EXPECT_TRUE(phone->IsRinging());
}

// The "ending" call asks for an automatic pickup; the phone still waits for the player to answer,
// so the last call cannot start, and end, while nobody is looking.
TEST_F(DialogueTest, ACallMarkedForAutomaticPickupStillRingsUntilThePlayerAnswers) {
    bool ended = false;
    dm->QueueDialogue(
        "first", false, [&] { ended = true; }, true);
    w.StepSeconds(10);
    EXPECT_EQ(Current(), "first");
    EXPECT_TRUE(phone->IsRinging());
    EXPECT_FALSE(dm->PanelActive());
    // -1 means that no line has been shown yet; the pickup makes it 0.
    EXPECT_EQ(dm->lineIndex, -1);
    EXPECT_EQ(Plays("phonePickup"), 0u);

    PickUpWithSpace();
    EXPECT_TRUE(dm->PanelActive());
    EXPECT_EQ(dm->CurrentLineText(), "One.");
    AnswerThrough();
    EXPECT_TRUE(ended);
}

TEST_F(DialogueTest, ACallQueuedIntoAnEmptyQueueRingsAtOnceButOneTheCallbackQueuesWaitsTheFullGap) {
    dm->QueueDialogue(
        "first", false, [this] { dm->QueueDialogue("second", false, nullptr, false); }, false);
    w.Step();
    AnswerThrough();
    // The callback has already run, and the call it queued is held back rather than started on the
    // spot.
    ASSERT_EQ(dm->dialogueQueue.size(), 1u);
    // 4.8 seconds fall short of the gap and 0.3 more make 5.1, so the two checks close in on the 5
    // second mark from both sides.
    w.StepSeconds(4.8f);
    EXPECT_EQ(Current(), "");
    w.StepSeconds(0.3f);
    EXPECT_EQ(Current(), "second");
    AnswerThrough();

    w.StepSeconds(20);
    dm->QueueDialogue("first", false, nullptr, false);
    w.Step();
    EXPECT_EQ(Current(), "first");
    // Every ended call is remembered, once, play-once or not.
    AnswerThrough();
    // "first" has ended twice by now but is listed once.
    EXPECT_EQ(save->dialoguesPlayed, (V{"first", "second"}));
}

TEST_F(DialogueTest, ARequestAlreadyWaitingIsDroppedWithItsCallbackButTheCallUnderWayIsNotCompared) {
    Say("moneyTrouble", {{"blue", "No money."}});
    V ran;
    dm->QueueDialogue(
        "moneyTrouble", true, [&] { ran.push_back("one"); }, false);
    // The same id is still waiting, so this request is dropped and "two" never runs.
    dm->QueueDialogue(
        "moneyTrouble", true, [&] { ran.push_back("two"); }, false);
    EXPECT_EQ(dm->dialogueQueue.size(), 1u);
    w.Step();
    EXPECT_EQ(Current(), "moneyTrouble");
    // The first request is now the current call and no longer in the queue, so this one is
    // accepted. It is not play-once: the id is remembered when the current call ends, and a
    // play-once request would then be skipped without ringing.
    dm->QueueDialogue(
        "moneyTrouble", false, [&] { ran.push_back("three"); }, false);
    EXPECT_EQ(dm->dialogueQueue.size(), 1u);
    AnswerThrough();
    EXPECT_EQ(ran, V{"one"});
    ASSERT_TRUE(w.StepUntil([&] { return !Current().empty(); }, 6));
    AnswerThrough();
    EXPECT_EQ(ran, (V{"one", "three"}));
}

TEST_F(DialogueTest, APlayOnceCallHeardBeforeEndsAtOnceWithoutRingingAndTheNextNeedsNoGap) {
    save->dialoguesPlayed = {"first"};
    bool ran = false;
    dm->QueueDialogue(
        "first", true, [&] { ran = true; }, false);
    dm->QueueDialogue("second", true, nullptr, false);
    // This step only ends the skipped call and runs its callback; "second" starts on the next
    // step, with no 5 second wait between them.
    w.Step();
    EXPECT_TRUE(ran);
    EXPECT_TRUE(w.log().Contains("Skipping dialogue: first"));
    EXPECT_FALSE(phone->IsRinging());
    EXPECT_EQ(Plays("phoneRinging"), 0u);
    w.Step();
    EXPECT_EQ(Current(), "second");
    EXPECT_TRUE(phone->IsRinging());

    // Not play-once: heard before or not, it rings.
    AnswerThrough();
    w.StepSeconds(1);
    // Just a second has passed since the last call, but nothing was waiting when it ended, so this
    // one rings on the next step instead of after the gap.
    dm->QueueDialogue("first", false, nullptr, false);
    w.Step();
    EXPECT_EQ(Current(), "first");
}

TEST_F(DialogueTest, ThePickupPressShowsTheFirstLineAndAPressWhileTypingOnlyCompletesIt) {
    // The first line has to be long enough to be still typing a quarter of a second after the
    // pickup.
    Say("long", {{"red", "A rather long line that takes a good while to type out."}, {"blue", "Next."}});
    // The phone under the pointer's table point (no player here: the origin).
    phone->transform().SetPosition(eng::Vec3{0, 0, 0});
    dm->QueueDialogue("long", false, nullptr, false);
    w.Step();
    ASSERT_TRUE(phone->IsRinging());
    Press();
    Typewriter* typewriter = dm->typewriter.Get();
    ASSERT_NE(typewriter, nullptr);
    EXPECT_TRUE(dm->PanelActive());
    EXPECT_EQ(dm->lineIndex, 0) << "the press that picked up did not skip the first line";
    EXPECT_TRUE(typewriter->IsTyping());
    EXPECT_FALSE(dm->continueHint.Get()->activeSelf());

    // Long enough for the pickup's cooldown to run out but not for the typing to finish, so the
    // next press completes the line instead of being ignored.
    w.StepSeconds(0.25f);
    ASSERT_TRUE(typewriter->IsTyping());
    Press();
    EXPECT_FALSE(typewriter->IsTyping());
    EXPECT_EQ(dm->lineIndex, 0);
    EXPECT_EQ(dm->dialogueLabel.Get()->text, dm->CurrentLineText());
    Press();  // within the cooldown
    EXPECT_EQ(dm->lineIndex, 0);
    // The hint was hidden during typing and shows once the whole line is there.
    EXPECT_TRUE(dm->continueHint.Get()->activeSelf());

    // The press that completed the line started the cooldown again, so it has to run out before a
    // press can move on.
    w.StepSeconds(0.25f);
    Press();
    EXPECT_EQ(dm->lineIndex, 1);
    // The lender's voice: his bubble and colour.
    EXPECT_EQ(dm->speechBubble.Get()->sprite, dm->blueBG);
    EXPECT_EQ(dm->dialogueLabel.Get()->color, dm->blueVoiceColor);
    // The red voice has two clips and either may play, so their counts are added.
    EXPECT_GE(Plays("voiceRed1") + Plays("voiceRed2"), 1u);
    EXPECT_EQ(Plays("voiceBlue1"), 1u);
}

TEST_F(DialogueTest, TheCooldownAndTheSpacingStandStillWhileThePauseMenuIsOpen) {
    dm->QueueDialogue("first", false, nullptr, false);
    dm->QueueDialogue("second", false, nullptr, false);
    w.Step();
    AnswerThrough();
    eng::Time::SetTimeScale(0);
    // Twice the gap goes by with the time scale at 0, and still nothing rings.
    w.StepSeconds(10);
    EXPECT_EQ(Current(), "");
    eng::Time::SetTimeScale(1);
    ASSERT_TRUE(w.StepUntil([&] { return !Current().empty(); }, 6));
    PickUpWithSpace();
    // Paused right after the pickup, before the cooldown could run. "second" has a single line, so
    // if it is still current the press did not end it.
    eng::Time::SetTimeScale(0);
    w.StepSeconds(1);
    Press();
    EXPECT_EQ(Current(), "second") << "the pickup's cooldown has not run down";
}

TEST_F(DialogueTest, ClearingTheQueueEndsTheCallWithOrWithoutItsCallback) {
    for (bool clearCallback : {false, true}) {
        SCOPED_TRACE(clearCallback);
        bool ran = false;
        // Each round ends by clearing a call; the reset lets the next round's call ring on the
        // first step.
        dm->ResetDialogueCooldown();
        dm->QueueDialogue(
            "first", false, [&] { ran = true; }, false);
        dm->QueueDialogue("second", false, nullptr, false);
        w.Step();
        ASSERT_TRUE(phone->IsRinging());
        dm->ClearQueue(clearCallback);
        // true throws the callback away, false runs it as the call is cleared.
        EXPECT_EQ(ran, !clearCallback);
        EXPECT_FALSE(phone->IsRinging());
        EXPECT_FALSE(phone->IsHandsetLifted());
        EXPECT_TRUE(dm->dialogueQueue.empty());
        EXPECT_EQ(Current(), "");
        EXPECT_TRUE(save->dialoguesPlayed.empty());
        // Longer than the gap, so a "second" left in the queue would have rung by now.
        w.StepSeconds(6);
        EXPECT_EQ(Current(), "");
    }

    // While talking: the panel goes away too.
    dm->QueueDialogue("first", false, nullptr, false);
    w.Step();
    PickUpWithSpace();
    ASSERT_TRUE(dm->PanelActive());
    dm->ClearQueue(false);
    w.StepSeconds(0.5f);
    EXPECT_FALSE(dm->PanelActive());
    EXPECT_FALSE(phone->IsHandsetLifted());
}

TEST_F(DialogueTest, TheLenderHangsUpWhenTheMoneyComesBack) {
    Say("totalBankruptcy", {{"blue", "Closed."}});
    // The money must be at 0 before the call starts, because this call hangs up as soon as there
    // is some.
    save->layerOne.money = 0;
    bool ran = false;
    dm->QueueDialogue(
        "totalBankruptcy", false, [&] { ran = true; }, false);
    dm->QueueDialogue("second", false, nullptr, false);
    w.Step();
    ASSERT_TRUE(phone->IsRinging());
    // The call keeps ringing while the money stays at 0; only the change below ends it.
    w.StepSeconds(3);
    save->layerOne.money = 5;
    w.Step();
    EXPECT_FALSE(phone->IsRinging());
    EXPECT_EQ(Current(), "");
    w.Step();
    EXPECT_EQ(Current(), "second") << "no gap after a call that never happened";
    // A call that hangs up this way neither runs its callback nor counts as played, unlike one
    // that reaches its end.
    EXPECT_FALSE(ran);
    EXPECT_TRUE(save->dialoguesPlayed.empty());

    // Hung up mid-call, the panel does not stay up with nothing left to press through.
    AnswerThrough();
    // Back to 0 so that the second try can ring and be picked up before the money returns.
    save->layerOne.money = 0;
    w.StepSeconds(6);
    dm->QueueDialogue(
        "totalBankruptcy", false, [&] { ran = true; }, false);
    w.Step();
    PickUpWithSpace();
    ASSERT_TRUE(dm->PanelActive());
    save->layerOne.money = 5;
    w.StepSeconds(0.5f);
    EXPECT_FALSE(dm->PanelActive());
    EXPECT_FALSE(ran);
    EXPECT_FALSE(phone->IsHandsetLifted());
}

TEST_F(DialogueTest, CallsWithNothingToSayEndAtOnceWithTheirCallback) {
    Say("empty", {});
    int ran = 0;
    // "nobody" has no entry in the table, while "empty" has one with no lines. The first is logged
    // as an error and ends without ringing, the second rings and ends at the pickup.
    dm->QueueDialogue(
        "nobody", false, [&] { ++ran; }, false);
    w.Step();
    EXPECT_EQ(ran, 1);
    EXPECT_TRUE(w.log().Contains(eng::LogType::Error, "nobody"));
    EXPECT_FALSE(phone->IsRinging());

    // A call without lines rings; picked up, it ends without leaving the panel up.
    dm->QueueDialogue(
        "empty", false, [&] { ++ran; }, false);
    w.Step();
    ASSERT_TRUE(phone->IsRinging());
    PickUpWithSpace();
    EXPECT_EQ(ran, 2);
    w.StepSeconds(0.5f);
    EXPECT_FALSE(dm->PanelActive());
    EXPECT_EQ(save->dialoguesPlayed, (V{"nobody", "empty"}));
}

TEST_F(DialogueTest, WithoutAManagerTheCallbackStillRuns) {
    eng::GameObject::Destroy(dm->gameObject());
    // Gives the destruction a step to take effect before the static Queue looks for a manager.
    w.Step();
    bool ran = false;
    // The callback runs inside this call, with no step needed, so a sequence that waits for it can
    // go on without a phone.
    DialogueManager::Queue("first", false, [&] { ran = true; });
    EXPECT_TRUE(ran);
    EXPECT_FALSE(DialogueManager::IsActive());
}

// Codes must match whole and in case: "pt-BR" and "de" are known, "pt", "pt-PT" and "DE" are not
// and give English with an error. "fr" is known although its text was never set, so it logs
// nothing and does not fall back.
TEST(DialogueLineData, TheLineForEachLocaleCodeWithEnglishForUnknownCodes) {
    eng::TestWorld w;
    DialogueLineData line;
    line.english = "Hello";
    line.brazilianPortuguese = "Olá";
    line.german = "Hallo";
    line.chineseSimplified = "你好";
    line.italian = "";
    struct Case {
        const char* code;
        const char* text;
        bool logged;
    } cases[] = {
        {"en", "Hello", false}, {"pt-BR", "Olá", false}, {"de", "Hallo", false}, {"zh-Hans", "你好", false},
        {"it", "", false},      {"fr", "", false},       {"pt", "Hello", true},  {"pt-PT", "Hello", true},
        {"DE", "Hello", true},  {"", "Hello", true},
    };
    for (const Case& c : cases) {
        // Cleared for each case, so an error logged for one code can't count for another.
        w.log().Clear();
        EXPECT_EQ(line.GetLine(c.code), c.text) << c.code;
        EXPECT_EQ(
            w.log().Contains(eng::LogType::Error, std::string("No dialogue translation for country code: ") +
                                                      c.code + " (will use english as fallback)"),
            c.logged)
            << c.code;
    }
}

}  // namespace
