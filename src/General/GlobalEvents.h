#pragma once
#include <functional>
#include <string>

#include "engine/core/Event.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneSingleton.h"

class Ticket;
class SymbolSlot;
class TableItem;
class PrestigeUpgradePanel;
struct ChallengeData;

// The game-wide event hub. It lives in the persistent scene, so its events keep their handlers and
// its delayed calls keep running across reloads of the game scene. Game-scene subscribers hold their
// subscriptions in their own `subscriptions` bag, which releases them when they are destroyed.
class GlobalEvents : public eng::SceneSingleton<GlobalEvents> {
public:
    eng::Event<Ticket*> OnJackpot;
    eng::Event<Ticket*, double, bool> OnTicketCashedOut;  // ticket, amount, isUserAction
    eng::Event<SymbolSlot*, Ticket*> OnSymbolSlotRevealed;
    eng::Event<Ticket*> OnTicketTrashed;
    eng::Event<TableItem*> OnTableItemTrashed;
    eng::Event<> OnDeathByFinalChance;
    eng::Event<const ChallengeData*> OnChallengeCompleted;
    eng::Event<SymbolSlot*> OnScratchedSlot;
    eng::Event<const std::string&> OnTicketUnlocked;
    eng::Event<int> OnCatalogUnlocked;
    eng::Event<> OnGameSceneLoaded;
    eng::Event<TableItem*> OnTableItemSpawned;
    eng::Event<bool> OnFinalChanceScratched;  // died
    eng::Event<PrestigeUpgradePanel*> OnPrestigeUpgradeBought;

    // Runs `action` after `duration` seconds of scaled game time (never in the same frame). With an
    // owner, the call is skipped when the owner is gone by then; actions meant to outlive a reload
    // pass none and reach what they need through Current() when they run.
    void CallAfterTime(float duration, std::function<void()> action, eng::Weak<eng::Object> owner = {});
    // Runs `action` on the next frame, with the same owner rule.
    void CallNextFrame(std::function<void()> action, eng::Weak<eng::Object> owner = {});

    // The routines behind the two calls, for callers that start them on the hub themselves.
    static eng::Routine DoCallAfterTime(float duration, std::function<void()> action, eng::Weak<eng::Object> owner,
                                        bool hasOwner);
    static eng::Routine DoCallNextFrame(std::function<void()> action, eng::Weak<eng::Object> owner, bool hasOwner);
};
