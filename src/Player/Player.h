#pragma once
#include <map>
#include <string>
#include <vector>

#include "Player/PlayerState.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/SceneSingleton.h"
#include "engine/platform/Localization.h"

namespace eng {
class GameObject;
class Label;
}  // namespace eng
class ItemUnlockPopup;
class TableItem;
class Ticket;
class PlayerScratching;
class PlayerWallet;

// The table controller and the game's main loop: turns the pointer into a table position each frame
// and runs hovering, holding (dragging) and scratching; owns the items on the table and the pool of
// ticket objects, opens and closes tickets, pays them out and runs the bankruptcy ladder after every
// loss of an item.
class Player : public eng::SceneSingleton<Player> {
public:
    // Where a held or restored item's centre may lie.
    static constexpr float TABLE_MIN_X = -2.1f;
    static constexpr float TABLE_MAX_X = 3.2f;
    static constexpr float TABLE_MIN_Y = -1.8f;
    static constexpr float TABLE_MAX_Y = 1.8f;
    // Open tickets draw above every table item, however many orders the table has handed out.
    static constexpr int OPEN_TICKET_SORTING_ORDER = 1000000;

    // How far the pointer may move between press and release for a click that opens an item, in
    // world units at the zoom of the press. Measured on the screen: the camera may still be easing
    // after a cash-out, which moves the world under a perfectly still pointer.
    float clickToOpenMoveThreshold = 0.02f;
    float doubleClickThreshold = 0.2f;
    float symbolHighlightDelay = 0.07f;
    float badSymbolHighlightDelay = 0.14f;
    eng::Color symbolMatchColor{0.95f, 0.72f, 0.25f, 1};
    eng::Color symbolBadMatchColor{0.9f, 0, 0, 1};
    eng::Color symbolJackpotMatchColor{0.9f, 0, 0, 1};
    float tableItemWiggleAngle = 5;
    float tableItemWiggleDuration = 0.08f;
    float tableItemShadowDist = -0.08f;
    // The popup that custom table items and money goals show.
    eng::Weak<ItemUnlockPopup> itemUnlockPopup;
    eng::Weak<ItemUnlockPopup> jackpotPopup;
    eng::Weak<eng::Label> jackpotPopupJPCountLabel;
    eng::LocalizedString jackpotString{"UI", "reward_jackpot"};
    eng::Weak<ItemUnlockPopup> totalBankruptcyPopup;
    eng::LocalizedString totalBankruptcyString{"UI", "reward_bankrupt"};
    eng::Weak<PlayerScratching> scratching;
    eng::Weak<PlayerWallet> wallet;
    eng::Weak<eng::GameObject> tableItemsParent;
    eng::Weak<eng::GameObject> overlayTableItemsParent;
    eng::Weak<eng::Label> tableFullLabel;
    float tableFullLabelBounceScale = 0.2f;
    float tableFullLabelBounceDuration = 0.4f;
    float tableFullLabelFadeDelay = 0.5f;
    float tableFullLabelFadeDuration = 0.7f;
    eng::Weak<TableItem> currentHoveredTableItem;
    eng::Vec2 holdStartPos{};
    // The press that started the hold, in screen pixels, and the click threshold in pixels then.
    eng::Vec2 holdStartScreenPos{};
    float holdClickPixels = 0;
    eng::Vec2 holdItemOffset{};
    eng::Vec2 mousePressStartPos{};
    std::map<std::string, eng::Weak<Ticket>> ticketInstanceDict;
    bool ticketOpenedThisFrame = false;
    eng::Weak<TableItem> CurrentActiveTableItem;
    PlayerState State = PlayerState::HoveringItems;
    eng::Event<Ticket*> OnTicketOpened;
    eng::Event<Ticket*> OnTicketClosed;
    // The pointer in world units, updated at the start of the player's frame step.
    eng::Vec2 mouseWorldPos{};
    bool TicketOpenedThisPress = false;
    eng::Event<PlayerState> OnStateChanged;

    // Set by full-screen panels that have no class of their own to ask yet.
    bool panelOverlayActive = false;
    // A rescue call (loan offer) is queued and its callback has not run yet.
    bool rescuePending = false;
    // The total bankruptcy call has ended: the run is over, no second one is asked for.
    bool totalBankruptcyCallEnded = false;

    static eng::Vec2 MouseWorldPos();
    static bool PanelOverlayActive();
    // Pointer pressed, or the Hover input mode.
    static bool IsScratchInputActive();
    static eng::Vec2 ClampToTable(eng::Vec2 p);

    PlayerScratching* Scratching() const;
    PlayerWallet* Wallet() const;
    std::vector<eng::Weak<TableItem>>& TableItems() { return tableItems; }
    // Live items on the table (destroyed ones skipped).
    int TableItemCount() const;
    bool IsTicketOpen() const;
    bool HasEndingStarted() const;
    bool CanBuyTickets(int count) const;
    bool TryGetHeldTableItem(TableItem*& item) const;
    bool IsHoldingItem() const;
    eng::Vec2 GetClampedTableItemPos() const;
    bool IsDoubleClick(float lastClickTime) const;
    // The pointer has stayed within the click threshold on the screen since the hold began.
    bool IsStillClick() const;
    // The pool key of an item or a ticket: the ticket id, "_Scratched" added for finished ones.
    static std::string PoolKey(const TableItem& item);
    static std::string PoolKey(const Ticket& ticket);

    void SetState(PlayerState state, bool triggerEvent);
    void OpenTicket(TableItem* tableItem, bool playOpenSound);
    void HideTicket();
    Ticket* GetTicketInstance(TableItem* tableItem, bool show);

    void CashOutTicket(Ticket* ticket, bool autoClaimed, bool isUserAction);
    void DiscardTicket(Ticket* ticket, bool wasTrashed, bool isUserAction);
    void OpenNextAutoScratchedTicket();
    void RemoveTableItem(TableItem* tableItem);
    void DropTableItemInTrash(TableItem* tableItem, bool autoTrashed);
    bool CheckDefeat();
    void GoneBankrupt();
    void SpawnLoanWithDialogue();
    // Items that can still bring money back (tickets and Loan cards, not catalogs or the badge
    // collection), lying on the table or saved and still waiting to fall back in.
    int ItemsOnTableForBankruptcy() const;
    // Whether the coin or the scratch bot can scratch a card of this id (ids that are no ticket,
    // and Loan cards, always can).
    bool CanBeScratched(const std::string& id) const;
    void LoadData();
    void ResetGame();
    void ShowJackpotPopup(Ticket* ticket);
    void ShowTableFullPopup();

    void Start() override;
    void Update() override;

private:
    void ChangeState(PlayerState state) { SetState(state, true); }
    void HoveringStep();
    void HoldingStep();
    void ClosingInput();
    TableItem* FindHoveredItem() const;

    std::vector<eng::Weak<TableItem>> tableItems;
};
