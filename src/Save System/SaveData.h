#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "General/OrderedMap.h"
#include "Save System/PrestigeLayerOneData.h"

class StaticData;

// The player's whole progress: the meta layer (this class) and the run layer `layerOne`. Subsystems read
// and change the fields directly and ask the save manager to save.
class SaveData {
public:
    static constexpr const char* CURRENT_SAVE_VERSION = "0.1";
    static constexpr int STARTING_MONEY = 1;

    std::string saveVersion = CURRENT_SAVE_VERSION;
    std::string gameVersion;
    int64_t timestamp = 0;   // Unix time in milliseconds (UTC) of the last load or save
    int64_t playedTime = 0;  // milliseconds
    PrestigeLayerOneData layerOne;
    int prestigeCount = 0;
    int prestigeCurrency = 0;
    int currentAct = 1;
    int deathByFinalChanceCount = 0;
    bool fadeInFromWhite = false;
    std::vector<std::string> diamondsGottenFromTicket;  // kept empty; stored files carry it
    std::vector<std::string> dialoguesPlayed;
    OrderedMap<std::string, int> boughtPrestigeUpgrades;
    int totalPrestigeCurrencySpent = 0;
    std::optional<std::string> activeChallenge;
    std::vector<std::string> completedChallenges;
    std::vector<std::string> achievementsGotten;
    std::vector<std::string> achievementsClaimed;
    std::vector<std::string> unlockedCosmetics;
    std::vector<std::string> boughtCosmetics;
    std::vector<std::string> equippedCosmetics;
    std::vector<std::string> completedOnboardingSteps;
    bool isPrestiging = false;
    bool deathByFinalChance = false;
    int deathCount = 0;
    int loanCount = 0;
    double tokens = 0;

    // A new document: now as its timestamp, this build's version, a run layer with a record for every
    // ticket and upgrade id of the registry (the current one when none is given).
    SaveData();
    explicit SaveData(const StaticData* registry);

    // The document in use. Reading it while none is set logs "Save file is null!" and gives null.
    static SaveData* Current();
    static std::shared_ptr<SaveData> CurrentShared();
    static void SetCurrent(std::shared_ptr<SaveData> document);
    static bool HasSaveFileLoaded();
    // The document in use, or null (without a log line) while none is loaded.
    static SaveData* CurrentOrNull();

    // Reads a stored document onto a new one made against `registry` (see the constructor). Text that is
    // not a JSON object of this shape gives null and, when asked, the reason.
    static std::shared_ptr<SaveData> FromJson(const std::string& text, const StaticData* registry,
                                              std::string* error = nullptr);
    std::string ToJson() const;

    double GetMoney() const;
    double SetMoney(double value);
    double AddMoney(double amount);
    double GetTotalMoneyEarnedThisProgressionGoal() const;
    double SetTotalMoneyEarnedThisProgressionGoal(double value);
    double AddTotalMoneyEarnedThisProgressionGoal(double amount);

    double GetTokens() const;
    double SetTokens(double value);
    double AddTokens(double amount);
    bool TrySubtractTokens(double amount);

    bool TrySubtractPrestigeCurrency(int amount);
    int GetPrestigeUpgradeBuyCount(const std::string& id) const;

    // Null, with a logged error, when the run layer has no record of that id.
    TicketProgressionData* GetTicketProgressionData(const std::string& id);
    UpgradeSaveData* GetUpgradeSaveData(const std::string& id);

    // Two copies of one document: the same timestamp (the cloud conflict rule). Not value equality.
    bool HasSameTimestamp(const SaveData& other) const { return timestamp == other.timestamp; }

    // The repair after every load, against the registry's tables (the current one when none is given).
    void CheckForChanges(const StaticData* registry = nullptr);

    template <class Io>
    void Fields(Io& io) {
        io("saveVersion", saveVersion);
        io("gameVersion", gameVersion);
        io("timestamp", timestamp);
        io("playedTime", playedTime);
        io("layerOne", layerOne);
        io("prestigeCount", prestigeCount);
        io("prestigeCurrency", prestigeCurrency);
        io("currentAct", currentAct);
        io("deathByFinalChanceCount", deathByFinalChanceCount);
        io("fadeInFromWhite", fadeInFromWhite);
        io("diamondsGottenFromTicket", diamondsGottenFromTicket);
        io("dialoguesPlayed", dialoguesPlayed);
        io("boughtPrestigeUpgrades", boughtPrestigeUpgrades);
        io("totalPrestigeCurrencySpent", totalPrestigeCurrencySpent);
        io("activeChallenge", activeChallenge);
        io("completedChallenges", completedChallenges);
        io("achievementsGotten", achievementsGotten);
        io("achievementsClaimed", achievementsClaimed);
        io("unlockedCosmetics", unlockedCosmetics);
        io("boughtCosmetics", boughtCosmetics);
        io("equippedCosmetics", equippedCosmetics);
        io("completedOnboardingSteps", completedOnboardingSteps);
        io("isPrestiging", isPrestiging);
        io("deathByFinalChance", deathByFinalChance);
        io("deathCount", deathCount);
        io("loanCount", loanCount);
        io("tokens", tokens);
    }

private:
    static std::shared_ptr<SaveData>& CurrentSlot();
};
