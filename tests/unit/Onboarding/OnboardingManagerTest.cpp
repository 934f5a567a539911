// The first-ticket tutorial in the booted game scene with the shipped tables: which hint fits the
// table, when the tutorial stays off, the input-mode popup going first, and a hint's show and hide.
#include <gtest/gtest.h>

#include <cmath>

#include "General/ItemSpawner.h"
#include "General/WristProtectionManager.h"
#include "General/WristProtectionPopup.h"
#include "Onboarding/OnboardingHint.h"
#include "Onboarding/OnboardingManager.h"
#include "Player/Player.h"
#include "Player/PlayerScratching.h"
#include "Save System/SaveData.h"
#include "Save System/SaveManager.h"
#include "Save System/TicketProgressionData.h"
#include "Scenes/GameScenes.h"
#include "Tickets/Scripts/TableItem.h"
#include "Tickets/Scripts/Ticket.h"
#include "UI/Ticket Shop/Scripts/ShopPanel.h"
#include "UI/Ticket Shop/Scripts/TicketShop.h"
#include "engine/backends/null/TestWorld.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIFactory.h"

namespace {

struct Onboarding : ::testing::Test {
    eng::TestWorld w;

    void SetUp() override {
        RegisterGameScenes(w.scenes());
        w.LoadScene("Game");
        w.Step(3);
    }
    // Stores the save as changed and loads the game scene again from it.
    void Reload() {
        ASSERT_TRUE(SaveManager::Current()->Save());
        w.LoadScene("Game");
        w.Step(3);
    }
    OnboardingManager* M() { return OnboardingManager::Current(); }
    OnboardingHint* Visible() {
        for (auto* hint : {M()->buyTicketHint.Get(), M()->openTicketHint.Get(), M()->scratchTicketHint.Get()})
            if (hint->IsVisible()) return hint;
        return nullptr;
    }
    TableItem* Spawn(const std::string& id) {
        return ItemSpawner::Current()->SpawnTableItem(id, ItemSpawner::FindSprite(id + "_Small"), false);
    }
};

// The hint for each state of the table, and where it points.
TEST_F(Onboarding, UpdateStatePicksTheHintThatFitsTheTable) {
    struct Case {
        const char* what;
        const char* onTable;  // a ticket id to put on the table, or null
        bool open;            // open it
        bool completed;       // "ScratchTicket" already done
        const char* hint;     // the current hint afterwards, or null
    };
    const Case cases[] = {
        {"empty table", nullptr, false, false, "BuyTicketHint"},
        {"another ticket only", "Pocket Change", false, false, "BuyTicketHint"},
        {"a Day Job lying there", "Day Job", false, false, "OpenTicketHint"},
        {"a Day Job open", "Day Job", true, false, "ScratchTicketHint"},
        {"step done", "Day Job", false, true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        w.LoadScene("Game");
        w.Step(1);
        // Before the manager's own first check.
        TableItem* item = c.onTable ? Spawn(c.onTable) : nullptr;
        if (c.onTable) {
            ASSERT_NE(item, nullptr);
        }
        if (c.open) Player::Current()->OpenTicket(item, false);
        if (c.completed) OnboardingManager::CompleteOnboardingStep(OnboardingManager::SCRATCH_TICKET_STEP);
        M()->currentHint = nullptr;
        bool allCompleted = false;
        M()->UpdateState(allCompleted);
        EXPECT_EQ(allCompleted, c.completed);
        OnboardingHint* current = M()->currentHint.Get();
        if (!c.hint) {
            EXPECT_EQ(current, nullptr);
            continue;
        }
        ASSERT_NE(current, nullptr);
        EXPECT_EQ(current->gameObject()->name(), c.hint);
        // Its pointer shows after the start delay, its fingertip on the target.
        w.StepSeconds(current->startDelay + current->fadeDuration + current->moveDuration + 0.05f);
        EXPECT_EQ(Visible(), current) << current->IsLooping() << current->gameObject()->activeInHierarchy()
                                      << current->cursorIcon.Get()->color.a;
        eng::GameObject* target = current->targetTransform.Get();
        ASSERT_NE(target, nullptr);
        eng::Vec2 expected{};
        eng::Canvas* own = current->gameObject()->GetComponentInParent<eng::Canvas>();
        if (std::string(c.hint) == "BuyTicketHint") {
            EXPECT_EQ(target, TicketShop::Current()->GetPanel("Day Job")->gameObject());
            auto* rect = target->GetComponent<eng::RectTransform>();
            expected = own->ScreenToCanvas(rect->GetCanvas()->CanvasToScreen(rect->WorldRect().Center()));
        } else {
            if (c.open)
                EXPECT_EQ(target, Player::Current()->Scratching()->CurrentTicket.Get()->gameObject());
            else
                EXPECT_EQ(target, item->gameObject());
            const eng::Vec3 p = target->transform().position();
            expected = own->ScreenToCanvas(eng::Camera::Main()->WorldToScreenPoint({p.x, p.y}));
        }
        const eng::Vec2 at = current->cursorIcon.Get()->rectTransform()->position();
        EXPECT_NEAR(at.x, expected.x, 2.0f);
        EXPECT_NEAR(at.y, expected.y, 2.0f);
    }
}

TEST_F(Onboarding, APlayerWithDayJobExperienceOrNoRecordGetsNoTutorial) {
    for (const char* what : {"xp", "level", "no record"}) {
        SCOPED_TRACE(what);
        SaveData* save = SaveData::Current();
        save->layerOne.ticketProgressionDict.Set("Day Job", TicketProgressionData("Day Job"));
        if (std::string(what) == "xp") save->GetTicketProgressionData("Day Job")->xp = 1;
        if (std::string(what) == "level") save->GetTicketProgressionData("Day Job")->level = 1;
        Reload();
        if (std::string(what) == "no record") {
            // The repair puts the record back, so take it away in memory before the manager looks.
            w.LoadScene("Game");
            SaveData::Current()->layerOne.ticketProgressionDict.Remove("Day Job");
            w.Step(3);
        }
        EXPECT_FALSE(M()->IsListening());
        w.StepSeconds(8);
        EXPECT_EQ(M()->currentHint.Get(), nullptr);
        EXPECT_EQ(Visible(), nullptr);
    }
}

TEST_F(Onboarding, TheFirstHintWaitsForTheInputModePopup) {
    w.LoadScene("Game");
    // The scene's own popup, the one the mode control opens.
    WristProtectionManager* modes = WristProtectionManager::Current();
    ASSERT_NE(modes, nullptr);
    WristProtectionPopup* popup = modes->popup.Get();
    ASSERT_NE(popup, nullptr);
    popup->Show();
    w.StepSeconds(8);
    EXPECT_EQ(M()->currentHint.Get(), nullptr);
    popup->Choose(WristProtectionMode::Classic);
    EXPECT_EQ(M()->currentHint.Get(), M()->buyTicketHint.Get());
    w.StepSeconds(6);
    EXPECT_EQ(Visible(), M()->buyTicketHint.Get());
}

TEST_F(Onboarding, AShowRightAfterAHideKeepsThePointerLooping) {
    OnboardingHint* hint = M()->buyTicketHint.Get();
    ASSERT_NE(hint, nullptr);
    w.StepSeconds(hint->startDelay + 0.5f);
    ASSERT_TRUE(hint->IsVisible());
    hint->Hide();
    w.StepSeconds(hint->fadeDuration + 0.1f);
    EXPECT_FALSE(hint->IsVisible());
    EXPECT_FALSE(hint->IsLooping());

    hint->Show(TicketShop::Current()->GetPanel("Day Job")->gameObject());
    w.StepSeconds(1);
    hint->Hide();
    hint->Show(TicketShop::Current()->GetPanel("Day Job")->gameObject());
    w.StepSeconds(hint->fadeDuration + 0.1f);
    EXPECT_TRUE(hint->IsLooping());
    w.StepSeconds(hint->startDelay);
    EXPECT_TRUE(hint->IsVisible());
}

// A hide at any moment of the loop ends it for good: a loop left running through the fade-out
// would fade its pointer in again at its next turn and leave it standing on the screen.
TEST_F(Onboarding, AHideAtAnyMomentOfTheLoopLeavesThePointerGone) {
    OnboardingHint* hint = M()->buyTicketHint.Get();
    ASSERT_NE(hint, nullptr);
    eng::GameObject* row = TicketShop::Current()->GetPanel("Day Job")->gameObject();
    // A short loop, so that every moment of one turn can be tried.
    hint->startDelay = 0;
    hint->moveDuration = 0.2f;
    hint->clickDuration = 0.1f;
    hint->clickDelay = 0.1f;
    hint->loopDelay = 0.2f;
    const float turn = hint->fadeDuration * 2 + hint->moveDuration * static_cast<float>(hint->moveCount) +
                       (hint->clickDuration + hint->clickDelay) * static_cast<float>(hint->clickCount) +
                       hint->loopDelay + 2 * hint->clickDuration;
    for (float at = 0.05f; at < turn + 0.2f; at += 0.1f) {
        hint->Show(row);
        w.StepSeconds(at);
        hint->Hide();
        w.StepSeconds(2 * hint->fadeDuration + 0.1f);
        EXPECT_FALSE(hint->IsVisible()) << "hidden " << at << " s into the loop";
        EXPECT_FALSE(hint->IsLooping()) << "hidden " << at << " s into the loop";
    }
}

TEST_F(Onboarding, AHintWithItsTargetGoneKeepsLoopingWithoutOne) {
    TableItem* item = Spawn("Day Job");
    ASSERT_NE(item, nullptr);
    OnboardingHint* hint = M()->openTicketHint.Get();
    hint->Show(item->gameObject());
    Player::Current()->RemoveTableItem(item);
    w.StepSeconds(hint->startDelay + 3 * (hint->loopDelay + 3));
    EXPECT_TRUE(hint->IsLooping());
    EXPECT_EQ(hint->TargetPoint().x, 0);
    EXPECT_EQ(hint->TargetPoint().y, 0);
}

}  // namespace
