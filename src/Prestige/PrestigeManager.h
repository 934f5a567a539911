#pragma once
#include <functional>

#include "engine/core/SceneSingleton.h"

struct TicketData;

// Death and prestige. Until they are built nobody is dying, and a resumed death does nothing.
class PrestigeManager : public eng::SceneSingleton<PrestigeManager> {
public:
    // A death is under way (nothing sets it until deaths are built).
    bool isDying = false;
    static bool IsDying();
    // Ends the run. `loadingIn`: resuming a death that was stored before the game was closed.
    void Death(bool deathByFinalChance, bool giveJP, bool loadingIn, std::function<void()> callback,
               bool disableDeathSound);
    // The death of a total bankruptcy. Counted so the table can be tested before deaths exist.
    int bankruptcyDeaths = 0;
    void BankruptcyDeath();
    // Prestige currency a jackpot of this ticket kind pays (none until prestige is built).
    // Refreshes the prestige button's label (the button comes with prestige).
    void UpdatePrestigeButtonLabel() {}
    static double GetPrestigeCurrencyAmountForTicket(const TicketData& data, bool superJackpot);
};
