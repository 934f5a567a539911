#pragma once
#include <string>
#include <utility>
#include <vector>

#include "Tickets/Scripts/SymbolChance.h"
#include "Tickets/Scripts/SymbolData.h"
#include "Tickets/Scripts/TicketData.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"

class SymbolSlot;

// The opened scratch card: its slots, the draw of its symbols, and what it pays.
class Ticket : public eng::Component {
public:
    static constexpr const char* FINAL_CHANCE_WIN_ID = "Final Chance_Win";
    static constexpr const char* SUPER_FINAL_CHANCE_WIN_ID = "Super_Final Chance_Win";
    static constexpr const char* SUPER_PREFIX = "Super_";

    // Parent of the slots; the ticket's own object when not set.
    eng::Weak<eng::GameObject> symbolsParent;
    std::vector<eng::Weak<SymbolSlot>> symbolSlots;
    float lastTicketMult = 0;
    // The card's outline for pointer tests, in world units (empty: anywhere counts).
    eng::Rect boundsRect{};

    // Visual state the card's drawing and UI read.
    std::string labelText;
    bool scratchStrengthTooLowLabelVisible = false;
    bool multLabelEnabled = false;
    std::string multLabelText;
    int multLabelPunchCount = 0;
    bool cashOutButtonVisible = false;

    bool AutoScratched = false;
    bool AllScratched = false;
    bool IsJackpot = false;

    using SymbolCounts = std::vector<std::pair<const SymbolData*, int>>;

    void Awake() override { SetUp(); }

    // Collects the slots under the symbol parent (active ones, in hierarchy order) and listens to them.
    void SetUp();
    // Set-up for a ticket type: label, then a fresh draw.
    void UpdateData(const TicketData* _data);
    const TicketData* Data() const { return data; }

    static bool IsFinalChanceTicket(const std::string& id);
    static bool IsSuperJackpotTicket(const std::string& id);
    bool IsFinalChance() const { return data && IsFinalChanceTicket(data->id); }
    bool IsSuperJackpot() const { return data && IsSuperJackpotTicket(data->id); }

    void Generate();
    // The weighted draw into every slot; consumes the list (capped symbols leave it).
    void GenerateSymbols(std::vector<SymbolChance> symbolChanceDict);
    // Puts symbols[i] into slot i. Skipped when every slot already holds its symbol; a slot whose
    // symbol changes becomes a fresh covered window.
    void GenerateCustom(const std::vector<const SymbolData*>& symbols);
    int GetLuckIndex() const;

    SymbolCounts GetSymbolCountDict(bool _includeNonRevealed) const;
    double GetValue(bool* hasJackpot, bool _includeNonRevealed, bool _updateMultLabel);
    bool HasJackpot(bool _includeNonRevealed) const;
    bool HasSuperJackpot() const;
    float GetMult(bool updateMultLabel);
    void UpdateMultLabel(float ticketMult, float machineMult);
    // The multiplier label's text alone.
    static std::string MultLabelText(float ticketMult, float machineMult);

    // Reveals every slot in order; the cash-out button shows unless this is a Final Chance card.
    void Scratch();
    void ShowCashOutButton(bool show) { cashOutButtonVisible = show; }

    // The slots in order (a new list; destroyed ones left out).
    std::vector<SymbolSlot*> Symbols() const;

private:
    void OnSlotScratched(SymbolSlot* slot);
    void OnScratchPercentageChanged(SymbolSlot* slot);

    const TicketData* data = nullptr;
    eng::SubscriptionBag slotSubscriptions;
};
