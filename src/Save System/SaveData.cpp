/*
 * Keeps the program's current save document, converts documents to and from JSON text, and gives
 * access to balances and records with rounding and lookups in one place. The static getters and
 * SetCurrent share the one pointer held by CurrentSlot, which is empty until a document is set.
 * FromJson only produces a document: it neither makes it current nor repairs it, so SetCurrent and
 * CheckForChanges are separate steps for the caller.
 */
#include "Save System/SaveData.h"

#include <chrono>

#include "General/JsonCodec.h"
#include "General/StaticData.h"
#include "General/Helper.h"
#include "Save System/SaveAcceptance.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/platform/Platform.h"

namespace {
int64_t NowMilliseconds() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(eng::Clock::Now().time_since_epoch()).count();
}
}  // namespace

SaveData::SaveData() : SaveData(StaticData::Current()) {}

// A null registry is accepted and leaves the ticket and upgrade maps empty; CheckForChanges can
// add the records once design data is available.
SaveData::SaveData(const StaticData* registry)
    : gameVersion(Helper::GetVersion()),
      timestamp(NowMilliseconds()),
      layerOne(PrestigeLayerOneData::Fresh(registry)) {}

std::shared_ptr<SaveData>& SaveData::CurrentSlot() {
    // A local static is built on first use, so the slot is ready however early another static
    // object asks for it. Returning a reference lets SetCurrent assign through it.
    static std::shared_ptr<SaveData> current;
    return current;
}

// The raw pointer does not keep the document alive. SetCurrent may release the last owner, so code
// that holds on to a document across a change needs CurrentShared instead.
SaveData* SaveData::Current() {
    if (!CurrentSlot()) {
        eng::Log::Error("Save file is null!");
        return nullptr;
    }
    return CurrentSlot().get();
}

std::shared_ptr<SaveData> SaveData::CurrentShared() {
    return CurrentSlot();
}
void SaveData::SetCurrent(std::shared_ptr<SaveData> document) {
    CurrentSlot() = std::move(document);
}
bool SaveData::HasSaveFileLoaded() {
    return static_cast<bool>(CurrentSlot());
}

// Unlike Current, this logs nothing when no document is set, for callers to whom that is a normal
// state.
SaveData* SaveData::CurrentOrNull() {
    return CurrentSlot().get();
}

std::shared_ptr<SaveData> SaveData::FromJson(const std::string& text, const StaticData* registry,
                                             std::string* error) {
    auto fail = [&](const std::string& why) -> std::shared_ptr<SaveData> {
        if (error) *error = why;
        return nullptr;
    };
    // The parser and the reader recurse: a text nested thousands deep would take the stack down
    // before the file could be moved aside.
    if (SaveAcceptance::NestingDepth(text) > SaveAcceptance::MAX_NESTING_DEPTH)
        return fail("the save text is nested deeper than " +
                    std::to_string(SaveAcceptance::MAX_NESTING_DEPTH) + " levels");
    Json json;
    try {
        json = Json::parse(text);
    } catch (const std::exception& e) {
        return fail("the save text is not valid JSON (" + SaveAcceptance::SafeParseMessage(e) + ")");
    }
    if (!json.is_object())
        return fail(std::string("the save text is ") + json.type_name() + ", not an object");
    auto document = std::make_shared<SaveData>(registry);
    // A save is outside input (a pasted text, a downloaded copy): its keys stay out of the messages.
    struct QuietInput {
        // Member initialisers run before the constructor body, so this holds the flag as it was
        // found. The destructor puts it back on every way out of the function, the early return
        // from the catch block included.
        bool before = JsonDetail::EchoInput();
        QuietInput() { JsonDetail::EchoInput() = false; }
        ~QuietInput() { JsonDetail::EchoInput() = before; }
    } quiet;
    try {
        ReadJson(json, *document);
    } catch (const JsonReadError& e) {
        // The partly filled document is dropped here, so the caller gets either a completely read
        // one or null.
        return fail(e.what());
    }
    return document;
}

std::string SaveData::ToJson() const {
    JsonWriter w;
    WriteJson(w, *this);
    return w.Text();
}

double SaveData::GetMoney() const {
    // Rounded on reading as well as on writing, because a value read from a file goes straight
    // into the field without passing through SetMoney.
    return Helper::Round(layerOne.money);
}
double SaveData::SetMoney(double value) {
    // Returns the rounded value that was stored, which may differ from the one passed in.
    return layerOne.money = Helper::Round(value);
}
double SaveData::AddMoney(double amount) {
    return layerOne.money = Helper::Round(layerOne.money + amount);
}

double SaveData::GetTotalMoneyEarnedThisProgressionGoal() const {
    return Helper::Round(layerOne.totalMoneyEarnedThisProgressionGoal);
}
double SaveData::SetTotalMoneyEarnedThisProgressionGoal(double value) {
    return layerOne.totalMoneyEarnedThisProgressionGoal = Helper::Round(value);
}
double SaveData::AddTotalMoneyEarnedThisProgressionGoal(double amount) {
    return layerOne.totalMoneyEarnedThisProgressionGoal =
               Helper::Round(layerOne.totalMoneyEarnedThisProgressionGoal + amount);
}

double SaveData::GetTokens() const {
    return Helper::Round(tokens);
}
double SaveData::SetTokens(double value) {
    return tokens = Helper::Round(value);
}
double SaveData::AddTokens(double amount) {
    return tokens = Helper::Round(tokens + amount);
}

// Compares against the rounded balance, the same figure GetTokens reports. Spending exactly what
// is held succeeds; a larger amount returns false and leaves the tokens unchanged.
bool SaveData::TrySubtractTokens(double amount) {
    double held = GetTokens();
    if (amount > held) return false;
    tokens = Helper::Round(held - amount);
    return true;
}

bool SaveData::TrySubtractPrestigeCurrency(int amount) {
    if (prestigeCurrency < amount) return false;
    prestigeCurrency -= amount;
    // Spending moves the amount into the running total: with 10 held and 4 already spent, paying 3
    // leaves 7 held and 7 spent.
    totalPrestigeCurrencySpent += amount;
    return true;
}

int SaveData::GetPrestigeUpgradeBuyCount(const std::string& id) const {
    const int* count = boughtPrestigeUpgrades.Find(id);
    // An upgrade that was never bought has no entry, which reads as zero and is not an error.
    return count ? *count : 0;
}

TicketProgressionData* SaveData::GetTicketProgressionData(const std::string& id) {
    // The ids are expected to be present after CheckForChanges has run with a registry that has
    // them. An unknown id is logged and gives null, so callers must test the result.
    if (auto* record = layerOne.ticketProgressionDict.Find(id)) return record;
    eng::Log::Error("Could not find ticket progression data with id: " + id);
    return nullptr;
}

UpgradeSaveData* SaveData::GetUpgradeSaveData(const std::string& id) {
    if (auto* record = layerOne.upgradeDataDict.Find(id)) return record;
    eng::Log::Error("Could not find upgrade save data with id: " + id);
    return nullptr;
}

void SaveData::CheckForChanges(const StaticData* registry) {
    if (!registry) registry = StaticData::Current();
    if (!registry) eng::Log::Error("Save repair without design data: ticket and upgrade records not checked");
    // Still called when no registry was found; it then does nothing, and the repairs below run
    // regardless.
    layerOne.AddMissingRecords(registry);
    // Each old id becomes a full record, added after those already there. Clearing the old list
    // afterwards keeps a second repair from adding the same items again.
    for (const auto& id : layerOne.tableItems) layerOne.tableItemSaves.emplace_back(id);
    layerOne.tableItems.clear();
    // A document with prestiges but no deaths is given one death: 3 prestiges and 0 deaths become
    // 3 and 1. A count above zero is left alone.
    if (prestigeCount > 0 && deathCount == 0) deathCount = 1;
}
