/*
 * Checks how GoogleSheetsImporter turns rows of text cells into design tables, using small sheets
 * built in code. Many tests wrap a header row and data rows with Sheet(), pass them to one Parse
 * function and look records up by key; others start earlier, from CSV text or a service response,
 * or call the number parsers directly. A broken sheet has to show in two ways, as an empty
 * optional and as a logged message, so the ScopedLogCapture must exist before the parse call. The
 * last test compares documents on disk with freshly converted sheets.
 */
#include "General/GoogleSheetsImporter.h"

#include <gtest/gtest.h>

#include "General/DesignTables.h"
#include "unit/General/DesignFixture.h"
#include "engine/core/Log.h"

using namespace eng;

namespace {

using Rows = std::vector<std::vector<std::string>>;

// Fills only values and leaves sourceLines as constructed, so row numbers in messages for these
// sheets cannot come from a CSV file.
GoogleSheetsJSONWrapper Sheet(Rows values) {
    GoogleSheetsJSONWrapper sheet;
    sheet.values = std::move(values);
    return sheet;
}

// Eleven columns, in the same order as the cells of TicketRow. The two must change together,
// because tests below also reach into them by index.
const std::vector<std::string> TICKET_HEADER{
    "id",       "include",        "description",       "price",  "hardness", "baseLuck", "scratchRatio",
    "xpNeeded", "xpIncreaseMult", "valueMultIncrease", "catalog"};

// Builds a full row in which only the id, the include cell and the price vary. The fixed cells are
// valid numbers, so a failing parse can be put down to what the test changed.
std::vector<std::string> TicketRow(const std::string& id, const std::string& include,
                                   const std::string& price = "1") {
    return {id, include, "text", price, "2", "1", "0.5", "10", "1.5", "1.15", "1"};
}

// Of the four rows only A is taken: "Yes" with a capital, an empty cell and "no" all leave the row
// out. The price "2.5K" also shows that suffixes are expanded, to 2500.
TEST(GoogleSheetsImporterTest, RowsAreTakenOnlyWhenIncludeIsExactlyYes) {
    auto table = GoogleSheetsImporter::ParseTicketData(
        Sheet({TICKET_HEADER, TicketRow("A", "yes", "2.5K"), TicketRow("B", "Yes"), TicketRow("C", ""),
               TicketRow("D", "no")}));
    ASSERT_TRUE(table.has_value());
    ASSERT_EQ(table->size(), 1u);
    const TicketData* a = table->Find("A");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->price, 2500);
    EXPECT_EQ(a->hardness, 2);
    EXPECT_FLOAT_EQ(a->scratchRatio, 0.5f);
    EXPECT_FLOAT_EQ(a->valueMultIncrease, 1.15f);
}

TEST(GoogleSheetsImporterTest, BrokenSheetsGiveNoTableAndSayWhy) {
    struct Case {
        const char* name;
        Rows rows;
        const char* message;
    };
    auto shortRow = TicketRow("A", "yes");
    // Keeps id, include, description, price and hardness, and drops the last six cells, from
    // baseLuck on.
    shortRow.resize(5);  // the service leaves trailing cells out
    auto longRow = TicketRow("A", "yes");
    longRow.push_back("extra");
    auto repeatedHeader = TICKET_HEADER;
    // Index 2 was the description, so "price" now stands at both index 2 and index 3.
    repeatedHeader[2] = "price";
    // Each case changes one thing in a valid sheet and names a piece of the expected message. Row
    // numbers count the header as row 1, so the long row, second of the data rows, is row 3, and
    // its 11 cells plus one give 12. That row also repeats key A, but the message looked for is
    // the one about its length.
    const std::vector<Case> cases{
        {"repeated key", {TICKET_HEADER, TicketRow("A", "yes"), TicketRow("A", "yes")}, "repeated key \"A\""},
        {"missing column in a taken row", {TICKET_HEADER, shortRow}, "missing column"},
        {"bad number", {TICKET_HEADER, TicketRow("A", "yes", "lots")}, "\"lots\" in column \"price\""},
        {"row longer than its header", {TICKET_HEADER, TicketRow("A", "yes"), longRow}, "row 3 has 12 cells"},
        {"repeated column name", {repeatedHeader, TicketRow("A", "yes")}, "repeated column name \"price\""},
    };
    for (const auto& c : cases) {
        // A new capture for each case keeps a message from an earlier case from satisfying this
        // one.
        ScopedLogCapture log;
        EXPECT_FALSE(GoogleSheetsImporter::ParseTicketData(Sheet(c.rows)).has_value()) << c.name;
        EXPECT_TRUE(log.Contains(LogType::Error, c.message)) << c.name;
    }
    // A row that is not taken may be short: it is never read.
    auto skipped = shortRow;
    // Index 1 is the include cell. The same five-cell row that failed above now parses, because
    // only taken rows need all their columns.
    skipped[1] = "no";
    EXPECT_TRUE(GoogleSheetsImporter::ParseTicketData(Sheet({TICKET_HEADER, skipped})).has_value());
}

TEST(GoogleSheetsImporterTest, EnumCellsIgnoreCaseAndSpacesAndUnknownNamesAreLogged) {
    const std::vector<std::string> header{"ticketID", "id",       "include",  "value",    "countNeeded",
                                          "maxCount", "-3chance", "-2chance", "-1chance", "chance",
                                          "1chance",  "2chance",  "3chance",  "type"};
    // Cells follow the 14 header columns. The values 1 to 7 sit under "-3chance" to "3chance", so
    // the chances check further down proves both the mapping and the order.
    auto row = [](const std::string& id, const std::string& type) {
        return std::vector<std::string>{"T", id,  "yes", "1", "3", "0", "1",
                                        "2", "3", "4",   "5", "6", "7", type};
    };
    ScopedLogCapture log;
    auto table = GoogleSheetsImporter::ParseSymbolData(Sheet(
        {header, row("a", "Super Jackpot"), row("b", "super jackpot"), row("c", "BAD"), row("d", "Golden")}));
    ASSERT_TRUE(table.has_value());
    EXPECT_EQ(table->Find("a")->type, SymbolType::SuperJackpot);
    EXPECT_EQ(table->Find("b")->type, SymbolType::SuperJackpot);
    EXPECT_EQ(table->Find("c")->type, SymbolType::Bad);
    // An unknown symbol type does not fail the sheet: the row stays, its type falls back to Dud,
    // and an error names the text.
    EXPECT_EQ(table->Find("d")->type, SymbolType::Dud);
    EXPECT_TRUE(log.Contains(LogType::Error, "Could not parse enum: Golden"));
    EXPECT_EQ(table->Find("a")->chances, (std::vector<float>{1, 2, 3, 4, 5, 6, 7}));

    const std::vector<std::string> upgradeHeader{"id",
                                                 "include",
                                                 "upgradeCount",
                                                 "basePrice",
                                                 "priceIncrease",
                                                 "valueIncreaseOperator",
                                                 "valueIncrease",
                                                 "panelIndex"};
    auto upgrades =
        GoogleSheetsImporter::ParseUpgradeData(Sheet({upgradeHeader,
                                                      {"A", "yes", "1", "5", "1", "mult", "2", "0"},
                                                      {"B", "yes", "1", "5", "1", "Times", "2", "1"}}));
    ASSERT_TRUE(upgrades.has_value());
    EXPECT_EQ(upgrades->Find("A")->valueIncreaseOperator, MathOperator::Mult);
    // The operator column behaves the same way with another fallback and another message: "Times"
    // gives Null, while lower-case "mult" still matches Mult.
    EXPECT_EQ(upgrades->Find("B")->valueIncreaseOperator, MathOperator::Null);
    EXPECT_TRUE(log.Contains(LogType::Error, "Could not find enum: Times in type: T"));
}

// The id cell keeps its spaces as the table key and is also matched to an enum member, so
// "Ignorance is Bliss" finds PerkType::IgnoranceIsBliss. The value cell replaces {x} in the
// description wherever it stands, which the second row checks with two placeholders.
TEST(GoogleSheetsImporterTest, PerksKeepTheirDisplayNameAndGetTheValueWrittenIn) {
    const std::vector<std::string> header{"id",    "include", "description", "price", "priceIncrease",
                                          "count", "value"};
    auto table = GoogleSheetsImporter::ParsePerkData(
        Sheet({header,
               {"Ignorance is Bliss", "yes", "+{x}% per window", "5", "1.6", "5", "0.5"},
               {"Honest Work", "yes", "x{x} and x{x}", "1", "2", "3", "2"}}));
    ASSERT_TRUE(table.has_value());
    const PerkData* bliss = table->Find("Ignorance is Bliss");
    ASSERT_NE(bliss, nullptr);
    EXPECT_EQ(bliss->type, PerkType::IgnoranceIsBliss);
    EXPECT_EQ(bliss->description, "+0.5% per window");
    EXPECT_TRUE(bliss->IsPercentage());
    EXPECT_EQ(table->Find("Honest Work")->description, "x2 and x2");
    EXPECT_EQ(table->Find("Honest Work")->type, PerkType::HonestWork);
}

// Eight columns of input would hide the rule, so follow the amounts: 100 opens a goal with a and
// b, 500 opens one with c, d and the button, and the second 100 opens a third with e and f.
// Joining goes by position and not by amount, otherwise f would land in the first goal.
TEST(GoogleSheetsImporterTest, MoneyGoalDashRowsJoinTheGoalAbove) {
    const std::vector<std::string> header{"moneyNeeded", "type", "ID", "dialogue"};
    auto goals = GoogleSheetsImporter::ParseProgressionGoalData(Sheet({header,
                                                                       {"100", "Ticket", "a", "hello"},
                                                                       {"-", "Gadget", "b"},
                                                                       {"500", "Ticket", "c"},
                                                                       {"-", "Dialogue", "d"},
                                                                       {"-", "Mechanic", "Prestige Button"},
                                                                       {"100", "Ticket", "e"},
                                                                       {"-", "Ticket", "f"}}));
    ASSERT_TRUE(goals.has_value());
    ASSERT_EQ(goals->size(), 3u);
    EXPECT_EQ((*goals)[0].moneyNeeded, 100);
    EXPECT_EQ((*goals)[0].rewards.size(), 2u);
    EXPECT_EQ((*goals)[0].rewards[0].dialogue, "hello");
    // The header has no condition column at all, while rows such as b merely stop before the
    // dialogue cell. Both are accepted for this sheet.
    EXPECT_EQ((*goals)[0].rewards[1].condition, "");  // optional columns absent: ""
    EXPECT_EQ((*goals)[1].rewards.size(), 3u);
    // A later goal with an equal amount keeps its own "-" rows.
    EXPECT_EQ((*goals)[2].rewards.size(), 2u);
    EXPECT_EQ((*goals)[2].rewards[1].id, "f");

    ScopedLogCapture log;
    // A "-" row needs a goal above it, so a sheet that opens with one gives no result at all.
    EXPECT_FALSE(
        GoogleSheetsImporter::ParseProgressionGoalData(Sheet({header, {"-", "Ticket", "a"}})).has_value());
    EXPECT_TRUE(log.Contains(LogType::Error, "the first goal row cannot be \"-\""));
}

// Tiers have no id column, so the key is the row's position below the header, starting at 0. Rows
// that are left out still use up an index: with the middle row marked "no" the keys are "0" and
// "2", not "0" and "1".
TEST(GoogleSheetsImporterTest, MachineTiersAreKeyedByDataRowIndex) {
    const std::vector<std::string> header{"price", "paymentCount", "souls", "bonusIncome", "include"};
    auto tiers = GoogleSheetsImporter::ParseMachineTiersData(Sheet({header,
                                                                    {"1B", "3", "1", "1.1", "yes"},
                                                                    {"2B", "3", "1", "1.2", "no"},
                                                                    {"3B", "3", "1", "1.3", "yes"}}));
    ASSERT_TRUE(tiers.has_value());
    std::vector<std::string> keys;
    for (auto& [key, tier] : *tiers) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"0", "2"}));
    EXPECT_EQ(tiers->Find("2")->price, 3e9);
    // Without the column every row is taken.
    auto all = GoogleSheetsImporter::ParseMachineTiersData(Sheet(
        {{"price", "paymentCount", "souls", "bonusIncome"}, {"1", "1", "1", "1"}, {"2", "1", "1", "1"}}));
    ASSERT_TRUE(all.has_value());
    EXPECT_EQ(all->size(), 2u);
}

// Rows with the same id become lines of one record, even when another id stands between them. Both
// a rows end up under "a", with a1 at index 0 and a2 at index 1.
TEST(GoogleSheetsImporterTest, DialogueLinesGroupByIdInSheetOrder) {
    std::vector<std::string> header{"ID", "voice", "en", "zh-Hans", "de", "ru", "pt",
                                    "ja", "fr",    "ko", "es",      "pl", "tr"};
    // Thirteen cells for thirteen columns, with a different text for each language so that swapped
    // columns would show.
    auto row = [](const std::string& id, const std::string& en) {
        return std::vector<std::string>{id, "blue", en, "z", "d", "r", "p", "j", "f", "k", "e", "po", "t"};
    };
    auto table = GoogleSheetsImporter::ParseDialogueData(
        Sheet({header, row("a", "a1"), row("b", "b1"), row("a", "a2")}));
    ASSERT_TRUE(table.has_value());
    ASSERT_EQ(table->Find("a")->lines.size(), 2u);
    EXPECT_EQ(table->Find("a")->lines[1].english, "a2");
    EXPECT_EQ(table->Find("a")->lines[0].brazilianPortuguese, "p");
    // The Italian column may be missing from the header, which gives an empty text and no failure.
    // The second sheet adds it at the end and expects it to be read.
    EXPECT_EQ(table->Find("a")->lines[0].italian, "");
    EXPECT_EQ(table->begin()->first, "a");

    header.push_back("it");
    auto withItalian = row("c", "c1");
    withItalian.push_back("ciao");
    auto italian = GoogleSheetsImporter::ParseDialogueData(Sheet({header, withItalian}));
    ASSERT_TRUE(italian.has_value());
    EXPECT_EQ(italian->Find("c")->lines[0].italian, "ciao");
}

TEST(GoogleSheetsImporterTest, CsvSheetsReadLikeTheServiceRows) {
    // Covers a byte order mark before the first column name, a "#" note row, a quoted cell with a
    // comma, doubled quotes and a line break, an empty line, and both kinds of line ending.
    auto sheet = GoogleSheetsImporter::ReadCsv(
        "\xEF\xBB\xBFid,include,note\r\n# a note row\r\nA,yes,\"quoted, with \"\"quotes\"\"\nand a "
        "line\"\r\n\r\nB,yes\n",
        "Test");
    ASSERT_TRUE(sheet.has_value());
    ASSERT_EQ(sheet->values.size(), 3u);
    EXPECT_EQ(sheet->values[1],
              (std::vector<std::string>{"A", "yes", "quoted, with \"quotes\"\nand a line"}));
    EXPECT_EQ(sheet->values[2], (std::vector<std::string>{"B", "yes", ""}));  // padded to the header
    EXPECT_EQ(sheet->sourceLines, (std::vector<int>{1, 3, 6}));

    ScopedLogCapture log;
    // A quote still open at the end of the text refuses the whole sheet instead of keeping a
    // partial cell.
    EXPECT_FALSE(GoogleSheetsImporter::ReadCsv("id\n\"open", "Test").has_value());
    EXPECT_TRUE(log.Contains("never closed"));
}

TEST(GoogleSheetsImporterTest, TheServiceResponseParsesLikeTheSheet) {
    // ParseResponse takes the JSON text and the table parser to apply to its "values", so a
    // service response goes through the same ParseLoanData as any other sheet.
    auto table = GoogleSheetsImporter::ParseResponse(
        R"({"range": "Loans!A1:F3", "majorDimension": "ROWS",
            "values": [["id", "include", "description", "lowValue", "mediumValue", "highValue"],
                       ["Wrong delivery", "yes", "1 in {x}", "10", "5", "3"]]})",
        GoogleSheetsImporter::ParseLoanData);
    ASSERT_TRUE(table.has_value());
    EXPECT_FLOAT_EQ(table->Find("Wrong delivery")->highValue, 3.0f);
}

TEST(GoogleSheetsImporterTest, NumberCells) {
    struct Case {
        const char* text;
        std::optional<double> value;
    };
    // Suffixes are capital letters only, so "1k" is refused while "-3K" is -3000. Blanks around
    // the number and a comma between thousands are accepted; empty text is no number rather than
    // zero.
    for (const auto& c : std::vector<Case>{{"1.5M", 1.5e6},
                                           {"200T", 2e14},
                                           {"42", 42.0},
                                           {" 999.99T ", 999.99e12},
                                           {"1,000", 1000.0},
                                           {"-3K", -3000.0},
                                           {"1k", std::nullopt},
                                           {"", std::nullopt}}) {
        auto v = GoogleSheetsImporter::TryParseDouble(c.text);
        EXPECT_EQ(v.has_value(), c.value.has_value()) << c.text;
        // Dereferencing is limited to the case where both sides hold a value; the line above
        // already reports a mismatch.
        if (v && c.value) {
            EXPECT_DOUBLE_EQ(*v, *c.value) << c.text;
        }
    }
    // ParseDouble throws on bad text, whereas TryParseDouble, ParseFloat and ParseInt return an
    // empty optional.
    EXPECT_THROW(GoogleSheetsImporter::ParseDouble("lots"), std::invalid_argument);
    EXPECT_EQ(GoogleSheetsImporter::ParseFloat("0.55"), 0.55f);
    EXPECT_EQ(GoogleSheetsImporter::ParseFloat("-1e2"), -100.0f);
    EXPECT_FALSE(GoogleSheetsImporter::ParseFloat("1.5x").has_value());
    EXPECT_EQ(GoogleSheetsImporter::ParseInt(" -3 "), -3);
    // A fraction is refused and not cut down to 2.
    EXPECT_FALSE(GoogleSheetsImporter::ParseInt("2.5").has_value());
}

// The committed documents must be what the sheets give: edit the sheets, then run the sheet importer.
TEST(GoogleSheetsImporterTest, ShippedDocumentsAreCurrentWithTheSheets) {
    std::string sheets = SourcePath("design/sheets");
    if (!std::filesystem::is_directory(sheets)) GTEST_SKIP() << "no design/sheets in this checkout";
    auto documents = GoogleSheetsImporter::ConvertSheets(sheets);
    ASSERT_TRUE(documents.has_value()) << "the sheets in design/sheets do not convert";
    for (const auto& doc : *documents) {
        auto committed = eng::Files::ReadText(SourcePath("assets/data/" + doc.name));
        // A missing document ends the test here, since there is no text to compare. An outdated
        // one is only recorded, so a single run can list several.
        ASSERT_TRUE(committed.has_value()) << "assets/data/" << doc.name << " is missing: run sheet-importer";
        EXPECT_EQ(*committed, doc.text)
            << "assets/data/" << doc.name << " is out of date: run sheet-importer";
    }
}

}  // namespace
