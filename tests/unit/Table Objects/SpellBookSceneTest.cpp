// The spell book in the booted game scene: locked until bought, its panel beside the open card, the
// instant scratch with its refusals and its recharge, and the hotkey.
#include "Perks/PerkManager.h"
#include "Table Objects/Egg Timer/EggTimer.h"
#include "Table Objects/Spell Book/Spell.h"
#include "Table Objects/Spell Book/SpellBook.h"
#include "Tickets/Scripts/SymbolSlot.h"
#include "UI/ProgressBar.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "unit/Table Objects/GadgetSceneFixture.h"

namespace {

// Runs the spell book through the booted scene by stepping time and sending pointer and key input.
// SetUp buys nothing and only keeps the current book and its first spell, so a test that wants a
// working book calls Buy first. A test then opens a card, casts by the panel button, by TryUse or
// by the hotkey, and judges the outcome from the card's slots and from IsReady, which turns false
// when a cast starts the recharge.
class SpellBookScene : public GadgetScene {
protected:
    SpellBook* book = nullptr;
    Spell* spell = nullptr;

    void SetUp() override {
        GadgetScene::SetUp();
        book = SpellBook::Current();
        ASSERT_NE(book, nullptr);
        ASSERT_FALSE(book->spells.empty());
        spell = book->spells.front().Get();
    }
    // The item's own position is where the click goes. The result can be null when nothing opened,
    // so callers assert on it.
    Ticket* OpenCard(const std::string& id) {
        TableItem* item = Put(id, {0.3f, -0.2f});
        const eng::Vec3 p = item->transform().position();
        Click({p.x, p.y});
        w.StepSeconds(0.6f);
        return OpenTicket();
    }
    // Aims at the middle of the button, converted from canvas to screen coordinates. Move, press
    // and release each get their own frame, so the UI sees them as separate events.
    void PressSpellButton() {
        eng::RectTransform* rect = eng::RectTransform::Of(spell->button.Get()->gameObject());
        const eng::Rect r = rect->WorldRect();
        const eng::Vec2 at = rect->GetCanvas()->CanvasToScreen({r.x + r.w / 2, r.y + r.h / 2});
        w.PointerMove(at);
        w.Step();
        w.PointerDown(at);
        w.Step();
        w.PointerUp(at);
        w.Step();
    }
    // Stops at the first covered slot; a card without symbols would count as revealed.
    static bool AllRevealed(Ticket* card) {
        for (SymbolSlot* slot : card->Symbols())
            if (!slot->revealed) return false;
        return true;
    }
};

// No purchase here: an open card alone must not bring up the panel.
TEST_F(SpellBookScene, LockedTheBookShowsNothing) {
    ASSERT_NE(OpenCard("Pocket Change"), nullptr);
    EXPECT_FALSE(book->IsShown());
}

TEST_F(SpellBookScene, ThePanelBesideTheCardCastsTheInstantScratchAndRecharges) {
    Buy("Spell Book");
    ASSERT_TRUE(book->CanUse);
    Ticket* card = OpenCard("Pocket Change");
    ASSERT_NE(card, nullptr);
    EXPECT_TRUE(book->IsShown());
    EXPECT_TRUE(spell->button.Get()->gameObject()->activeInHierarchy());

    PressSpellButton();
    EXPECT_TRUE(AllRevealed(card));
    EXPECT_TRUE(card->CanCashOut());
    EXPECT_EQ(OpenTicket(), card) << "the press on the panel does not put the card back";
    EXPECT_FALSE(spell->IsReady());
    EXPECT_FALSE(spell->button.Get()->interactable);
    EXPECT_NEAR(spell->cooldownBar.Get()->Current, 0, 0.01f);

    // The two waits bracket the recharge: 9.8 s is just short of 10, and 0.3 s more makes 10.1.
    w.StepSeconds(9.8f);
    EXPECT_FALSE(spell->IsReady());
    w.StepSeconds(0.3f);
    EXPECT_TRUE(spell->IsReady()) << "ready after its 10 s";
    EXPECT_TRUE(spell->button.Get()->interactable);

    Player::Current()->HideTicket();
    w.StepSeconds(0.6f);
    EXPECT_FALSE(book->IsShown());
}

TEST_F(SpellBookScene, WithTheEggTimerChargedItRechargesInFiveSeconds) {
    Buy("Spell Book");
    Buy("Egg Timer");
    // Charged before the cast, so the whole recharge runs at double speed: 10 s / 2 = 5 s,
    // bracketed by 4.9 and 5.1.
    EggTimer::SetChargeLeft(30);
    ASSERT_NE(OpenCard("Pocket Change"), nullptr);
    spell->TryUse();
    ASSERT_FALSE(spell->IsReady());
    w.StepSeconds(4.9f);
    EXPECT_FALSE(spell->IsReady());
    w.StepSeconds(0.2f);
    EXPECT_TRUE(spell->IsReady());
}

// Every refusal leaves the card as it was and starts no recharge.
TEST_F(SpellBookScene, InstantScratchRefusals) {
    Buy("Spell Book");
    EXPECT_FALSE(spell->TryCast()) << "no card open";

    Ticket* hard = OpenCard("Gold Vein");  // hardness 3 against the first coin
    ASSERT_NE(hard, nullptr);
    EXPECT_FALSE(hard->scratchStrengthTooLowLabelVisible) << "no stroke yet, no label";
    spell->TryUse();
    EXPECT_TRUE(spell->IsReady()) << "the coin is too weak for it";
    EXPECT_FALSE(AllRevealed(hard));
    Player::Current()->HideTicket();
    w.StepSeconds(0.6f);

    Ticket* card = OpenCard("Pocket Change");
    ASSERT_NE(card, nullptr);
    card->Symbols().front()->gameObject()->SetActive(false);
    spell->TryUse();
    EXPECT_TRUE(spell->IsReady()) << "a window is still hidden";
    // Active again before the next case, or that refusal could come from the hidden window instead
    // of the finished scratching.
    card->symbolSlots.front().Get()->gameObject()->SetActive(true);

    card->Scratch();
    w.Step(2);
    ASSERT_TRUE(card->AllScratched);
    spell->TryUse();
    EXPECT_TRUE(spell->IsReady()) << "already fully scratched";
}

TEST_F(SpellBookScene, TheHotkeyCastsOnlyWithTheHotkeysPerk) {
    Buy("Spell Book");
    Ticket* card = OpenCard("Pocket Change");
    ASSERT_NE(card, nullptr);
    // Same card and same key before and after the perk, so the perk is the only difference between
    // the two presses.
    w.PressKey(eng::Key::S);
    EXPECT_TRUE(spell->IsReady());
    EXPECT_FALSE(AllRevealed(card));
    PerkManager::Current()->ActivatePerk(PerkType::Hotkeys, 1);
    w.PressKey(eng::Key::S);
    EXPECT_FALSE(spell->IsReady());
    EXPECT_TRUE(AllRevealed(card));
}

}  // namespace
