#pragma once
#include "engine/core/SceneSingleton.h"

class Ticket;

// The end game. Until the ending is built nothing starts it.
class EndingManager : public eng::SceneSingleton<EndingManager> {
public:
    bool isEnding = false;
    // True while the ending runs; false without an ending manager in the scene.
    static bool IsEnding();
    // The Final Chance win chance in per mille.
    static float GetFinalChanceWinChance();
    // Whether a bought Final Chance becomes the winning ticket; never without the machine.
    static bool CheckSpawnFinalChanceWin() { return false; }
    // Every ticket type with a catalog of 0 or more, final chances aside, has had its jackpot (or
    // its super jackpot) this run. True when there is no such type; false without a save document.
    static bool GotAllJackpots(bool superJackpots);
    // The super final chance was won: the last call, then its cash-out starts the finale. Called by
    // the super jackpot sequence with the super ticket, which stays open.
    void StartEndingDialogue(Ticket* superTicket) { (void)superTicket; }
};
