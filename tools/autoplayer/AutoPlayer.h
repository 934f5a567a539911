#pragma once
#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace eng {
class TestWorld;
}
class TableItem;
class Ticket;

// Plays the real game scene headless, through the pointer only: buys the dearest ticket it can pay
// for by clicking its shop row, nudges it on the table, clicks it open, scratches every window with
// strokes, clicks the cash-out button, and again. Catalogs that land on the table are opened, and
// coins, their sizes and scratch luck are bought on the upgrades tab once they cost little enough. Every wait is counted in frames of the world's fixed
// step, so a run is the same for the same seed.
class AutoPlayer {
public:
    struct Sample {
        float time;
        double money;
    };
    // What lies on the table and the ticket levels: what must survive a save and reload.
    struct TableState {
        double money = 0;
        std::vector<std::string> itemIds;  // sorted
        // Items a load puts back where they lay (the others fly in from above again), sorted.
        std::vector<std::pair<std::string, eng::Vec2>> placedItems;
        std::vector<std::pair<std::string, int>> levels;  // sorted
    };

    AutoPlayer(eng::TestWorld& world, float gameSeconds, bool verbose, eng::Vec2 screenSize);

    // Plays until the game time is used up. With `reloadHalfway`, saves and reloads the scene at half
    // time and records whether the table came back as it was.
    void Run(bool reloadHalfway);

    bool Done() const { return frames_ >= maxFrames_; }
    int Frames() const { return frames_; }
    int TicketsBought() const { return bought_; }
    int TicketsCashed() const { return cashed_; }
    int UpgradesBought() const { return upgradesBought_; }
    int CustomItemsOpened() const { return customOpened_; }
    int CallsAnswered() const { return callsAnswered_; }
    // Unlocked ticket rows of the shop at the end, in shop order.
    std::vector<std::string> UnlockedTickets() const;
    double StartMoney() const { return startMoney_; }
    double Money() const;
    const std::vector<Sample>& MoneyOverTime() const { return samples_; }
    // Real seconds per frame, one entry per frame.
    const std::vector<float>& FrameTimes() const { return frameTimes_; }
    bool Reloaded() const { return reloaded_; }
    // Empty when the reload kept everything; otherwise what differed.
    const std::string& ReloadMismatch() const { return reloadMismatch_; }

    static TableState Capture();
    static std::string Compare(const TableState& before, const TableState& after);

private:
    void Frame();
    void Wait(int frames);
    template <class Pred>
    bool WaitFor(Pred pred, int budgetFrames);
    void Click(eng::Vec2 screen);
    void Log(const std::string& text) const;

    bool BuyTicket();
    bool BuyUpgrade();
    bool SelectTab(const char* name);
    TableItem* PickTicketItem() const;
    TableItem* PickCustomItem() const;
    bool OpenCustomItem(TableItem* item);
    bool Drag(TableItem* item);
    bool Skipped(const TableItem* item) const;
    bool OpenItem(TableItem* item);
    bool ScratchOpenTicket(Ticket* ticket);
    bool CashOut(Ticket* ticket);
    void CloseTicket(Ticket* ticket);
    bool AllLanded() const;
    // Picks up a ringing phone with a click on it and clicks through the call's lines.
    bool AnswerPhone();
    void ReloadAndCompare();

    eng::Vec2 WorldToScreen(eng::Vec2 world) const;

    eng::TestWorld& world_;
    bool verbose_;
    eng::Vec2 screenSize_;
    int maxFrames_;
    int frames_ = 0;
    int bought_ = 0;
    int cashed_ = 0;
    int upgradesBought_ = 0;
    int customOpened_ = 0;
    int callsAnswered_ = 0;
    int nextUpgradeCheck_ = 0;
    double startMoney_ = 0;
    bool reloaded_ = false;
    std::string reloadMismatch_;
    std::vector<Sample> samples_;
    std::vector<float> frameTimes_;
    // Ticket types this coin cannot scratch: not bought again, not opened again.
    std::set<std::string> tooHard_;
    // Items a click did not open; weak, so a new item at a freed address is not taken for one.
    std::vector<eng::Weak<TableItem>> skipped_;
};
