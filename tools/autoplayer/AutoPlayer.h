#pragma once
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace eng {
class GameObject;
class TestWorld;
}  // namespace eng
class TableItem;
class Ticket;

// Plays the real game scene headless, through the pointer only: buys the dearest ticket it can pay
// for by clicking its shop row, nudges it on the table, clicks it open, scratches every window with
// strokes, clicks the cash-out button, and again. Catalogs that land on the table are opened, and
// coins, their sizes and scratch luck are bought on the upgrades tab once they cost little enough.
// Whole runs too: the Final Chance is bought with a margin (the policy's), the death call is clicked
// through, nodes are bought on the skill tree by priority and the next run is confirmed. Every wait is
// counted in frames of the world's fixed step, so a run is the same for the same seed.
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

    // How a whole run is played.
    struct Policy {
        std::string name = "default";
        // The Final Chance is bought once the money reaches this many times its price (0: never).
        double finalChanceMargin = 2;
        // An upgrade is bought once it costs at most this share of the money.
        double upgradeShare = 1.0 / 3;
        // The dearest ticket costing at most this share of the money is bought (the cheapest one
        // when none does): a player keeps something back for the next cards.
        double ticketShare = 0.25;
        // The oldest loan is paid off once the money reaches this many times its debt (0: never).
        double payOffMultiple = 4;
        // The table's prestige button is held once the run is this old (game seconds; 0: never).
        float prestigeButtonAfter = 0;
        // The named constants of the report: how long the player takes.
        static constexpr float CALL_ANSWER_DELAY = 0.5f;  // before a click on a ringing phone
        static constexpr float NODE_PRESS_DELAY = 0.3f;   // between two presses on the tree
        static constexpr float CONFIRM_DELAY = 0.7f;      // before a click on a popup that scales in
        static constexpr float WHEEL_DELAY = 0.1f;        // between two wheel steps over a list
        static constexpr float GADGET_DELAY = 0.25f;      // between two clicks on a table gadget
        static constexpr float GADGET_CHECK_EVERY = 5;    // how often the gadgets are looked at (s)
        static constexpr float EYE_PATIENCE = 6;          // longest wait for the super card's eye (s)
        static constexpr float FINAL_SCREEN_DELAY = 2.5f; // before a press on the final screen (its fade)
        static constexpr float CREDITS_PATIENCE = 600;    // longest the credits may roll with a key held (s)
        static constexpr int FINAL_SCREEN_TRIES = 5;       // presses on the final screen before giving up
        static Policy Named(const std::string& name, float farmMinutes);
    };
    struct ActStats {
        int act = 0;
        float gameTime = 0;
        double moneyAtFinalChance = -1;
        int runs = 0;
        int loans = 0;
        int bankruptcies = 0;
        int deathsFinalChance = 0;
        int deathsOther = 0;
        int restartsInFirstRun = 0;
        int currencyEarned = 0;
        int currencySpent = 0;
        // Real seconds this act took to play headless.
        float wallTime = 0;
        // Game seconds into the act (over all its runs) when its first Final Chance was bought.
        float timeToFinalChance = -1;
        int finalChancesBought = 0;
    };
    // How far past the act-5 Final Chance a run goes.
    enum class Goal { None, Credits, FinalScreen };
    // What the player does with a won super final chance: cash it out, or wait out the caller.
    enum class EndingChoice { CashOut, Wait };
    // What it presses on the final screen.
    enum class FinalChoice { Menu, Prestige };
    struct EndingStats {
        int superFinalChances = 0;
        int superWins = 0;
        int superLosses = 0;
        int soulsSpent = 0;
        int machineFeeds = 0;
        int horizonWindows = 0;
        // Game and real seconds from the start of the run when each was first reached (-1: never).
        float creditsGameTime = -1, creditsWallTime = -1;
        float finalScreenGameTime = -1, finalScreenWallTime = -1;
        float secondEndingGameTime = -1, secondEndingWallTime = -1;
        std::string finalPressed;  // "menu", "prestige" or empty
        bool finalPressWorked = false;
    };

    AutoPlayer(eng::TestWorld& world, float gameSeconds, bool verbose, eng::Vec2 screenSize);
    void SetPolicy(Policy policy) { policy_ = std::move(policy); }
    // Stops once a run of this act has begun (0: only the time limit).
    void SetUntilAct(int act) { untilAct_ = act; }
    // Stops once a Final Chance has been bought in this act (0: not).
    void SetUntilFinalChance(int act) { untilFinalChance_ = act; }
    // The highest act a Final Chance was bought in (0: none).
    int FinalChanceAct() const { return finalChanceAct_; }
    // Saves, reloads and compares the table every this many game seconds (0: never).
    void SetReloadEvery(float seconds) { reloadEvery_ = seconds; }
    void SetGoal(Goal goal) { goal_ = goal; }
    void SetEndingChoice(EndingChoice choice) { endingChoice_ = choice; }
    void SetFinalChoice(FinalChoice choice) { finalChoice_ = choice; }
    // The goal was reached: the credits rolled, or the final screen's press did what it says (with
    // the wait, the second ending stands in for both).
    bool GoalReached() const { return goalReached_; }
    const EndingStats& Ending() const { return ending_; }
    float WallSeconds() const;

    // Plays until the game time is used up. With `reloadHalfway`, saves and reloads the scene at half
    // time and records whether the table came back as it was.
    void Run(bool reloadHalfway);

    // Saves the running game (the document lands in the world's data folder).
    void SaveNow();

    bool Done() const { return frames_ >= maxFrames_; }
    int Frames() const { return frames_; }
    int TicketsBought() const { return bought_; }
    int TicketsCashed() const { return cashed_; }
    int UpgradesBought() const { return upgradesBought_; }
    int CustomItemsOpened() const { return customOpened_; }
    int CallsAnswered() const { return callsAnswered_; }
    int BotFed() const { return botFed_; }
    int Trashed() const { return trashed_; }
    int SpellsCast() const { return spellsCast_; }
    int TimerWinds() const { return timerWinds_; }
    int SubscriptionsChosen() const { return subscriptionsChosen_; }
    int WheelSteps() const { return scrolls_; }
    int LoansPaidOff() const { return loansPaidOff_; }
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

    const std::vector<ActStats>& Acts() const { return acts_; }
    const std::vector<std::string>& SoftLocks() const { return softLocks_; }
    const std::vector<std::string>& InvariantFailures() const { return invariantFailures_; }
    const std::vector<std::string>& ErrorLines() const { return errorLines_; }
    const std::vector<std::string>& ReloadMismatches() const { return reloadMismatches_; }
    int Reloads() const { return reloads_; }
    int ReachedAct() const { return reachedAct_; }
    int NodesBought() const { return nodesBought_; }
    const Policy& GetPolicy() const { return policy_; }

    static TableState Capture();
    static std::string Compare(const TableState& before, const TableState& after);

    // One try at an item on the table: dragged a little (a card the scratch bot finished only
    // pressed), clicked open. An item the click did not open is tried again a few seconds later.
    // The try steps frames, in which the item may go (fed to the machine, taken by the scratch bot,
    // cashed by the cat): from then on only a weak reference to it is used. True when the item
    // opened.
    bool TryTicketItem(TableItem* item);
    bool TryCustomItem(TableItem* item);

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
    // A try with `open`; an item it did not open waits `retryFrames` before the next.
    bool TryItem(TableItem* item, bool (AutoPlayer::*open)(TableItem*), int retryFrames);
    bool Drag(TableItem* item);
    // A world point on the item that no other item on the table covers (its centre when none is).
    eng::Vec2 UncoveredPointOn(TableItem* item) const;
    // Drags an item by the pointer to a world point and lets go there.
    bool DragTo(TableItem* item, eng::Vec2 target);
    // One wheel step (negative: down the list) over a screen point.
    void Wheel(eng::Vec2 screen, float steps);
    // Rolls the row's list with the wheel until the row shows whole in it; false when it cannot.
    bool ScrollIntoView(eng::GameObject* row);
    // The gadgets a player uses by hand: tickets to the scratch bot, duds to the trash can, the egg
    // timer wound up, the subscription bot given the best ticket. True when something was done.
    bool UseGadgets();
    bool FeedScratchBot();
    bool TrashDud();
    bool WindEggTimer();
    bool ChooseSubscription();
    // Casts the instant scratch on the open ticket when the spell is ready.
    bool CastSpell(Ticket* ticket);
    bool Skipped(const TableItem* item) const;
    bool OpenItem(TableItem* item);
    bool ScratchOpenTicket(Ticket* ticket);
    // One held zigzag stroke over a window (a card's or a horizon's); `pass` shifts and thickens it.
    void StrokeSlot(class SymbolSlot* slot, int pass);
    // The super final chance: waits for the eye, scratches the one window, answers the ending call and
    // cashes the card out (or waits), or cashes a lost one out for a soul.
    void PlaySuperFinalChance(Ticket* ticket);
    // The finale after the cash-out: the horizon windows, the credits with a key held, the final
    // screen's press. False when there is nothing of it to play now.
    bool PlayFinale();
    // Feeds the soul machine its tier's price when the policy's share of the money pays it.
    bool FeedMachine();
    // Whether a Final Chance may be bought now: in the last act not before the machine is owned.
    bool FinalChanceAllowed() const;
    // Whether the run is over past the Final Chance: the goal reached (GoalReached()), or the final
    // screen given up on.
    bool EndingGoalReached();
    bool CashOut(Ticket* ticket);
    void CloseTicket(Ticket* ticket);
    bool AllLanded() const;
    // Picks up a ringing phone with a click on it and clicks through the call's lines.
    bool AnswerPhone();
    void ReloadAndCompare();
    // One save, reload and comparison without buying first.
    void ReloadCheck();
    // Per game second: the invariants, the soft-lock detectors and the act statistics.
    void Observe();
    void Fault(std::vector<std::string>& into, const std::string& text);
    // Whether anything on the table can still bring money back: a Loan card, a card the scratch bot
    // finished or holds, a card the coin or the bot can scratch.
    bool CanEarnFromTable() const;
    ActStats& CurrentAct();
    // Clicks through the lines of a call already picked up.
    void ClickThroughCall();
    // Buys nodes by priority on the tree in prestige mode, then starts the next run.
    void PlayTree();
    bool HoldPrestigeButton();
    float GameTime() const;

    eng::Vec2 WorldToScreen(eng::Vec2 world) const;
    // A screen point on a world box (centre, size in world units) that no control covers; (-1, -1)
    // when the interface hides all of it.
    eng::Vec2 ClearPointOn(eng::Vec2 centre, eng::Vec2 size) const;
    // Closes a panel a stray press opened (the loans panel, the badge collection), with its own back
    // button.
    bool CloseStrayPanel();
    // Pays the oldest loan off on the loans panel (its hold button) when the policy says it can.
    bool PayOffLoan();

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
    int nextGadgetCheck_ = 0;
    int botFed_ = 0;
    int trashed_ = 0;
    int spellsCast_ = 0;
    int timerWinds_ = 0;
    int subscriptionsChosen_ = 0;
    int scrolls_ = 0;
    int loansPaidOff_ = 0;
    int nextPayOffCheck_ = 0;
    double startMoney_ = 0;
    bool reloaded_ = false;
    std::string reloadMismatch_;
    std::vector<Sample> samples_;
    std::vector<float> frameTimes_;
    // Ticket types this coin cannot scratch: not bought again, not opened again.
    std::set<std::string> tooHard_;
    // Upgrade rows the shop did not show or let roll into view, left alone until this frame.
    std::map<std::string, int> upgradeHiddenUntil_;
    // Items a click did not open; weak, so a new item at a freed address is not taken for one.
    std::vector<eng::Weak<TableItem>> skipped_;
    // Story items a click did not open (another card lay over them): tried again from this frame.
    std::vector<std::pair<eng::Weak<TableItem>, int>> retryLater_;

    Policy policy_;
    int untilAct_ = 0;
    int untilFinalChance_ = 0;
    Goal goal_ = Goal::None;
    EndingChoice endingChoice_ = EndingChoice::CashOut;
    FinalChoice finalChoice_ = FinalChoice::Menu;
    bool goalReached_ = false;
    EndingStats ending_;
    std::chrono::steady_clock::time_point wallStart_{};
    std::chrono::steady_clock::time_point lastObservedWall_{};
    bool secondEndingSeen_ = false;
    int finalScreenMisses_ = 0;
    int lastSouls_ = -1;
    int lastPrestigeCount_ = -1;
    bool finalScreenGaveUp_ = false;
    int finalChanceAct_ = 0;
    float reloadEvery_ = 0;
    int nextReloadFrame_ = 0;
    int reloads_ = 0;
    std::vector<std::string> reloadMismatches_;
    std::vector<ActStats> acts_;
    std::vector<std::string> softLocks_, invariantFailures_, errorLines_;
    std::shared_ptr<struct ErrorCounter> errors_;
    int reachedAct_ = 1;
    int nodesBought_ = 0;
    int lastObservedSecond_ = -1;
    int lastObservedFrame_ = 0;
    // What the detectors remember.
    int runStartFrame_ = 0;
    int dyingSince_ = -1;
    int pickupTriedAt_ = -1;
    int panelSince_ = -1;
    int brokeSince_ = -1;
    int unchangedSince_ = 0;
    std::string lastDigest_;
    int lastLoanCount_ = -1;
    int lastCurrency_ = -1;
    bool wasDying_ = false;
    bool bankruptcyCallSeen_ = false;
};
