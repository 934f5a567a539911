/*
 * Checks the odds panel through the strings its rows hold, without rendering anything. The panel
 * is attached to a card, the card's UpdateData fills it from the type's symbols, weights and
 * level, and a direct panel update picks up save changes made later.
 */
#include <gtest/gtest.h>

#include "Tickets/Scripts/TicketInfoPanel.h"
#include "Tickets/Scripts/TicketRewardInfoGroup.h"
#include "unit/Tickets/TicketFixture.h"

// Input is per mille, so the percentage is a tenth of it. From 1 percent up it is rounded to a
// whole number with halves going to the even one: 12.5 gives 12, 13.5 gives 14. Smaller odds keep
// one decimal, and anything under 0.1 is shown as "less than 0.1".
TEST(TicketInfoPanelText, OddsAsTheRowShowsThem) {
    const std::pair<float, const char*> cases[] = {
        {0.5f, "<<space=2>0.1<space=2>%"},
        {125, "12<space=2>%"},
        {135, "14<space=2>%"},
        {9.9f, "1<space=2>%"},
        {5, "0.5<space=2>%"},
        {1, "0.1<space=2>%"},
        {1000, "100<space=2>%"},
    };
    for (const auto& [perMille, text] : cases)
        EXPECT_EQ(TicketInfoPanel::ChanceText(perMille), text) << perMille;
}

namespace {
class InfoPanel : public TicketFixture {
protected:
    TicketInfoPanel* panel = nullptr;
    std::vector<TicketRewardInfoGroup*> rows;
    // The row count is free of the symbol count, so a test can give the panel too many rows or too
    // few. The rows are also kept in a plain list for direct checks.
    TicketInfoPanel* MakePanel(int rowCount) {
        auto* obj = eng::GameObject::Create("Panel");
        panel = obj->AddComponent<TicketInfoPanel>();
        rows.clear();
        for (int i = 0; i < rowCount; ++i) {
            auto* row = eng::GameObject::Create("Row", obj)->AddComponent<TicketRewardInfoGroup>();
            panel->rewardGroups.emplace_back(row);
            rows.push_back(row);
        }
        return panel;
    }
};
}  // namespace

TEST_F(InfoPanel, RowsShowOddsAndLevelledValues) {
    TicketData* type = Type("Gems", 3, 0, 0.6f, 1.5f);
    // Must come after Type, which stores a fresh progression entry for the id and would wipe the
    // level.
    SetLevel("Gems", 2);
    type->symbols = {
        Symbol("Gems", "Ruby_Gems", 100, 1, 0, std::vector<float>(7, 750), SymbolType::Small),
        Symbol("Gems", "Big_Gems", 100000 / 2.25, 3, 0, std::vector<float>(7, 200), SymbolType::Jackpot),
        Symbol("Gems", "Twice_Gems", 2, 1, 1, std::vector<float>(7, 50), SymbolType::Mult)};
    Ticket* t = Card(3);
    MakePanel(5);
    panel->ticketsToShowCount = {"Gems"};
    // The panel has to be attached before UpdateData, since the card fills it from there.
    t->infoPanel = panel;
    t->UpdateData(type);
    EXPECT_EQ(panel->titleEntry, "Gems_name");
    EXPECT_EQ(panel->hardnessText, "Hardness: 3");
    EXPECT_EQ(rows[0]->chanceText, "75<space=2>%");
    EXPECT_EQ(rows[0]->valueText, "$<space=2>225");  // 100 x 1.5^2, what GetMult pays
    EXPECT_FLOAT_EQ(t->LevelMult(), 2.25f);
    // The icon name is the part of the symbol id before the underscore.
    EXPECT_EQ(rows[0]->iconName, "Ruby");
    // The value is divided by 2.25 beforehand, so levelling brings it back to 100000, large enough
    // for the short form with K.
    EXPECT_EQ(rows[1]->valueText.find("K") != std::string::npos, true) << rows[1]->valueText;
    EXPECT_EQ(rows[2]->valueText, "x<space=2>2");  // multipliers are not levelled
    EXPECT_EQ(rows[1]->countNeededText, "3<space=0.8>x");
    EXPECT_TRUE(rows[1]->countNeededVisible);
    // Spare rows hide.
    EXPECT_TRUE(rows[2]->gameObject()->activeSelf());
    EXPECT_FALSE(rows[3]->gameObject()->activeSelf());
    EXPECT_FALSE(rows[4]->gameObject()->activeSelf());

    // After the type's jackpot the super chance row joins with "?" and the per-slot share.
    save->layerOne.jackpotsGotten.push_back("Gems");
    panel->UpdateData(t);
    EXPECT_TRUE(rows[3]->gameObject()->activeSelf());
    EXPECT_EQ(rows[3]->valueText, "?");
    // 5 / 3 is about 1.67 per mille, or 0.167 percent, shown as 0.2.
    EXPECT_EQ(rows[3]->chanceText, "0.2<space=2>%");  // 5 / 3 slots per mille
}

TEST_F(InfoPanel, FewerRowsThanSymbolsShowTheFirstOnes) {
    TicketData* type = Type("Many");
    for (int i = 0; i < 4; ++i)
        type->symbols.push_back(Symbol("Many", "S" + std::to_string(i), 1 + i, 1, 0, std::vector<float>(7, 1),
                                       SymbolType::Small));
    Ticket* t = Card(2);
    MakePanel(2);
    t->infoPanel = panel;
    t->UpdateData(type);
    EXPECT_EQ(rows[0]->iconName, "S0");
    EXPECT_EQ(rows[1]->iconName, "S1");
    // Each of four equal weights is 25 percent; the two symbols without a row still count in the
    // total.
    EXPECT_EQ(rows[1]->chanceText, "25<space=2>%");
}
