#include "General/GoogleSheetsImporter.h"

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <stdexcept>

#include "General/BigNumFormatter.h"
#include "General/DesignTables.h"
#include "General/JsonCodec.h"
#include "General/JsonWriter.h"
#include "engine/core/Log.h"
#include "engine/platform/Files.h"

namespace {

struct ImportError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

std::string Trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\r\n"), b = s.find_last_not_of(" \t\r\n");
    return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}

std::string RowLabel(const GoogleSheetsJSONWrapper& sheet, size_t dataIndex) {
    size_t valueIndex = dataIndex + 1;
    if (valueIndex < sheet.sourceLines.size()) return "line " + std::to_string(sheet.sourceLines[valueIndex]);
    return "row " + std::to_string(valueIndex + 1);
}

// Reads the cells of one taken row by column name; every failure names the sheet, row and column.
class Row {
public:
    Row(const SheetRow& cells, const std::string& label) : cells_(cells), label_(label) {}

    std::string S(const char* column) const {
        const std::string* cell = cells_.Find(column);
        if (!cell) throw ImportError(label_ + ": missing column \"" + column + "\"");
        return *cell;
    }
    std::string Optional(const char* column) const {
        const std::string* cell = cells_.Find(column);
        return cell ? *cell : "";
    }
    bool Has(const char* column) const { return cells_.Contains(column); }
    double D(const char* column) const {
        auto v = GoogleSheetsImporter::TryParseDouble(S(column));
        if (!v) throw Bad(column);
        return *v;
    }
    float F(const char* column) const {
        auto v = GoogleSheetsImporter::ParseFloat(S(column));
        if (!v) throw Bad(column);
        return *v;
    }
    int I(const char* column) const {
        auto v = GoogleSheetsImporter::ParseInt(S(column));
        if (!v) throw Bad(column);
        return *v;
    }
    bool Y(const char* column) const { return S(column) == "yes"; }
    const std::string& Label() const { return label_; }

private:
    ImportError Bad(const char* column) const {
        return ImportError(label_ + ": \"" + S(column) + "\" in column \"" + column + "\" is not a number");
    }
    const SheetRow& cells_;
    std::string label_;
};

bool Included(const SheetRow& cells) {
    const std::string* include = cells.Find("include");
    return include && *include == "yes";
}

template <class Result, class Body>
std::optional<Result> RunParser(const GoogleSheetsJSONWrapper& sheet, const char* table, Body body) {
    auto rows = GoogleSheetsImporter::ConvertToDict(sheet.values, table);
    if (!rows) return std::nullopt;
    try {
        Result result{};
        for (size_t i = 0; i < rows->size(); ++i)
            body(result, (*rows)[i], Row((*rows)[i], RowLabel(sheet, i)), i);
        return result;
    } catch (const ImportError& e) {
        eng::Log::Error(std::string("Sheet \"") + table + "\" not imported: " + e.what());
        return std::nullopt;
    }
}

template <class R>
void AddUnique(SheetTable<R>& table, std::string key, R record, const Row& row) {
    if (!table.TryAdd(key, std::move(record)))
        throw ImportError(row.Label() + ": repeated key \"" + key + "\"");
}

std::string RemoveSpaces(const std::string& s) {
    std::string out;
    for (char c : s)
        if (c != ' ') out += c;
    return out;
}

template <class T>
std::string ToDocument(const T& table) {
    JsonWriter w;
    WriteJson(w, table);
    return w.Text() + "\n";
}

}  // namespace

std::optional<std::vector<SheetRow>> GoogleSheetsImporter::ConvertToDict(
    const std::vector<std::vector<std::string>>& valueList, const std::string& sheet) {
    std::vector<SheetRow> rows;
    if (valueList.empty()) return rows;
    const auto& header = valueList[0];
    for (size_t k = 0; k < header.size(); ++k)
        for (size_t m = 0; m < k; ++m)
            if (header[k] == header[m] && !header[k].empty()) {
                eng::Log::Error("Sheet \"" + sheet + "\" not imported: repeated column name \"" + header[k] +
                                "\"");
                return std::nullopt;
            }
    for (size_t r = 1; r < valueList.size(); ++r) {
        const auto& cells = valueList[r];
        if (cells.size() > header.size()) {
            eng::Log::Error("Sheet \"" + sheet + "\" not imported: row " + std::to_string(r + 1) + " has " +
                            std::to_string(cells.size()) + " cells, its header " +
                            std::to_string(header.size()));
            return std::nullopt;
        }
        SheetRow row;
        for (size_t k = 0; k < cells.size(); ++k) row.Set(header[k], cells[k]);
        rows.push_back(std::move(row));
    }
    return rows;
}

std::optional<float> GoogleSheetsImporter::ParseFloat(const std::string& text) {
    std::string s;
    for (char c : Trim(text))
        if (c != ',') s += c;
    if (!s.empty() && s[0] == '+') s.erase(0, 1);
    if (s.empty()) return std::nullopt;
    float v = 0;
    auto res = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::general);
    if (res.ec != std::errc() || res.ptr != s.data() + s.size()) return std::nullopt;
    return v;
}

std::optional<double> GoogleSheetsImporter::TryParseDouble(const std::string& text) {
    double value = 0;
    if (!BigNumFormatter::TryParseShortForm(text, value)) return std::nullopt;
    return value;
}

double GoogleSheetsImporter::ParseDouble(const std::string& text) {
    auto v = TryParseDouble(text);
    if (!v) throw std::invalid_argument("Not a number: \"" + text + "\"");
    return *v;
}

std::optional<int> GoogleSheetsImporter::ParseInt(const std::string& text) {
    std::string s = Trim(text);
    if (!s.empty() && s[0] == '+') s.erase(0, 1);
    if (s.empty()) return std::nullopt;
    int v = 0;
    auto res = std::from_chars(s.data(), s.data() + s.size(), v);
    if (res.ec != std::errc() || res.ptr != s.data() + s.size()) return std::nullopt;
    return v;
}

std::optional<GoogleSheetsJSONWrapper> GoogleSheetsImporter::ReadResponse(const std::string& jsonData) {
    Json json = Json::parse(jsonData, nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        eng::Log::Error("Sheet response is not a JSON object");
        return std::nullopt;
    }
    GoogleSheetsJSONWrapper sheet;
    try {
        ReadJson(json, sheet);
    } catch (const JsonReadError& e) {
        eng::Log::Error(std::string("Sheet response not read: ") + e.what());
        return std::nullopt;
    }
    return sheet;
}

std::optional<GoogleSheetsJSONWrapper> GoogleSheetsImporter::ReadCsv(const std::string& csvText,
                                                                     const std::string& range) {
    GoogleSheetsJSONWrapper sheet;
    sheet.range = range;
    std::vector<std::vector<std::string>> rows;
    std::vector<int> lines;
    std::vector<std::string> row;
    std::string cell;
    bool inQuotes = false, cellStarted = false;
    int line = 1, rowLine = 1;
    size_t i = 0;
    if (csvText.compare(0, 3, "\xEF\xBB\xBF") == 0) i = 3;  // a byte-order mark from a spreadsheet export
    auto endRow = [&] {
        row.push_back(cell);
        cell.clear();
        cellStarted = false;
        bool blank = true;
        for (auto& c : row)
            if (!Trim(c).empty()) blank = false;
        bool note = !row.empty() && !row[0].empty() && row[0][0] == '#';
        if (!blank && !note) {
            rows.push_back(row);
            lines.push_back(rowLine);
        }
        row.clear();
    };
    for (; i < csvText.size(); ++i) {
        char c = csvText[i];
        if (inQuotes) {
            if (c == '"') {
                if (i + 1 < csvText.size() && csvText[i + 1] == '"') {
                    cell += '"';
                    ++i;
                } else {
                    inQuotes = false;
                }
            } else {
                if (c == '\n') ++line;
                cell += c;
            }
            continue;
        }
        if (c == '"' && !cellStarted) {
            inQuotes = cellStarted = true;
        } else if (c == ',') {
            row.push_back(cell);
            cell.clear();
            cellStarted = false;
        } else if (c == '\r') {
            // CRLF line ends: the \n ends the row
        } else if (c == '\n') {
            endRow();
            rowLine = ++line;
        } else {
            cell += c;
            cellStarted = true;
        }
    }
    if (inQuotes) {
        eng::Log::Error("Sheet \"" + range + "\" not imported: a quoted cell from line " +
                        std::to_string(rowLine) + " is never closed");
        return std::nullopt;
    }
    if (!cell.empty() || !row.empty()) endRow();
    // The service leaves trailing empty cells out; our sheets pad every row to the header instead.
    if (!rows.empty()) {
        size_t width = rows[0].size();
        for (auto& r : rows)
            if (r.size() < width) r.resize(width);
    }
    sheet.values = std::move(rows);
    sheet.sourceLines = std::move(lines);
    return sheet;
}

std::optional<SheetTable<TicketData>> GoogleSheetsImporter::ParseTicketData(
    const GoogleSheetsJSONWrapper& sheet) {
    return RunParser<SheetTable<TicketData>>(
        sheet, "Tickets", [](auto& table, const SheetRow& cells, const Row& r, size_t) {
            if (!Included(cells)) return;
            TicketData t(r.S("id"), r.S("description"), r.D("price"), r.I("hardness"), r.I("baseLuck"),
                         r.F("scratchRatio"), r.I("xpNeeded"), r.F("xpIncreaseMult"),
                         r.F("valueMultIncrease"), r.I("catalog"));
            std::string key = t.id;
            AddUnique(table, key, std::move(t), r);
        });
}

std::optional<SheetTable<SymbolData>> GoogleSheetsImporter::ParseSymbolData(
    const GoogleSheetsJSONWrapper& sheet) {
    return RunParser<SheetTable<SymbolData>>(
        sheet, "Symbols", [](auto& table, const SheetRow& cells, const Row& r, size_t) {
            if (!Included(cells)) return;
            std::vector<float> chances;
            for (const char* column :
                 {"-3chance", "-2chance", "-1chance", "chance", "1chance", "2chance", "3chance"})
                chances.push_back(r.F(column));
            SymbolType type{};
            Helper::TryParseEnum<SymbolType>(RemoveSpaces(r.S("type")), type);
            SymbolData s(r.S("ticketID"), r.S("id"), r.D("value"), r.I("countNeeded"), r.I("maxCount"),
                         std::move(chances), type);
            std::string key = s.id;
            AddUnique(table, key, std::move(s), r);
        });
}

std::optional<SheetTable<UpgradeData>> GoogleSheetsImporter::ParseUpgradeData(
    const GoogleSheetsJSONWrapper& sheet) {
    return RunParser<SheetTable<UpgradeData>>(
        sheet, "Upgrades", [](auto& table, const SheetRow& cells, const Row& r, size_t) {
            if (!Included(cells)) return;
            UpgradeData u(r.S("id"), r.I("upgradeCount"), r.D("basePrice"), r.F("priceIncrease"),
                          Helper::ParseEnum<MathOperator>(r.S("valueIncreaseOperator")), r.F("valueIncrease"),
                          r.I("panelIndex"));
            std::string key = u.id;
            AddUnique(table, key, std::move(u), r);
        });
}

std::optional<SheetTable<PerkData>> GoogleSheetsImporter::ParsePerkData(
    const GoogleSheetsJSONWrapper& sheet) {
    return RunParser<SheetTable<PerkData>>(
        sheet, "Perks", [](auto& table, const SheetRow& cells, const Row& r, size_t) {
            if (!Included(cells)) return;
            std::string id = r.S("id");
            PerkType type{};
            Helper::TryParseEnum<PerkType>(RemoveSpaces(id), type);
            float value = r.F("value");
            // The value is written into the text here, so the shipped description already shows it.
            std::string description = r.S("description");
            const std::string valueText = JsonWriter::ShortestText(value);
            for (size_t p = description.find("{x}"); p != std::string::npos;
                 p = description.find("{x}", p + valueText.size()))
                description.replace(p, 3, valueText);
            PerkData perk(id, type, description, r.I("price"), r.F("priceIncrease"), r.I("count"), value);
            AddUnique(table, id, std::move(perk), r);
        });
}

std::optional<SheetTable<DialogueData>> GoogleSheetsImporter::ParseDialogueData(
    const GoogleSheetsJSONWrapper& sheet) {
    return RunParser<SheetTable<DialogueData>>(
        sheet, "Dialogues", [](auto& table, const SheetRow&, const Row& r, size_t) {
            DialogueLineData line;
            line.voice = r.S("voice");
            line.english = r.S("en");
            line.chineseSimplified = r.S("zh-Hans");
            line.german = r.S("de");
            line.russian = r.S("ru");
            line.brazilianPortuguese = r.S("pt");
            line.japanese = r.S("ja");
            line.french = r.S("fr");
            line.korean = r.S("ko");
            line.spanish = r.S("es");
            line.polish = r.S("pl");
            line.turkish = r.S("tr");
            line.italian = r.Optional("it");  // optional: sheets from before Italian have no column
            std::string id = r.S("ID");
            DialogueData* dialogue = table.Find(id);
            if (!dialogue) dialogue = &table.Set(id, DialogueData(id, {}));
            dialogue->lines.push_back(std::move(line));
        });
}

std::optional<std::vector<ProgressionGoalData>> GoogleSheetsImporter::ParseProgressionGoalData(
    const GoogleSheetsJSONWrapper& sheet) {
    return RunParser<std::vector<ProgressionGoalData>>(
        sheet, "Money goals", [](auto& goals, const SheetRow&, const Row& r, size_t) {
            ProgressionRewardData reward(r.S("type"), r.S("ID"), r.Optional("dialogue"),
                                         r.Optional("condition"), r.Optional("instantClaim"));
            std::string money = r.S("moneyNeeded");
            if (money == "-") {
                // Joins the goal of the last amount above it (two goals may need the same amount).
                if (goals.empty()) throw ImportError(r.Label() + ": the first goal row cannot be \"-\"");
                goals.back().rewards.push_back(std::move(reward));
                return;
            }
            goals.emplace_back(r.D("moneyNeeded"), std::vector<ProgressionRewardData>{std::move(reward)});
        });
}

std::optional<SheetTable<ChallengeData>> GoogleSheetsImporter::ParseChallengeData(
    const GoogleSheetsJSONWrapper& sheet) {
    return RunParser<SheetTable<ChallengeData>>(
        sheet, "Challenges", [](auto& table, const SheetRow& cells, const Row& r, size_t) {
            if (!Included(cells)) return;
            ChallengeData c(r.S("id"), r.S("description"), r.S("goal"), r.S("reward"),
                            r.S("unlockCondition"));
            std::string key = c.id;
            AddUnique(table, key, std::move(c), r);
        });
}

std::optional<SheetTable<AchievementData>> GoogleSheetsImporter::ParseAchievementData(
    const GoogleSheetsJSONWrapper& sheet) {
    return RunParser<SheetTable<AchievementData>>(
        sheet, "Achievements", [](auto& table, const SheetRow& cells, const Row& r, size_t) {
            if (!Included(cells)) return;
            AchievementData a(r.S("id"), r.S("displayName"), r.S("description"), r.D("tokens"),
                              r.S("extraReward"), false, r.Y("smallPopup"));
            std::string key = a.id;
            AddUnique(table, key, std::move(a), r);
        });
}

std::optional<SheetTable<LoanData>> GoogleSheetsImporter::ParseLoanData(
    const GoogleSheetsJSONWrapper& sheet) {
    return RunParser<SheetTable<LoanData>>(
        sheet, "Loans", [](auto& table, const SheetRow& cells, const Row& r, size_t) {
            if (!Included(cells)) return;
            LoanData l(r.S("id"), r.S("description"), r.F("lowValue"), r.F("mediumValue"), r.F("highValue"));
            std::string key = l.id;
            AddUnique(table, key, std::move(l), r);
        });
}

std::optional<SheetTable<CosmeticData>> GoogleSheetsImporter::ParseCosmeticData(
    const GoogleSheetsJSONWrapper& sheet) {
    return RunParser<SheetTable<CosmeticData>>(
        sheet, "Cosmetics", [](auto& table, const SheetRow& cells, const Row& r, size_t) {
            if (!Included(cells)) return;
            CosmeticData c(r.S("id"), r.S("displayName"), r.D("price"), r.S("unlockCondition"),
                           r.S("unlockDescription"));
            std::string key = c.id;
            AddUnique(table, key, std::move(c), r);
        });
}

std::optional<SheetTable<MachineTierData>> GoogleSheetsImporter::ParseMachineTiersData(
    const GoogleSheetsJSONWrapper& sheet) {
    return RunParser<SheetTable<MachineTierData>>(
        sheet, "Machine tiers", [](auto& table, const SheetRow& cells, const Row& r, size_t index) {
            // The filter is optional here: a row without the column is taken. Keys count every data
            // row, so a skipped row leaves a gap.
            const std::string* include = cells.Find("include");
            if (include && *include != "yes") return;
            MachineTierData tier(r.D("price"), r.I("paymentCount"), r.I("souls"), r.F("bonusIncome"));
            AddUnique(table, std::to_string(index), tier, r);
        });
}

std::optional<std::vector<GoogleSheetsImporter::Document>> GoogleSheetsImporter::ConvertSheetTexts(
    const std::vector<std::string>& csvTexts) {
    if (csvTexts.size() != DESIGN_TABLES.size()) {
        eng::Log::Error("Sheet conversion needs " + std::to_string(DESIGN_TABLES.size()) + " sheets");
        return std::nullopt;
    }
    std::vector<std::optional<GoogleSheetsJSONWrapper>> sheets;
    for (size_t i = 0; i < DESIGN_TABLES.size(); ++i) sheets.push_back(ReadCsv(csvTexts[i], DESIGN_TABLES[i].sheet));
    return ConvertResponses(sheets);
}

std::optional<std::vector<GoogleSheetsImporter::Document>> GoogleSheetsImporter::ConvertResponses(
    const std::vector<std::optional<GoogleSheetsJSONWrapper>>& sheets) {
    if (sheets.size() != DESIGN_TABLES.size()) {
        eng::Log::Error("Sheet conversion needs " + std::to_string(DESIGN_TABLES.size()) + " sheets");
        return std::nullopt;
    }
    std::vector<Document> documents;
    bool ok = true;
    for (size_t i = 0; i < DESIGN_TABLES.size(); ++i) {
        const std::optional<GoogleSheetsJSONWrapper>& sheet = sheets[i];
        std::optional<std::string> text;
        if (sheet) {
            auto convert = [&](auto table) -> std::optional<std::string> {
                if (!table) return std::nullopt;
                return ToDocument(*table);
            };
            switch (static_cast<DesignTableIndex>(i)) {
                case DesignTableIndex::Tickets:
                    text = convert(ParseTicketData(*sheet));
                    break;
                case DesignTableIndex::Symbols:
                    text = convert(ParseSymbolData(*sheet));
                    break;
                case DesignTableIndex::Upgrades:
                    text = convert(ParseUpgradeData(*sheet));
                    break;
                case DesignTableIndex::Perks:
                    text = convert(ParsePerkData(*sheet));
                    break;
                case DesignTableIndex::Dialogues:
                    text = convert(ParseDialogueData(*sheet));
                    break;
                case DesignTableIndex::ProgressionGoals:
                    text = convert(ParseProgressionGoalData(*sheet));
                    break;
                case DesignTableIndex::Challenges:
                    text = convert(ParseChallengeData(*sheet));
                    break;
                case DesignTableIndex::Achievements:
                    text = convert(ParseAchievementData(*sheet));
                    break;
                case DesignTableIndex::Loans:
                    text = convert(ParseLoanData(*sheet));
                    break;
                case DesignTableIndex::Cosmetics:
                    text = convert(ParseCosmeticData(*sheet));
                    break;
                case DesignTableIndex::MachineTiers:
                    text = convert(ParseMachineTiersData(*sheet));
                    break;
            }
        }
        if (!text) {
            ok = false;
            continue;
        }
        documents.push_back({DESIGN_TABLES[i].document, std::move(*text)});
    }
    if (!ok) return std::nullopt;
    return documents;
}

std::string GoogleSheetsImporter::ToCsv(const GoogleSheetsJSONWrapper& sheet) {
    std::string out;
    for (const auto& row : sheet.values) {
        for (size_t k = 0; k < row.size(); ++k) {
            if (k) out += ',';
            const std::string& cell = row[k];
            // Quoted when a plain cell would read back otherwise (a separator, a quote, a line end, or
            // a leading quote).
            if (cell.find_first_of(",\"\r\n") == std::string::npos) {
                out += cell;
                continue;
            }
            out += '"';
            for (char c : cell) {
                if (c == '"') out += '"';
                out += c;
            }
            out += '"';
        }
        out += '\n';
    }
    return out;
}

std::optional<std::vector<GoogleSheetsImporter::Document>> GoogleSheetsImporter::ConvertSheets(
    const std::string& sheetsFolder) {
    std::vector<std::string> texts;
    bool ok = true;
    for (const auto& table : DESIGN_TABLES) {
        std::string path = eng::Files::Join(sheetsFolder, std::string(table.sheet) + ".csv");
        auto text = eng::Files::ReadText(path);
        if (!text) {
            eng::Log::Error("Sheet missing: " + path);
            ok = false;
            texts.emplace_back();
            continue;
        }
        texts.push_back(std::move(*text));
    }
    if (!ok) return std::nullopt;
    return ConvertSheetTexts(texts);
}
