// The super jackpot: staging over an open ticket, the decision on the super ticket, the win popup,
// and the three ways back (an ordinary ticket, a super ticket from the table, the winning Final
// Chance), on a headless table with the real super jackpot builder.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Ending/SuperFinalChance.h"
#include "General/AudioManager.h"
#include "General/CameraZoomToFit.h"
#include "General/SuperJackpotBuilder.h"
#include "General/SuperJackpotManager.h"
#include "Particles/God Rays/ItemUnlockPopup.h"
#include "Perks/PerkManager.h"
#include "Save System/SaveManager.h"
#include "Table Objects/Trash Can/TrashCan.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/render/SortingGroup.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/UIFactory.h"
#include "unit/Player/TableFixture.h"

namespace {

constexpr const char* BASE = "Storm Front";  // catalog 3
constexpr const char* SUPER = "Super_Storm Front";
constexpr const char* WIN = "Super Star_Storm Front SJP";
constexpr const char* LOSS = "Super Skull_Storm Front SJP";

class SuperJackpotTest : public ::testing::Test {
protected:
    eng::TestWorld w;
    TableObjects table;
    SuperJackpotManager* sjp = nullptr;
    CameraZoomToFit* fit = nullptr;
    eng::CanvasGroup* hud = nullptr;

    SuperJackpotTest() {
        RegisterPlainTicketTemplates(w.scenes(),
                                     {BASE, "Pocket Change", "Super Jackpot Chance", "Final Chance_Win"});
        // The super final chance: one window and its own part.
        w.scenes().RegisterTemplate("Tickets/Prefabs/Super Final Chance", [](eng::GameObject* parent) {
            auto* obj = eng::GameObject::Create("Super Final Chance", parent);
            eng::GameObject::Create("Slot0", obj)->AddComponent<SymbolSlot>();
            obj->AddComponent<Ticket>()->boundsRect = {-1, -1, 2, 2};
            obj->AddComponent<SuperFinalChance>();
            return obj;
        });
        w.scenes().Register("Super Jackpot Table", [this](eng::Scene&) {
            eng::GameObject::Create("StaticData")->AddComponent<StaticData>();
            if (!AudioManager::Current()) eng::GameObject::Create("AudioManager")->AddComponent<AudioManager>();
            eng::GameObject::Create("SaveManager")->AddComponent<SaveManager>();
            table = TableObjects{};
            table.Build();
            fit = table.camera->gameObject()->AddComponent<CameraZoomToFit>();
            fit->mainCamera = table.camera;
            eng::Canvas* canvas = eng::UIFactory::CreateCanvas("HUD", {1920, 1080}, 0.5f, 10);
            sjp = BuildSuperJackpot(canvas->gameObject(), canvas->gameObject());
            hud = canvas->gameObject()->GetComponent<eng::CanvasGroup>();
        });
    }
    ~SuperJackpotTest() override {
        SaveData::SetCurrent(nullptr);
        eng::Random::ClearForcedValues();
    }

    void SetUp() override { Load(); }

    void Load() {
        w.LoadScene("Super Jackpot Table");
        ASSERT_TRUE(w.StepUntil([] { return !SaveManager::Current()->IsRebuilding(); }, 5));
        w.StepSeconds(1.0f);
        w.log().Clear();
    }

    const SymbolData* Symbol(const std::string& id) {
        const SymbolData* s = StaticData::Current()->GetSingleSymbol(id);
        EXPECT_NE(s, nullptr) << id;
        return s;
    }
    Ticket* Open() { return table.scratching->CurrentTicket.Get(); }
    int LiveItems() { return table.player->TableItemCount(); }
    std::string ItemIds() {
        std::string out;
        for (auto& weak : table.player->TableItems())
            if (weak.Get()) out += weak.Get()->Id() + ";";
        return out;
    }

    // An ordinary card of `id` opened from a new item, its first window a super-jackpot chance.
    Ticket* OpenWithChance(const std::string& id, int chances = 1) {
        TableItem* item = table.spawner->SpawnTableItem(id, nullptr, false);
        EXPECT_NE(item, nullptr);
        table.player->OpenTicket(item, false);
        Ticket* ticket = Open();
        EXPECT_NE(ticket, nullptr);
        const SymbolData* chance = PerkManager::SuperJackpotChanceSymbol(id);
        const SymbolData* other = StaticData::Current()->GetSymbols(id)->front();
        std::vector<const SymbolData*> symbols{chance, other, other};
        for (int i = 1; i < chances; ++i) symbols[static_cast<size_t>(i)] = chance;
        ticket->GenerateCustom(symbols);
        return ticket;
    }
    // Stages the super jackpot of `id` and gives the super ticket these windows.
    Ticket* Stage(const std::vector<std::string>& superSymbols, const std::string& id = BASE) {
        Ticket* ordinary = OpenWithChance(id);
        ordinary->Symbols()[0]->Reveal();
        Ticket* super = Open();
        EXPECT_NE(super, ordinary);
        if (!super) return nullptr;
        std::vector<const SymbolData*> symbols;
        for (const std::string& s : superSymbols) symbols.push_back(Symbol(s));
        super->GenerateCustom(symbols);
        return super;
    }
    std::vector<std::string>& SuperJackpots() { return SaveData::Current()->layerOne.superJackpotsGotten; }
};

TEST_F(SuperJackpotTest, TheChanceSymbolStagesTheSuperTicketOverTheOpenOne) {
    Ticket* ordinary = OpenWithChance(BASE);
    TableItem* item = table.player->CurrentActiveTableItem.Get();
    ordinary->Symbols()[0]->Reveal();

    Ticket* super = Open();
    ASSERT_NE(super, nullptr);
    ASSERT_NE(super, ordinary);
    EXPECT_EQ(super->Data()->id, SUPER);
    EXPECT_TRUE(SuperJackpotManager::IsActive());
    EXPECT_TRUE(SuperJackpotManager::IsStagedSuperTicket(super));
    EXPECT_FALSE(SuperJackpotManager::IsStagedSuperTicket(ordinary));
    EXPECT_EQ(table.player->CurrentActiveTableItem.Get(), item);
    EXPECT_EQ(sjp->originalTicketID, BASE);
    EXPECT_EQ(sjp->originalTableItem.Get(), item);

    eng::AudioSource* drum = sjp->drumRollAudioSource.Get();
    ASSERT_NE(drum, nullptr);
    EXPECT_TRUE(drum->isPlaying());
    EXPECT_EQ(drum->clip, sjp->defaultDrumRoll);
    EXPECT_GT(eng::Audio::Get().Recorder().Count("defaultDrumRoll"), 0u);
    EXPECT_TRUE(fit->useOverride);

    w.StepSeconds(2.5f);
    // Super ticket in, ordinary ticket out, the table dark and its interface gone.
    EXPECT_NEAR(super->transform().position().y, 0, 1e-3);
    EXPECT_NEAR(ordinary->transform().position().y, -sjp->ticketSpawnPosY, 1e-3);
    eng::SpriteRenderer* bg = sjp->superJackpotBG.Get();
    ASSERT_NE(bg, nullptr);
    EXPECT_TRUE(bg->gameObject()->activeSelf());
    EXPECT_NEAR(bg->color.a, sjp->startAlpha, 1e-3);
    EXPECT_GT(sjp->startAlpha, 0.5f);
    EXPECT_NEAR(hud->alpha, 0, 1e-3);
    EXPECT_NEAR(drum->volume(), 1, 1e-3);
    EXPECT_NEAR(fit->overrideOrthoSize, sjp->cameraZoomSize, 1e-3);
    // The super ticket above the open-ticket order, the backdrop below it.
    if (eng::SortingGroup* group = super->sortingGroup.Get())
        EXPECT_GT(group->sortingOrder, Player::OPEN_TICKET_SORTING_ORDER);
    EXPECT_LT(bg->sortingOrder, Player::OPEN_TICKET_SORTING_ORDER);
}

TEST_F(SuperJackpotTest, ATicketTriggersOnceHoweverManyChanceSymbolsItShows) {
    Ticket* ordinary = OpenWithChance(BASE, 2);
    ordinary->Symbols()[0]->Reveal();
    Ticket* super = Open();
    ASSERT_NE(super, ordinary);
    ordinary->Symbols()[1]->Reveal();
    ordinary->Scratch();
    EXPECT_EQ(Open(), super);
    int supers = 0;
    for (Ticket* t : eng::Engine::Instance()->FindAll<Ticket>())
        if (t->Data() && t->Data()->id == SUPER && !t->IsMarkedForDestroy()) ++supers;
    EXPECT_EQ(supers, 1);
}

TEST_F(SuperJackpotTest, OnlyTheOpenCardStages) {
    // A chance revealed on a card that is not the open one (put back, or in the pool) stages nothing
    // over the card the player has open.
    Ticket* closed = OpenWithChance(BASE);
    table.player->HideTicket();
    Ticket* open = OpenWithChance("Pocket Change");
    closed->Symbols()[0]->Reveal();
    EXPECT_EQ(Open(), open);
    EXPECT_FALSE(SuperJackpotManager::IsActive());
    EXPECT_FALSE(closed->TriggeredSuperJackpot);
}

TEST_F(SuperJackpotTest, NoOpenTicketLeavesMusicAndDrumsAlone) {
    sjp->TriggerSuperJackpot(BASE);
    EXPECT_FALSE(SuperJackpotManager::IsActive());
    EXPECT_FALSE(sjp->drumRollAudioSource.Get()->isPlaying());
    EXPECT_EQ(eng::Audio::Get().Recorder().Count("defaultDrumRoll"), 0u);
    EXPECT_FALSE(fit->useOverride);
    EXPECT_FALSE(sjp->superJackpotBG.Get()->gameObject()->activeSelf());
}

// The first deciding reveal stops the drums; a winning symbol waits until every window shows.
TEST_F(SuperJackpotTest, TheFirstDecidingRevealDecides) {
    struct Case {
        const char* name;
        std::vector<std::string> windows;
        std::vector<int> order;
        int decidedAt;  // index into order
        bool win;
    };
    const std::vector<Case> cases{
        {"W L", {WIN, LOSS, WIN}, {0, 1, 2}, 1, false},
        {"W W L", {WIN, WIN, LOSS}, {0, 1, 2}, 2, false},
        {"W W W", {WIN, WIN, WIN}, {0, 1, 2}, 2, true},
        {"L first", {LOSS, WIN, WIN}, {0, 1, 2}, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Load();
        SuperJackpots().clear();
        Ticket* super = Stage(c.windows);
        ASSERT_NE(super, nullptr);
        eng::Audio::Get().Recorder().Clear();
        for (size_t i = 0; i < c.order.size(); ++i) {
            super->Symbols()[static_cast<size_t>(c.order[i])]->Reveal();
            const bool decided = static_cast<int>(i) >= c.decidedAt;
            EXPECT_EQ(sjp->IsDrumRolling(), !decided) << "after reveal " << i;
        }
        w.Step();
        EXPECT_FALSE(sjp->drumRollAudioSource.Get()->isPlaying());
        EXPECT_EQ(eng::Audio::Get().Recorder().Count("drumRollHit"), 1u);
        EXPECT_EQ(SuperJackpots().size(), c.win ? 1u : 0u);
        EXPECT_EQ(sjp->superJackpotPopup.Get()->isPlaying, c.win);
        // Decided but not cashed: the super ticket stays open to be cashed out for what it shows.
        EXPECT_EQ(Open(), super);
        EXPECT_TRUE(SuperJackpotManager::IsActive());
    }
}

TEST_F(SuperJackpotTest, TheFirstWinShowsWhatTheRunPaysAndTheSecondOnlyThePopup) {
    Ticket* super = Stage({WIN, WIN, WIN});
    ASSERT_NE(super, nullptr);
    super->Scratch();
    eng::Label* count = sjp->superJackpotPopupCountLabel.Get();
    eng::Image* icon = sjp->superJackpotPopupJPIcon.Get();
    ASSERT_TRUE(count && icon);
    // A catalog-3 ticket: 5 ^ (3 - 1), doubled for a super jackpot. The super record's own catalog
    // (-1) would read 2.
    EXPECT_EQ(count->text, "+50");
    EXPECT_TRUE(count->gameObject()->activeSelf());
    EXPECT_TRUE(icon->gameObject()->activeSelf());
    EXPECT_EQ(SuperJackpots(), std::vector<std::string>{BASE});
    ItemUnlockPopup* popup = sjp->superJackpotPopup.Get();
    EXPECT_TRUE(popup->isPlaying);
    EXPECT_EQ(popup->label.Get()->text, sjp->superJackpotString.GetLocalizedString());
    EXPECT_FALSE(popup->label.Get()->text.empty());
    table.player->CashOutTicket(super, false, true);
    w.StepSeconds(4);
    EXPECT_FALSE(popup->isPlaying);

    // Same type again in the run: the popup without the count.
    ASSERT_NE(Open(), nullptr);
    table.player->CashOutTicket(Open(), false, true);
    w.Step();
    Ticket* again = Stage({WIN, WIN, WIN});
    ASSERT_NE(again, nullptr);
    again->Scratch();
    EXPECT_TRUE(popup->isPlaying);
    EXPECT_FALSE(count->gameObject()->activeSelf());
    EXPECT_FALSE(icon->gameObject()->activeSelf());
    EXPECT_EQ(SuperJackpots().size(), 1u);
}

// Cashing the staged super ticket out brings the ordinary ticket back with its item, and a reload
// still has that item.
TEST_F(SuperJackpotTest, CashingOutTheStagedSuperTicketReopensTheOrdinaryOne) {
    TableItem* other = table.spawner->SpawnTableItem("Pocket Change", nullptr, false);
    ASSERT_NE(other, nullptr);
    Ticket* super = Stage({WIN, LOSS, WIN});
    ASSERT_NE(super, nullptr);
    Ticket* ordinary = sjp->originalTicket.Get();
    TableItem* item = sjp->originalTableItem.Get();
    ASSERT_TRUE(ordinary && item);
    ASSERT_EQ(LiveItems(), 2);
    super->Scratch();
    w.StepSeconds(2.5f);
    const double before = table.wallet->Money();
    const double value = super->GetValue(nullptr, false, false);
    EXPECT_GT(value, 0);
    ASSERT_TRUE(super->CanCashOut());
    super->RequestCashOut();
    w.Step();

    EXPECT_DOUBLE_EQ(table.wallet->Money(), Helper::Round(before + value));
    EXPECT_FALSE(SuperJackpotManager::IsActive());
    EXPECT_EQ(Open(), ordinary);
    EXPECT_EQ(table.player->State, PlayerState::Scratching);
    EXPECT_EQ(table.player->CurrentActiveTableItem.Get(), item);
    EXPECT_EQ(LiveItems(), 2) << ItemIds();
    w.StepSeconds(2.5f);
    EXPECT_FALSE(sjp->superJackpotBG.Get()->gameObject()->activeSelf());
    EXPECT_NEAR(hud->alpha, 1, 1e-3);
    EXPECT_TRUE(hud->interactable);
    EXPECT_FALSE(fit->useOverride);
    EXPECT_FALSE(sjp->drumRollAudioSource.Get()->isPlaying());
    EXPECT_NEAR(ordinary->transform().position().y, sjp->originalTicketStartPos.y, 1e-3);

    // The ordinary ticket can still be cashed out for what it shows, as any card.
    table.player->HideTicket();
    ASSERT_TRUE(SaveManager::Current()->Save());
    Load();
    // (A money goal may have put a catalog on the table meanwhile.)
    EXPECT_NE(ItemIds().find(std::string(BASE) + ";"), std::string::npos) << ItemIds();
    EXPECT_NE(ItemIds().find("Pocket Change;"), std::string::npos) << ItemIds();
}

TEST_F(SuperJackpotTest, ASuperTicketFromTheTableRestoresWithoutReopeningAnything) {
    TableItem* item = table.spawner->SpawnTableItem(SUPER, nullptr, false);
    ASSERT_NE(item, nullptr);
    table.player->OpenTicket(item, false);
    Ticket* super = Open();
    ASSERT_NE(super, nullptr);
    EXPECT_TRUE(SuperJackpotManager::IsActive());
    EXPECT_FALSE(SuperJackpotManager::IsStagedSuperTicket(super));
    EXPECT_EQ(sjp->originalTicketID, BASE);
    EXPECT_TRUE(sjp->drumRollAudioSource.Get()->isPlaying());
    EXPECT_TRUE(fit->useOverride);
    w.StepSeconds(2.5f);
    EXPECT_NEAR(sjp->superJackpotBG.Get()->color.a, sjp->startAlpha, 1e-3);

    super->GenerateCustom({Symbol(WIN), Symbol(WIN), Symbol(WIN)});
    super->Scratch();
    EXPECT_FALSE(sjp->IsDrumRolling());
    EXPECT_EQ(SuperJackpots(), std::vector<std::string>{BASE});
    ASSERT_TRUE(super->CanCashOut());
    super->RequestCashOut();
    w.Step();
    EXPECT_FALSE(SuperJackpotManager::IsActive());
    EXPECT_EQ(Open(), nullptr);
    EXPECT_EQ(table.player->State, PlayerState::HoveringItems);
    // Its own item went with it.
    EXPECT_EQ(LiveItems(), 0);
}

// The winning Final Chance's super ticket: both outcomes go to the ending at once; the card and
// item of the winning Final Chance leave the table when the super ticket is cashed out.
TEST_F(SuperJackpotTest, TheSuperFinalChanceHandsItsOutcomeToTheEnding) {
    for (bool win : {true, false}) {
        SCOPED_TRACE(win ? "win" : "loss");
        Load();
        TableItem* item = table.spawner->SpawnTableItem(Ticket::FINAL_CHANCE_WIN_ID, nullptr, false);
        ASSERT_NE(item, nullptr);
        table.player->OpenTicket(item, false);
        Ticket* ordinary = Open();
        ASSERT_NE(ordinary, nullptr);
        const eng::Weak<Ticket> ordinaryCard(ordinary);
        // The shipped card holds nothing but chance symbols: its first window stages.
        for (SymbolSlot* s : ordinary->Symbols()) EXPECT_TRUE(s->Data()->IsSuperJackpotChanceSymbol());
        ordinary->Symbols()[0]->Reveal();
        Ticket* super = Open();
        ASSERT_NE(super, ordinary);
        EXPECT_EQ(super->Data()->id, Ticket::SUPER_FINAL_CHANCE_WIN_ID);
        EXPECT_EQ(sjp->drumRollAudioSource.Get()->clip, sjp->deepDrumRoll);
        EXPECT_GT(eng::Audio::Get().Recorder().Count("deepDrumRoll"), 0u);
        w.StepSeconds(2.5f);

        super->GenerateCustom({Symbol(win ? "Super Star_FCW SJP" : "Super Skull_FCW SJP")});
        super->Symbols()[0]->Reveal();
        // The card's own part shows the win or the soul's price; the button waits for the ending.
        EXPECT_NE(super->GetComponent<SuperFinalChance>(), nullptr);
        EXPECT_FALSE(sjp->IsDrumRolling());
        EXPECT_FALSE(super->CanCashOut());
        // Restored at once, with the music left to the ending; the super ticket stays open.
        EXPECT_FALSE(SuperJackpotManager::IsActive());
        EXPECT_EQ(Open(), super);
        EXPECT_TRUE(SuperJackpots().empty());
        EXPECT_EQ(LiveItems(), 1);
        // Nothing bins the super final chance.
        EXPECT_TRUE(TrashCan::EndingRefuses(super));
        w.StepSeconds(2.5f);
        EXPECT_FALSE(sjp->superJackpotBG.Get()->gameObject()->activeSelf());

        // Its cash-out (the ending shows the button) takes the winning Final Chance off the table.
        super->ShowCashOutButton(true);
        super->RequestCashOut();
        w.Step();
        EXPECT_EQ(Open(), nullptr);
        EXPECT_EQ(LiveItems(), 0);
        EXPECT_EQ(ordinaryCard.Get(), nullptr);
    }
}

}  // namespace
