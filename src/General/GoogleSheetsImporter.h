#pragma once
#include <optional>
#include <string>
#include <vector>

#include "General/GoogleSheetsJSONWrapper.h"
#include "General/OrderedMap.h"
#include "Achievements/AchievementData.h"
#include "Challenges/ChallengeData.h"
#include "Loans/LoanData.h"
#include "Night Market/CosmeticData.h"
#include "Perks/PerkData.h"
#include "Progression/ProgressionGoalData.h"
#include "Table Objects/The Machine/MachineTierData.h"
#include "Tickets/Scripts/SymbolData.h"
#include "Tickets/Scripts/TicketData.h"
#include "UI/Dialogue/DialogueData.h"
#include "Upgrades/UpgradeData.h"

using SheetRow = OrderedMap<std::string, std::string>;

template <class R>
using SheetTable = OrderedMap<std::string, R>;

// Turns the designers' sheets into the design tables. Every parser builds a fresh table from one sheet
// and answers none when the sheet is broken (a bad number, a missing column in a taken row, a repeated
// key or column name, a row longer than its header); the reason is logged with the sheet and row.
// An enum cell that names no member is logged and takes the enum's zero value, as the sheets always
// have; the content test keeps such rows from shipping.
class GoogleSheetsImporter {
public:
    // Base address of the service's spreadsheets resource (the sheet tool's --fetch; the game never
    // goes online).
    static inline const std::string sheetsUrlStart = "https://sheets.googleapis.com/v4/spreadsheets/";

    // The data rows: cell k under the name in cell k of row 0, for as many cells as the row has.
    static std::optional<std::vector<SheetRow>> ConvertToDict(
        const std::vector<std::vector<std::string>>& valueList, const std::string& sheet = "sheet");
    static std::optional<float> ParseFloat(const std::string& text);
    // The short form of amounts ("1.5M", "200T", "999.99T"). Throws std::invalid_argument when the text
    // is not a number: callers pass built-in constants or check with TryParseDouble.
    static double ParseDouble(const std::string& text);
    static std::optional<double> TryParseDouble(const std::string& text);
    static std::optional<int> ParseInt(const std::string& text);

    // The service's JSON response text, or a CSV sheet read into the same shape (rows padded to the
    // header's length; blank rows and rows whose first cell starts with "#" are notes and are left out).
    static std::optional<GoogleSheetsJSONWrapper> ReadResponse(const std::string& jsonData);
    static std::optional<GoogleSheetsJSONWrapper> ReadCsv(const std::string& csvText,
                                                          const std::string& range);

    static std::optional<SheetTable<TicketData>> ParseTicketData(const GoogleSheetsJSONWrapper& sheet);
    static std::optional<SheetTable<SymbolData>> ParseSymbolData(const GoogleSheetsJSONWrapper& sheet);
    static std::optional<SheetTable<UpgradeData>> ParseUpgradeData(const GoogleSheetsJSONWrapper& sheet);
    static std::optional<SheetTable<PerkData>> ParsePerkData(const GoogleSheetsJSONWrapper& sheet);
    static std::optional<SheetTable<DialogueData>> ParseDialogueData(const GoogleSheetsJSONWrapper& sheet);
    static std::optional<std::vector<ProgressionGoalData>> ParseProgressionGoalData(
        const GoogleSheetsJSONWrapper& sheet);
    static std::optional<SheetTable<ChallengeData>> ParseChallengeData(const GoogleSheetsJSONWrapper& sheet);
    static std::optional<SheetTable<AchievementData>> ParseAchievementData(
        const GoogleSheetsJSONWrapper& sheet);
    static std::optional<SheetTable<LoanData>> ParseLoanData(const GoogleSheetsJSONWrapper& sheet);
    static std::optional<SheetTable<CosmeticData>> ParseCosmeticData(const GoogleSheetsJSONWrapper& sheet);
    static std::optional<SheetTable<MachineTierData>> ParseMachineTiersData(
        const GoogleSheetsJSONWrapper& sheet);

    // The same parsers over the service's JSON response text (`jsonData`).
    template <class Parser>
    static auto ParseResponse(const std::string& jsonData, Parser parser)
        -> decltype(parser(GoogleSheetsJSONWrapper{})) {
        auto sheet = ReadResponse(jsonData);
        if (!sheet) return std::nullopt;
        return parser(*sheet);
    }

    struct Document {
        std::string name;  // file name under assets/data/
        std::string text;
    };
    // Converts the eleven CSV sheets of `sheetsFolder` into the documents, in DESIGN_TABLES order.
    // None when any sheet is missing or broken (each failure is logged).
    static std::optional<std::vector<Document>> ConvertSheets(const std::string& sheetsFolder);
    // The same from sheet texts already in memory (DESIGN_TABLES order).
    static std::optional<std::vector<Document>> ConvertSheetTexts(const std::vector<std::string>& csvTexts);
    // The same from sheets already read (the service's responses, DESIGN_TABLES order); a sheet that
    // could not be read is none and fails the conversion.
    static std::optional<std::vector<Document>> ConvertResponses(
        const std::vector<std::optional<GoogleSheetsJSONWrapper>>& sheets);
    // A sheet as the CSV text ReadCsv reads back into the same rows (rows ReadCsv keeps as notes, a
    // first cell starting with "#" or an all-blank row, do not come back).
    static std::string ToCsv(const GoogleSheetsJSONWrapper& sheet);
};
