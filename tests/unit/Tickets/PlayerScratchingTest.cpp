/*
 * Checks how the owned coin, its size upgrades and the open ticket settle which scratch stamp is
 * used and whether scratching works at all. Saved purchases go through a stats update into the
 * tool's coin, strength and size. The brush lookup then sets that strength against the ticket's
 * hardness, and also sets the can-scratch flag, the clip and the too-weak label. Stats have to be
 * refreshed after a purchase and before a lookup, or the lookup works from the old coin. Brushes
 * are told apart by name alone, so their pixels do not matter here.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "unit/Tickets/TicketFixture.h"

namespace {

// Every brush has the same 2 x 2 opaque pixels; the name is what the tests compare.
BrushImage Named(const std::string& name) {
    BrushImage b = FlatBrush(2, 2, 255);
    b.name = name;
    return b;
}

// Each size gets five stamps, _0 to _4, running from weakest to strongest, so _2 is the middle
// one. The named keys get a single stamp, _0. Sizes left out of the list are missing from the
// library, which the fallback test relies on.
std::shared_ptr<BrushLibrary> Library(const std::vector<int>& sizes) {
    auto lib = std::make_shared<BrushLibrary>();
    for (int n : sizes)
        for (int k = 0; k < 5; ++k)
            lib->Add("Size" + std::to_string(n), Named("Size" + std::to_string(n) + "_" + std::to_string(k)));
    for (const char* key : {"Blank", "Ending", "Super", "Day Job", "Day Job Big"})
        lib->Add(key, Named(std::string(key) + "_0"));
    return lib;
}

class BrushChoice : public TicketFixture {
protected:
    void SetUp() override {
        TicketFixture::SetUp();
        scratching->SetBrushLibrary(Library({0, 1, 2, 3, 4, 5}));
    }
    // Writes only to the save. The tool does not know of the coin until UpdateStats runs, either
    // directly or through BrushFor.
    void Own(const std::string& coin, int count = 1) {
        save->layerOne.upgradeDataDict.Set(coin, UpgradeSaveData(coin));
        save->layerOne.upgradeDataDict[coin].buyCount = count;
    }
    std::string BrushFor(const std::string& ticketID, int hardness) {
        TicketData* t = Type(ticketID, hardness);
        Ticket* ticket = Card(1);
        ticket->UpdateData(t);
        scratching->CurrentTicket = ticket;
        // The stats must be fresh before the lookup, because GetBrushTexture compares the tool's
        // strength with the open ticket. The same lookup leaves canScratch and currentClip behind
        // for the caller to check.
        tool->UpdateStats();
        const BrushImage* b = scratching->GetBrushTexture();
        return b ? b->name : "";
    }
};

}  // namespace

TEST_F(BrushChoice, CoinStrengthAgainstHardnessAsATable) {
    struct Case {
        const char* coin;  // owned coin ("" = Base Coin only)
        const char* ticket;
        int hardness;
        const char* brush;
        bool canScratch;
    };
    // With d = strength - hardness, d is capped at +2 and the stamp number is d + 2. Aluminum has
    // strength 4, so hardness 5 gives d = -1 and stamp 1, and hardness 2 gives d = 2 and stamp 4.
    // Below -2 there is no stamp and the blank brush is used.
    const Case cases[] = {
        {"Aluminum Coin", "T", 6, "Size1_0", true},   // strength 4, d = -2: the weakest stamp
        {"Aluminum Coin", "T", 7, "Blank_0", false},  // d = -3: too weak, and the clip switches
        {"Aluminum Coin", "T", 5, "Size1_1", true},
        {"Aluminum Coin", "T", 4, "Size1_2", true},   // equal: the middle stamp
        {"Aluminum Coin", "T", 2, "Size1_4", true},   // d = +2
        {"Aluminum Coin", "T", -1, "Size1_4", true},  // d = +5: as +2
        {"", "T", 0, "Size0_2", true},                // Base Coin, no size upgrades: Size0
        {"Tin Coin", "T", 2, "Size1_2", true},        // Tin Coin, no size upgrades: Size1
        {"", "Day Job", 99, "Day Job_0", true},       // own brush whatever the coin
        {"", "Super_T", 99, "Super_0", true},
    };
    for (const Case& c : cases) {
        // Each row starts from an empty save, or a stronger coin from an earlier row would decide
        // the result.
        save->layerOne.upgradeDataDict.clear();
        if (*c.coin) Own(c.coin);
        EXPECT_EQ(BrushFor(c.ticket, c.hardness), c.brush)
            << c.coin << " vs " << c.ticket << " " << c.hardness;
        EXPECT_EQ(scratching->canScratch, c.canScratch) << c.ticket << " " << c.hardness;
        Ticket* open = scratching->CurrentTicket.Get();
        EXPECT_EQ(open->scratchStrengthTooLowLabelVisible, !c.canScratch);
        EXPECT_EQ(scratching->currentClip, c.canScratch ? PlayerScratching::ScratchClip::Default
                                                        : PlayerScratching::ScratchClip::CantScratch);
    }
    // No ticket open: the ending's brush.
    scratching->CurrentTicket = nullptr;
    EXPECT_EQ(scratching->GetBrushTexture()->name, "Ending_0");
    EXPECT_TRUE(scratching->canScratch);
}

TEST_F(BrushChoice, ToolBeltGivesTheBigDayJobBrushAndACoinFloor) {
    PerkData belt("Tool Belt", PerkType::ToolBelt, "", 1, 1, 5, 1);
    save->boughtPrestigeUpgrades.Set("Tool Belt", 3);
    perks->ActivatePerk(PerkType::ToolBelt, 3, &belt);
    // With the perk active the ticket's own brush changes from Day Job to Day Job Big.
    EXPECT_EQ(BrushFor("Day Job", 0), "Day Job Big_0");
    // Count 3 lifts a Base Coin player to the ladder's place 2.
    EXPECT_EQ(tool->CurrentTool, "Aluminum Coin");
    // Strength is twice the place on the ladder: place 2 gives 4, and place 8, the last, gives 16.
    EXPECT_EQ(tool->Strength, 4);
    // A count past the ladder gives the last coin rather than running off it.
    save->boughtPrestigeUpgrades.Set("Tool Belt", 40);
    // Only the saved count changed, not the activated perk, so the coin floor is read from the
    // save on each stats update.
    tool->UpdateStats();
    EXPECT_EQ(tool->CurrentTool, "Tungsten Coin");
    EXPECT_EQ(tool->ScratchToolIndex, 8);
    EXPECT_EQ(tool->Strength, 16);
}

TEST_F(BrushChoice, CoinLadderAndSizes) {
    Own("Iron Coin");  // without Copper Coin
    tool->UpdateStats();
    // The best owned coin counts even with a gap below it; the ladder need not be bought in order.
    EXPECT_EQ(tool->CurrentTool, "Iron Coin");
    EXPECT_EQ(tool->Strength, 10);
    // A coin above the Base Coin starts at size 1, and its upgrades add to that: 1 + 3 = 4 below.
    // GetCurrentCoinSize gives the upgrades alone, 3.
    EXPECT_EQ(tool->sizeBacking, 1);
    Own("Scratch Size_Iron Coin", 3);
    tool->UpdateStats();
    EXPECT_EQ(tool->sizeBacking, 4);
    EXPECT_EQ(tool->GetCurrentCoinSize(), 3);
    // Strength 10 against hardness 10 is d = 0, the middle stamp, here from the size 4 set.
    EXPECT_EQ(BrushFor("T", 10), "Size4_2");
    tool->SizeReduction = 9;  // a loan larger than the size: size 0
    // 4 - 9 would be negative, so the size stops at 0. No stats update is needed for the reduction
    // to count.
    EXPECT_EQ(scratching->GetBrushTexture()->name, "Size0_2");
    tool->SizeReduction = 0;
    Own("Scratch Size_Iron Coin", 30);  // above the largest set: the largest
    EXPECT_EQ(BrushFor("T", 10), "Size5_2");
    // Strength is looked up by name, owned or not: this player has no Tungsten Coin.
    EXPECT_EQ(tool->GetStrength("Tungsten Coin"), 16);
    EXPECT_EQ(tool->GetStrength("Gold Coin"), 0);
    EXPECT_TRUE(tool->IsScratchTool("Tin Coin"));
    // The whole id must match; a size upgrade that contains a coin's name is not a coin.
    EXPECT_FALSE(tool->IsScratchTool("Scratch Size_Tin Coin"));
}

TEST_F(BrushChoice, MissingSizeSetsFallBack) {
    scratching->SetBrushLibrary(Library({0, 2, 5}));
    Own("Tin Coin");
    Own("Scratch Size_Tin Coin", 2);  // size 3: missing, and so is Size4
    // The search goes upward from the missing size, 3 to 4 to 5, although the smaller Size2 is
    // there.
    EXPECT_EQ(BrushFor("T", 2), "Size5_2");
    EXPECT_EQ(w.log().Count("Could not find brush texture for id: Size3"), 1u);
    scratching->GetBrushTexture();
    EXPECT_EQ(w.log().Count("Could not find brush texture for id: Size3"), 1u);  // once, not every frame

    auto blankOnly = std::make_shared<BrushLibrary>();
    blankOnly->Add("Blank", Named("Blank_0"));
    scratching->SetBrushLibrary(blankOnly);
    // With no size set left at all, the blank brush is the last resort, so the caller still gets a
    // brush.
    EXPECT_EQ(scratching->GetBrushTexture()->name, "Blank_0");
}

TEST_F(BrushChoice, ScratchPitchFollowsTheDirection) {
    Ticket* ticket = Card(1);
    TicketData* t = Type("T");
    t->symbols = {Symbol("T", "A", 1, 1, 0, std::vector<float>(7, 1), SymbolType::Small)};
    ticket->UpdateData(t);
    scratching->CurrentTicket = ticket;
    w.PointerDown({500, 500});
    w.Step();
    // This first update takes the starting point, so that the first row below is measured from
    // 500, 500.
    scratching->UpdateScratching();
    struct Move {
        eng::Vec2 to;
        float pitch;
    };
    // Rightward gives 0.8 and leftward 0.44. A vertical move has no sideways part and gives the
    // midpoint, (0.8 + 0.44) / 2 = 0.62. The last row repeats its point, so a still pointer must
    // also read 0.62.
    for (const Move& m : {Move{{520, 500}, 0.8f}, Move{{500, 500}, 0.44f}, Move{{500, 480}, 0.62f},
                          Move{{500, 480}, 0.62f}}) {
        w.PointerMove(m.to);
        w.Step();
        scratching->UpdateScratching();
        EXPECT_NEAR(scratching->scratchPitch, m.pitch, 1e-5f) << m.to.x << "," << m.to.y;
    }
    EXPECT_LE(scratching->CurrentScratchVelocity.Length(), scratching->mouseVelocityMax + 1e-6f);
}

TEST_F(BrushChoice, TheShopOffersTheNextCoinAndTheCurrentCoinsSize) {
    Own("Tin Coin");
    tool->UpdateStats();
    struct Row {
        const char* id;
        bool isCoinRow, show;
    };
    // Tin is the current coin, so only the coin one place above it is offered; Copper is further
    // up. Of the size upgrades only the current coin's own is shown.
    const Row rows[] = {{"Aluminum Coin", true, true},
                        {"Tin Coin", true, false},
                        {"Copper Coin", true, false},
                        {"Scratch Size_Tin Coin", true, true},
                        {"Scratch Size_Base Coin", true, false},
                        {"Scratch Size_Aluminum Coin", true, false},
                        {"Scratch Luck", false, false}};
    for (const Row& r : rows) {
        bool show = false;
        // The return value says whether the row is the tool's business, and show says whether to
        // display it. Tin Coin gives true and false: a coin row, but hidden.
        EXPECT_EQ(tool->CheckModifyPanelVisibility(r.id, show), r.isCoinRow) << r.id;
        EXPECT_EQ(show, r.show) << r.id;
    }
}
