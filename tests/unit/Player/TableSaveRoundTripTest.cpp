// A half-played table written to the real save file and read back by a fresh load of the scene.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Save System/SaveManager.h"
#include "Table Objects/Fan/StickyMat.h"
#include "unit/Dialogue/CallDriver.h"
#include "unit/Player/TableFixture.h"

namespace {

// Given as corner and size, so the mat covers x from 2 to 3 and y from -1.5 to -0.5.
const eng::Rect MAT{2.0f, -1.5f, 1.0f, 1.0f};

// One registered scene serves both halves of a round trip: the first Load builds a table to play
// on, the next one rebuilds it from the file. Pointers to items, symbols or the registry taken
// before a Load belong to the old scene, so the tests carry only ids and numbers across.
class TableRoundTrip : public ::testing::Test {
protected:
    eng::TestWorld w;
    TableObjects table;

    TableRoundTrip() {
        RegisterPlainTicketTemplates(w.scenes(), {"Pocket Change", "Clover Patch"});
        // The builder runs again at each load and captures the fixture, so `table` describes the
        // scene that was loaded last.
        w.scenes().Register("Table Round Trip", [this](eng::Scene&) {
            eng::GameObject::Create("StaticData")->AddComponent<StaticData>();
            eng::GameObject::Create("SaveManager")->AddComponent<SaveManager>();
            // Drops the pointers into the previous scene before Build fills them in again.
            table = TableObjects{};
            table.Build();
            eng::GameObject* matObj = eng::GameObject::Create("Sticky Mat");
            // The position is the mat's centre while MAT holds its corner, hence the half sizes:
            // 2.0 + 0.5 = 2.5 and -1.5 + 0.5 = -1.0.
            matObj->transform().SetPosition(eng::Vec3{MAT.x + MAT.w / 2, MAT.y + MAT.h / 2, 0});
            matObj->AddComponent<StickyMat>()->boxCollider.size = {MAT.w, MAT.h};
        });
    }
    ~TableRoundTrip() override { SaveData::SetCurrent(nullptr); }

    void Load() {
        w.LoadScene("Table Round Trip");
        ASSERT_TRUE(w.StepUntil([] { return !SaveManager::Current()->IsRebuilding(); }, 5));
        w.StepSeconds(1.5f);  // every thrown item has landed
    }
    std::vector<TableItem*> Items() {
        std::vector<TableItem*> out;
        // The player's list holds weak references. Entries whose item is gone are skipped, so size
        // checks count live items.
        for (auto& weak : table.player->TableItems())
            if (weak.Get()) out.push_back(weak.Get());
        return out;
    }
};

std::vector<std::string> Ids(const std::vector<const SymbolData*>& symbols) {
    std::vector<std::string> out;
    // A null symbol becomes "?", which keeps the list's length and shows up as text in a failed
    // comparison.
    for (const SymbolData* s : symbols) out.push_back(s ? s->id : "?");
    return out;
}

TEST_F(TableRoundTrip, AHalfPlayedTableComesBackAsItWas) {
    Load();
    StaticData* registry = StaticData::Current();
    const auto* symbols = registry->GetSymbols("Clover Patch");
    // Two different symbols are needed, or the order of the cached lists below could not be
    // checked.
    ASSERT_TRUE(symbols && symbols->size() >= 2);
    // The registry is made anew by the reload: keep the ids, not the records.
    const std::string s0 = (*symbols)[0]->id, s1 = (*symbols)[1]->id;
    SaveData::Current()->layerOne.money = 123;
    SaveData::Current()->layerOne.ticketProgressionDict["Pocket Change"].level = 2;

    // The last argument asks for the slide: this card is thrown, while the two below appear at
    // once and are placed by hand.
    TableItem* thrown = table.spawner->SpawnTableItem(
        "Pocket Change", table.spawner->GetTableItemSprite("Pocket Change"), true);
    TableItem* onMat = table.spawner->SpawnTableItem("Clover Patch", nullptr, false);
    onMat->UpdateData(
        TableItemData("Clover Patch", table.spawner->GetTableItemSprite("Clover Patch"), {}, 0, {}, 1));
    // The exact centre of the mat.
    onMat->transform().SetPosition(eng::Vec2{2.5f, -1.0f});
    // This order (1, 0, 1) differs from the finished card's (0, 0, 1), so swapped items or a lost
    // order would be noticed.
    onMat->CachedSymbols = {(*symbols)[1], (*symbols)[0], (*symbols)[1]};
    TableItem* finished = table.spawner->SpawnTableItem(
        "Clover Patch", table.spawner->GetTableItemSprite("Clover Patch"), false);
    finished->transform().SetPosition(eng::Vec2{-1.5f, 1.0f});
    finished->AutoScratched = true;
    finished->CachedSymbols = {(*symbols)[0], (*symbols)[0], (*symbols)[1]};
    // Opened and partly scratched, then put back.
    table.player->OpenTicket(thrown, false);
    ASSERT_NE(table.scratching->CurrentTicket.Get(), nullptr);
    // One of the card's three windows, so it is neither untouched nor finished.
    table.scratching->CurrentTicket.Get()->Symbols()[0]->Reveal();
    w.Step();
    table.player->HideTicket();
    w.StepSeconds(1.5f);
    const eng::Vec3 thrownAt = thrown->transform().position();
    EXPECT_GE(thrownAt.y, Player::TABLE_MIN_Y);
    EXPECT_LE(thrownAt.y, Player::TABLE_MAX_Y);
    SaveManager::Current()->Save();

    Load();
    EXPECT_DOUBLE_EQ(table.wallet->Money(), 123);
    EXPECT_EQ(SaveData::Current()->layerOne.ticketProgressionDict["Pocket Change"].level, 2);
    std::vector<TableItem*> items = Items();
    ASSERT_EQ(items.size(), 3u);
    // The ones that stay put come back first, at their places; the other falls in anew.
    EXPECT_EQ(items[0]->Id(), "Clover Patch");
    EXPECT_FLOAT_EQ(items[0]->transform().position().x, 2.5f);
    EXPECT_FLOAT_EQ(items[0]->transform().position().y, -1.0f);
    EXPECT_EQ(Ids(items[0]->CachedSymbols), (std::vector<std::string>{s1, s0, s1}));
    EXPECT_FALSE(items[0]->AutoScratched);
    // Taking a new save record shows that the reloaded card still counts as lying on the mat.
    EXPECT_TRUE(items[0]->GenerateSave().onStickyMat);
    EXPECT_EQ(items[1]->Id(), "Clover Patch");
    EXPECT_TRUE(items[1]->AutoScratched);
    EXPECT_FLOAT_EQ(items[1]->transform().position().x, -1.5f);
    EXPECT_EQ(Ids(items[1]->CachedSymbols), (std::vector<std::string>{s0, s0, s1}));
    // The finished card is handed back to the bot as well, although the bot object is inactive.
    ASSERT_EQ(table.bot->ScratchedTickets.size(), 1u);
    EXPECT_EQ(table.bot->ScratchedTickets[0].Get(), items[1]);
    EXPECT_EQ(items[2]->Id(), "Pocket Change");
    // The card revealed in one window only comes back without cached symbols.
    EXPECT_TRUE(items[2]->CachedSymbols.empty());

    // The finished card opens with the cached symbols, fully revealed.
    table.player->OpenTicket(items[1], false);
    Ticket* card = table.scratching->CurrentTicket.Get();
    ASSERT_NE(card, nullptr);
    // The third window is the telling one: the cached list is s0, s0, s1, so only here does the
    // symbol differ.
    ASSERT_NE(card->Symbols()[2]->Data(), nullptr);
    EXPECT_EQ(card->Symbols()[2]->Data()->id, s1);
}

// Four records go in and three items come out. Only the unknown ticket id costs the item; a bad
// position or a bad symbol is repaired.
TEST_F(TableRoundTrip, BadRecordsAreDroppedOrBroughtBackOnTheTable) {
    Load();
    auto& saves = SaveData::Current()->layerOne.tableItemSaves;
    saves.clear();
    TableItemSave unknown("No Such Ticket");
    TableItemSave farAway("Pocket Change");
    farAway.onStickyMat = true;
    farAway.posX = 40;
    farAway.posY = -40;
    TableItemSave notANumber("Pocket Change");
    notANumber.autoScratched = true;
    notANumber.posX = std::numeric_limits<float>::quiet_NaN();
    TableItemSave strangeSymbol("Pocket Change");
    strangeSymbol.cachedSymbols = {"Not A Symbol"};
    for (const auto& r : {unknown, farAway, notANumber, strangeSymbol}) saves.push_back(r);
    // Stored as they are, then loaded again.
    auto document = SaveData::CurrentShared();
    SaveManager::Current()->Storage().Save("save", *document);
    // Cleared after storing, so the message looked for below can only come from the load.
    w.log().Clear();
    Load();
    std::vector<TableItem*> items = Items();
    ASSERT_EQ(items.size(), 3u);
    EXPECT_TRUE(w.log().Contains("No Such Ticket"));
    for (TableItem* item : items) {
        const eng::Vec3 p = item->transform().position();
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
        EXPECT_GE(p.x, Player::TABLE_MIN_X);
        EXPECT_LE(p.x, Player::TABLE_MAX_X);
        EXPECT_GE(p.y, Player::TABLE_MIN_Y);
        EXPECT_LE(p.y, Player::TABLE_MAX_Y);
        EXPECT_TRUE(item->CachedSymbols.empty());
    }
}

TEST_F(TableRoundTrip, TheFirstFrameCountsSavedItemsAsLyingOnTheTable) {
    Load();
    SaveData::Current()->layerOne.money = 0;
    SaveData::Current()->layerOne.tableItemSaves = {TableItemSave("Pocket Change")};
    SaveManager::Current()->Storage().Save("save", *SaveData::CurrentShared());
    // Not Load(), which would step until the rebuild is over and the card has landed.
    w.LoadScene("Table Round Trip");
    w.Step();  // the player's first frame: the saved card has not fallen back in yet
    // The list must hold this one call: with no money, the single saved card decides which call is
    // asked for.
    EXPECT_EQ(calls::Requested(table.dialogue), std::vector<std::string>{"moneyTrouble"});
}

}  // namespace
