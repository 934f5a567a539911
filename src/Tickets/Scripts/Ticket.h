#pragma once
#include <string>
#include <utility>
#include <vector>

#include "Tickets/Scripts/SymbolChance.h"
#include "Tickets/Scripts/SymbolData.h"
#include "Tickets/Scripts/TicketData.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"

class SymbolSlot;
class TicketInfoPanel;
namespace eng {
class Canvas;
class SortingGroup;
class SpriteRenderer;
class RectTransform;
}  // namespace eng

// The opened scratch card: its slots, the draw of its symbols, and what it pays.
class SuperFinalChance;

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
    std::string cashOutButtonText;
    // The card art by registry name; empty: the type's SharedID. "Day Job Broken" after a bad plate.
    std::string bgSpriteName;
    // The Final Chance win-chance panel (Final Chance templates only have one).
    bool hasFinalChanceWinChancePanel = false;
    bool finalChanceWinChancePanelVisible = false;
    std::string finalChanceWinChanceText;
    // Entry of the win-chance text, with "{x}" for the chance in percent.
    std::string finalChanceWinChanceString = "final_chance_win_chance";

    // Drawn parts, for the layout (set by the template; any may be missing).
    eng::Weak<eng::SpriteRenderer> bg;
    // Objects with rect transforms (the transform is looked up when needed: it can be swapped).
    eng::Weak<eng::GameObject> infoPanelObject;
    eng::Weak<eng::GameObject> cashOutButtonObject;
    eng::Weak<TicketInfoPanel> infoPanel;
    eng::Weak<eng::SortingGroup> sortingGroup;
    // The card's UI layer (cash-out button), drawn one order above the card.
    eng::Weak<eng::Canvas> canvas;
    // The eye and outcome labels of the super final chance card (that template only).
    eng::Weak<SuperFinalChance> superFinalChance;

    // Colours and delays of the highlight routine (the player controller's tuning).
    eng::Color symbolMatchColor{0.95f, 0.72f, 0.25f, 1};
    eng::Color symbolJackpotMatchColor{0.9f, 0, 0, 1};
    eng::Color symbolBadMatchColor{0.9f, 0, 0, 1};
    float symbolHighlightDelay = 0.07f;
    float badSymbolHighlightDelay = 0.14f;

    // The card's position after set-up; the camera fit scales around it.
    eng::Vec3 initialPosition{};
    eng::Rect initialBounds{};

    bool AutoScratched = false;
    bool AllScratched = false;
    bool IsJackpot = false;
    bool IsFirstTicketOpenedThisPrestige = false;
    bool TriggeredSuperJackpot = false;

    // The cash-out button was pressed (the player controller cashes the card out as a user action).
    eng::Event<Ticket*> OnCashOutRequested;
    // Raised by the player controller at the end of a cash-out.
    eng::Event<> OnCashedOut;
    // Bookkeeping the audio side and tests read: rewards, losses and plate breaks played.
    int rewardSoundsPlayed = 0;
    int loseSoundsPlayed = 0;
    // Set by a first jackpot of the type this run: the player controller shows the jackpot popup.
    bool jackpotPopupWanted = false;

    using SymbolCounts = std::vector<std::pair<const SymbolData*, int>>;

    void Awake() override { SetUp(); }
    void Update() override;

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
    // The level factor of the payout (a super card levels with its base ticket).
    float LevelMult() const;
    void UpdateMultLabel(float ticketMult, float machineMult);
    // The multiplier label's text alone.
    static std::string MultLabelText(float ticketMult, float machineMult);

    // Reveals every slot in order; the cash-out button shows unless this is a Final Chance card.
    void Scratch();
    void ShowCashOutButton(bool show) { cashOutButtonVisible = show; }
    // The button with another text (the soul machine's "-<space=3>1").
    void ShowCustomCashOutButton(const std::string& text);
    bool CanCashOut() const { return cashOutButtonVisible; }
    // The button's press.
    void RequestCashOut();
    // Draw order of the whole card; its UI one above.
    void SetSortingOrder(int order);
    // Developer tool: hides or shows the multiplier label.
    void HideTicketMultLabel(bool hideTicketMultLabel);
    // Developer simulation: pays the card's full value into the wallet, charges its price by force,
    // draws it again and answers the value.
    double Simulate();
    // The jackpot bookkeeping, once per ticket object.
    void OnJackpot(bool showPopup);

    // World bounds of card, info panel and cash-out button; measured once.
    eng::Rect GetWorldBounds();
    // Scales the card to fill the zoomed camera's view (`aspect`: view width over height).
    // `leftShare`: the share of the view's width along its left edge that something else covers
    // (the shop beside a wide window's table); the first card's info panel keeps right of it.
    void ScaleToFitCamera(float orthographicSize, float aspect, float leftShare = 0);
    // The view aspect of the main camera (16:9 without one).
    void ScaleToFitCamera(float orthographicSize);
    // The pointer-test outline follows the card art where it is now.
    void UpdateBoundsRect();
    // The template a ticket id is drawn with.
    static std::string TemplateNameFor(const std::string& id);

    // The slots in order (a new list; destroyed ones left out).
    std::vector<SymbolSlot*> Symbols() const;

    // The highlight routine over `slots` (game time).
    static eng::Routine HighlightSlots(eng::Weak<Ticket> self, std::vector<eng::Weak<SymbolSlot>> slots);

private:
    void OnSlotScratched(SymbolSlot* slot);
    void OnScratchPercentageChanged(SymbolSlot* slot);

    const TicketData* data = nullptr;
    eng::SubscriptionBag slotSubscriptions;
    float shownWinChance = -1;
    bool multLabelHidden = false;
};
