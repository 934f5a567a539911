/*
 * Plays the game without a person: it steps a headless test world frame by frame, reads the game's
 * objects and answers mostly with pointer moves, presses, holds and wheel steps. Run's loop does
 * one thing per turn in a fixed order of urgency, from deaths, calls and the ending down to
 * opening a card or buying a new one. Time passes through Frame, which also has Observe look for
 * broken rules and soft locks once per game second. A step can destroy game objects, so cards and
 * rows are mostly kept as eng::Weak and looked up again afterwards. What was refused is remembered
 * in skipped_, retryLater_ and tooHard_, which steer the later picks.
 */
#include "AutoPlayer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <mutex>

#include "Ending/EndingManager.h"
#include "Ending/SuperFinalChance.h"
#include "General/StaticData.h"
#include "General/SuperJackpotManager.h"
#include "Perks/PerkData.h"
#include "Perks/PerkManager.h"
#include "Badge Collection/BadgeCollection.h"
#include "Loans/LoanGroup.h"
#include "Night Market/NightMarket.h"
#include "Loans/LoanPanel.h"
#include "Prestige/PrestigeManager.h"
#include "Prestige/PrestigePanel.h"
#include "Prestige/PrestigeUpgradeInfoPanel.h"
#include "Prestige/PrestigeUpgradePanel.h"
#include "UI/ButtonProgressBar.h"
#include "UI/Pause Menu/PauseMenu.h"
#include "UI/Popup.h"
#include "UI/Settings/SettingsMenu.h"
#include "engine/core/Log.h"
#include "Player/Player.h"
#include "Player/PlayerScratching.h"
#include "Player/PlayerWallet.h"
#include "Progression/ProgressionManager.h"
#include "Save System/SaveData.h"
#include "Save System/SaveManager.h"
#include "Save System/TicketProgressionData.h"
#include "Table Objects/Phone/Phone.h"
#include "Tickets/Scripts/SymbolSlot.h"
#include "Tickets/Scripts/TableItem.h"
#include "Tickets/Scripts/Ticket.h"
#include "UI/Dialogue/DialogueManager.h"
#include "Table Objects/Egg Timer/EggTimer.h"
#include "Table Objects/Mundo/Mundo.h"
#include "Table Objects/Scratch Bot/ScratchBot.h"
#include "Table Objects/Spell Book/Spell.h"
#include "Table Objects/Spell Book/SpellBook.h"
#include "Table Objects/Subscription Bot/AutoBuyerSubPanel.h"
#include "Table Objects/Subscription Bot/AutoBuyerUI.h"
#include "Table Objects/Subscription Bot/SubscriptionBot.h"
#include "Table Objects/The Machine/TarnwickButton.h"
#include "Table Objects/The Machine/TheMachine.h"
#include "Table Objects/Trash Can/TrashCan.h"
#include "UI/Ticket Shop/Scripts/ShopPanel.h"
#include "UI/Ticket Shop/Scripts/TicketShop.h"
#include "Upgrades/UpgradeShop.h"
#include "engine/backends/null/TestWorld.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/UIMap.h"

// A log sink that keeps the messages of type Error until Observe moves them into the run's own
// list of faults. Run adds it to the log at the start and removes it at the end.
struct ErrorCounter : eng::ILogSink {
    // Achievements the design keeps off the games service log this when earned: it is no fault of
    // the run.
    static constexpr const char* LOCAL_ONLY_ACHIEVEMENT = "Unlocked achievement that doesn't exist in google play!";
    // Guards lines. Write fills the list from whichever thread logs, and Observe takes the same
    // lock while it reads and empties it.
    std::mutex mutex;
    std::vector<std::string> lines;
    void Write(const eng::LogEntry& entry) override {
        if (entry.type != eng::LogType::Error || entry.message == LOCAL_ONLY_ACHIEVEMENT) return;
        std::lock_guard<std::mutex> lock(mutex);
        // An error logged on each frame would grow the list without end, so messages past 200 are
        // dropped until Observe empties it.
        if (lines.size() < 200) lines.push_back(entry.message);
    }
};

namespace {

// The rate by which frames and game seconds are converted here: 90 frames are 1.5 s, and a budget
// of FPS / 2 is 30 frames. It has to agree with the time one world step advances, or the waits and
// detectors run on a wrong clock.
constexpr int FPS = 60;
// The detectors' patience, in game seconds.
constexpr float DEATH_WITHOUT_TREE = 60;
// Counted from the first try to pick the phone up, not from the first ring. The fault text in
// Observe spells out the 30 s, so the two change together.
constexpr float RING_UNANSWERED = 30;
// Spelled out as 120 s in Observe's fault text as well.
constexpr float PANEL_OPEN = 120;
// Spelled out as 10 game minutes in Observe's fault text as well.
constexpr float NOTHING_CHANGES = 600;
constexpr float BROKE_WITHOUT_RESCUE = 60;

// The tree's nodes in the order this player buys them: income first, then experience, then the rest.
const std::vector<std::string> NODE_PRIORITY{"Muscle Memory",
                                             "Allowance",
                                             "Honest Work",
                                             "Shopping Spree",
                                             "Beginners Luck",
                                             "Soft Hands",
                                             "Quick Learner",
                                             "Clean Freak",
                                             "Completionist",
                                             "Less is More",
                                             "Big Winner",
                                             "Learn by Doing",
                                             "Self Made Millionaire",
                                             "Smart Investment",
                                             "Stacker",
                                             "Ignorance is Bliss",
                                             "Jackpot Power",
                                             "Hotkeys",
                                             "Tool Belt",
                                             "Recycling",
                                             "Refund",
                                             "Collector",
                                             "Built Different",
                                             "Experienced",
                                             "Fine Dining",
                                             "Loan Shark",
                                             "PlateMaster5000",
                                             "Super Lucky",
                                             "Booster Kit",
                                             "Hands Off",
                                             "Electric Fan",
                                             "Dishwasher",
                                             "Picky Eater",
                                             "Time Travel",
                                             "Magic",
                                             "Challenges"};

// A shop row carries the id of the ticket it sells, so the ticket's own test serves for rows too.
bool IsFinalChanceRow(const std::string& id) {
    return Ticket::IsFinalChanceTicket(id);
}

// The middle of the part of a control that shows (the same rectangle the UI map gives tools).
eng::Vec2 CanvasCentreOnScreen(eng::GameObject* object) {
    // The point (-1, -1) lies off the screen and stands for "nowhere to press". It comes back for
    // a null object, one without a RectTransform or a canvas, and one of which nothing shows.
    if (!object) return {-1, -1};
    auto* rect = object->GetComponent<eng::RectTransform>();
    if (!rect || !rect->GetCanvas()) return {-1, -1};
    const eng::Rect shown = eng::UIMap::ScreenRect(*rect);
    return shown.w > 0 && shown.h > 0 ? shown.Center() : eng::Vec2{-1, -1};
}

// The upgrades this player buys and in which order of need: -1 for the ones it leaves alone. What it
// can scratch comes first (coins, the trash can for what it cannot), then what scratches and cashes
// for it (the scratch bot and its strength, the cat, the spell, the subscription bot), then the
// tunings; the fan and the sticky mat only move cards about, which this player does itself.
int UpgradeRank(const std::string& id) {
    // The length test comes first so that compare gets a valid start: "X Coin" has 6 characters
    // and is compared from position 1, while " Coin" by itself, with 5, is refused.
    if (id.size() > 5 && id.compare(id.size() - 5, 5, " Coin") == 0) return 0;
    if (id == "Trash Can" || id == "The Machine") return 0;
    if (id == "Scratch Luck" || id == "Scratch Bot" || id == "Scratch Bot Strength") return 1;
    if (id == "Mundo" || id == "Spell Book" || id == "Subscription Bot" || id == "Egg Timer") return 2;
    // rfind with position 0 can only match at the start, which makes this a prefix test: the sizes
    // of the different coins all share rank 2.
    if (id.rfind("Scratch Size_", 0) == 0) return 2;
    if (id == "Scratch Bot Speed" || id == "Scratch Bot Capacity" || id == "Mundo Speed") return 3;
    if (id == "Spell Charge Speed" || id == "Buying Speed") return 4;
    if (id == "Timer Capacity" || id == "Timer Charge" || id == "Warp Speed") return 4;
    return -1;
}

// The unopened ticket cards on the table a hand can take: not moving, not in a gadget, not finished.
bool LooseTicket(TableItem* item) {
    // This is the test for cards given to a gadget. PickTicketItem has its own, wider one, because
    // a hand may still open a Loan card or a finished card that must not go into the bot or the
    // trash can.
    if (!item || item->IsMarkedForDestroy() || item->isMoving || item->AutoScratched) return false;
    if (!item->col.enabled) return false;
    StaticData* registry = StaticData::Current();
    return registry && registry->ticketData.Contains(item->Data.id) && item->Data.id != "Loan";
}

// The card the player is scratching now, or null when there is none. The answer holds for the
// current frame: a step can close the card or put another in its place, so callers ask again after
// stepping.
Ticket* OpenTicket() {
    Player* player = Player::Current();
    if (!player || player->State != PlayerState::Scratching) return nullptr;
    PlayerScratching* scratching = player->Scratching();
    return scratching ? scratching->CurrentTicket.Get() : nullptr;
}

}  // namespace

// The time budget is kept as a whole number of frames: 60 s become 3600. Rounding keeps a product
// that falls just short of a whole number from losing a frame.
AutoPlayer::AutoPlayer(eng::TestWorld& world, float gameSeconds, bool verbose, eng::Vec2 screenSize)
    : world_(world),
      verbose_(verbose),
      screenSize_(screenSize),
      maxFrames_(static_cast<int>(std::lround(gameSeconds * FPS))) {
    // Room for the whole run is set aside at once, so the list of frame times need not grow in the
    // middle. The spare places are for a gesture that ends past the budget: Click steps its three
    // frames without asking Done().
    frameTimes_.reserve(static_cast<size_t>(maxFrames_) + 16);
}

// The stamp is game time taken from the frame count, so it does not depend on how fast the machine
// steps the world.
void AutoPlayer::Log(const std::string& text) const {
    if (verbose_) std::fprintf(stderr, "[autoplayer %7.2fs] %s\n", frames_ / float(FPS), text.c_str());
}

// Gives 0 while the scene has no wallet, so a 0 in the samples can also mean that no wallet was
// there.
double AutoPlayer::Money() const {
    PlayerWallet* wallet = PlayerWallet::Current();
    return wallet ? wallet->Money() : 0;
}

// One counted step of the world. Only the step itself is timed, not the observation after it.
// Observe must not step frames itself: callers rely on one call being one frame.
void AutoPlayer::Frame() {
    auto start = std::chrono::steady_clock::now();
    world_.Step(1);
    auto end = std::chrono::steady_clock::now();
    frameTimes_.push_back(std::chrono::duration<float>(end - start).count());
    ++frames_;
    if (frames_ % FPS == 0) {
        samples_.push_back({frames_ / float(FPS), Money()});
        // The invariants and detectors hold every game second, whatever step is under way.
        Observe();
    }
}

// Steps at most this many frames and stops early once the run is over. A count of 0 or less does
// nothing.
void AutoPlayer::Wait(int frames) {
    for (int i = 0; i < frames && !Done(); ++i) Frame();
}

// Tests the condition before the first frame and once more after the last, so a condition that
// already holds costs no time and a budget of 30 steps 30 frames at most. It gives false when the
// budget or the run ends first. The condition runs between frames, so it has to cope with objects
// that have gone meanwhile.
template <class Pred>
bool AutoPlayer::WaitFor(Pred pred, int budgetFrames) {
    for (int i = 0; i < budgetFrames; ++i) {
        if (pred()) return true;
        if (Done()) return false;
        Frame();
    }
    return pred();
}

// Move, press and release each get a frame of their own, so the game sees the pointer arrive
// before the press and the press before the release. The run's end is not checked in between,
// which would leave the button held down.
void AutoPlayer::Click(eng::Vec2 screen) {
    world_.PointerMove(screen);
    Frame();
    world_.PointerDown(screen);
    Frame();
    world_.PointerUp(screen);
    Frame();
}

// Takes a centre and a size in world units and returns a screen point, or (-1, -1) when each of
// the 25 points is off the screen or covered. With centre 0 and width 2 the x values tried are 0,
// -0.5, 0.5, -0.8 and 0.8; at most 0.4 of the size from the middle, they stay inside the box.
eng::Vec2 AutoPlayer::ClearPointOn(eng::Vec2 centre, eng::Vec2 size) const {
    // A player aims at the part of a gadget nothing of the interface covers: the middle first,
    // then points further out on a grid over its click area.
    static const float offsets[] = {0, -0.25f, 0.25f, -0.4f, 0.4f};
    for (float oy : offsets)
        for (float ox : offsets) {
            const eng::Vec2 screen = WorldToScreen({centre.x + ox * size.x, centre.y + oy * size.y});
            // Without a main camera WorldToScreen gives (-1, -1), which fails here too.
            if (screen.x < 0 || screen.y < 0 || screen.x >= screenSize_.x || screen.y >= screenSize_.y) continue;
            if (!eng::EventSystem::Get().Raycast(screen)) return screen;
        }
    return {-1, -1};
}

eng::Vec2 AutoPlayer::WorldToScreen(eng::Vec2 world) const {
    eng::Camera* camera = eng::Camera::Main();
    return camera ? camera->WorldToScreenPoint(world) : eng::Vec2{-1, -1};
}

// True once the table is at rest: nothing is being rebuilt from a save and no item is moving.
// Purchases, reloads and new runs wait for it before they go on, because the pickers pass over
// moving cards and a comparison needs the table complete.
bool AutoPlayer::AllLanded() const {
    Player* player = Player::Current();
    if (!player) return false;
    // Items still waiting to be rebuilt are not in the player's list yet, so the loop below could
    // not notice that they are missing.
    if (SaveManager* saves = SaveManager::Current();
        saves && (saves->IsRebuilding() || !saves->PendingTableItemSaves().empty()))
        return false;
    for (auto& weak : player->TableItems())
        if (TableItem* item = weak.Get(); item && item->isMoving) return false;
    return true;
}

// Picks a row, brings it into view, presses it and waits for the card to land. True means that the
// number of items on the table rose after the press, not just that a press was made. Without a
// shop, player or wallet, or with no room for one more card, it returns at once.
bool AutoPlayer::BuyTicket() {
    TicketShop* shop = TicketShop::Current();
    Player* player = Player::Current();
    PlayerWallet* wallet = PlayerWallet::Current();
    if (!shop || !player || !wallet || !player->CanBuyTickets(1)) return false;
    ShopPanel* best = nullptr;
    double bestPrice = -1;
    // The fallback when nothing fits the policy's share of the money: the cheapest card it can pay.
    ShopPanel* cheapest = nullptr;
    double cheapestPrice = 0;
    bool finalChance = false;
    for (auto& weak : shop->shopPanelList) {
        ShopPanel* row = weak.Get();
        if (!row || row->IsLocked || !row->IsTicketRow() || !row->gameObject()->activeInHierarchy()) continue;
        // A card of this kind has already proved too hard for the coin, so another would be wasted
        // money until a better coin or a stronger bot clears the list.
        if (tooHard_.count(row->Data.id)) continue;
        const double price = row->CalculatePrice();
        // A Final Chance is either taken here at once, ending the search, or passed over
        // completely, so it cannot slip in as the cheapest fallback. With a margin of 2 and a
        // price of 500 it is bought from 1000 on; a margin of 0 rules it out.
        if (IsFinalChanceRow(row->Data.id)) {
            // The run's end: bought with the policy's margin, and then before anything else.
            if (policy_.finalChanceMargin <= 0 || wallet->Money() < price * policy_.finalChanceMargin ||
                !FinalChanceAllowed())
                continue;
            best = row;
            bestPrice = price;
            finalChance = true;
            break;
        }
        if (!wallet->CanAfford(price)) continue;
        if (!cheapest || price < cheapestPrice) {
            cheapest = row;
            cheapestPrice = price;
        }
        // With 100 in the wallet and a share of 0.5, rows at 10, 40 and 60 lead to the one at 40.
        // If the 60 row is the only one, nothing fits the share and the fallback buys it. Of two
        // rows at the same price the first one stays.
        if (price > wallet->Money() * policy_.ticketShare || price <= bestPrice) continue;
        best = row;
        bestPrice = price;
    }
    if (!best && !finalChance) {
        best = cheapest;
        bestPrice = cheapestPrice;
    }
    if (!best) return false;
    const std::string id = best->Data.id;
    // Taken before the press, as the count after it is the proof of the purchase.
    const int before = player->TableItemCount();
    Log("buy " + id + " for " + std::to_string(bestPrice));
    // Scrolling steps frames, in which the row can be destroyed; the weak reference shows whether
    // it is still there to press.
    eng::Weak<ShopPanel> weakRow(best);
    if (!ScrollIntoView(best->gameObject()) || !weakRow.Get()) {
        Log("could not bring the " + id + " row into view");
        return false;
    }
    if (IsFinalChanceRow(id)) {
        // Noted before the press, because the purchase itself lowers the money.
        CurrentAct().moneyAtFinalChance = wallet->Money();
        char chance[96];
        std::snprintf(chance, sizeof chance, "the Final Chance's win chance: %.0f per mille at luck %d",
                      EndingManager::GetFinalChanceWinChance(), PlayerScratching::CurrentScratchLuck());
        Log(chance);
    }
    Click(CanvasCentreOnScreen(weakRow.Get()->gameObject()));
    if (!WaitFor([&] { return Player::Current() && Player::Current()->TableItemCount() > before; }, FPS)) {
        Log("the row press bought nothing");
        return false;
    }
    ++bought_;
    // Recorded only after the purchase is confirmed. finalChanceAct_ is what Run compares with
    // untilFinalChance_ to end the run, and a negative timeToFinalChance means that this act has
    // had none yet.
    if (IsFinalChanceRow(id)) {
        ActStats& act = CurrentAct();
        finalChanceAct_ = std::max(finalChanceAct_, act.act);
        ++act.finalChancesBought;
        if (act.timeToFinalChance < 0) act.timeToFinalChance = act.gameTime;
    }
    // PickTicketItem passes over moving cards, so without this wait the next turn would not find
    // the new card and might buy another.
    WaitFor([&] { return AllLanded(); }, 3 * FPS);
    return true;
}

// Looks for the tab by name among the direct children of the shop's object. True means that the
// tab was pressed, not that it is known to be open. The two frames after the press let the rows
// change over before anyone reads which are shown.
bool AutoPlayer::SelectTab(const char* name) {
    TicketShop* shop = TicketShop::Current();
    if (!shop) return false;
    eng::GameObject* panel = shop->gameObject();
    eng::GameObject* tab = nullptr;
    for (const auto& child : panel->children())
        if (child->name() == name) tab = child.get();
    if (!tab || !tab->activeInHierarchy()) return false;
    Click(CanvasCentreOnScreen(tab));
    Wait(2);
    return true;
}

// Chooses twice. The first choice is made from the tickets tab and decides whether a visit to the
// upgrades tab is worth it; the second, with that tab open, sees which rows are really on show.
// Once the tab was opened, each way out leads back to the tickets tab.
bool AutoPlayer::BuyUpgrade() {
    UpgradeShop* upgrades = UpgradeShop::Current();
    PlayerWallet* wallet = PlayerWallet::Current();
    if (!upgrades || !wallet) return false;
    // Keep most of the money for tickets: an upgrade is bought once it costs at most the policy's
    // share of it; of those, the most needed kind first and the cheapest of that kind.
    // With the tab open, only rows the shop shows count: a coin's sizes hide once a newer coin is
    // bought, and a gadget's tunings wait for the gadget.
    auto pick = [&](bool shownOnly) -> ShopPanel* {
        // The best row so far, by rank and then price. The function walks the whole list on each
        // call and keeps nothing from the call before.
        ShopPanel* best = nullptr;
        double bestPrice = 0;
        int bestRank = 0;
        for (auto& [id, weak] : upgrades->shopPanelDict) {
            ShopPanel* row = weak.Get();
            const int rank = UpgradeRank(id);
            if (!row || row->IsLocked || row->AllBought || rank < 0) continue;
            // A row that was hidden or could not be reached is left alone for 60 game seconds.
            // Otherwise the same row would win each check and the player would keep switching tabs
            // for it.
            if (auto it = upgradeHiddenUntil_.find(id); it != upgradeHiddenUntil_.end() && frames_ < it->second)
                continue;
            // While the tickets tab is open the upgrade rows are not active in the hierarchy, so
            // the first choice can go by a row's own flag only.
            if (shownOnly ? !row->gameObject()->activeInHierarchy() : !row->gameObject()->activeSelf()) continue;
            const double price = row->CalculatePrice();
            if (price <= 0 || price > wallet->Money() * policy_.upgradeShare) continue;
            // Rank decides before price: a rank 0 row for 90 beats a rank 2 row for 10, and price
            // counts between rows of equal rank.
            if (!best || rank < bestRank || (rank == bestRank && price < bestPrice)) {
                best = row;
                bestPrice = price;
                bestRank = rank;
            }
        }
        return best;
    };
    ShopPanel* row = pick(false);
    if (!row) return false;
    const std::string wanted = row->Data.id;
    if (!SelectTab("TabUpgrades")) {
        Log("no upgrades tab for " + wanted);
        return false;
    }
    bool bought = false;
    // The choice is made anew with the tab open, so it can be another row than the one that led
    // here. From here on the log and the press use this row's id.
    row = pick(true);
    eng::Weak<ShopPanel> weakRow(row);
    if (!row) {
        Log("the upgrades tab hides " + wanted);
        upgradeHiddenUntil_[wanted] = frames_ + 60 * FPS;
    } else if (!ScrollIntoView(row->gameObject()) || !(row = weakRow.Get())) {
        Log("could not bring the upgrade " + wanted + " into view");
        upgradeHiddenUntil_[wanted] = frames_ + 60 * FPS;
    } else {
        const std::string id = row->Data.id;
        const double before = wallet->Money();
        Log("buy upgrade " + id);
        Click(CanvasCentreOnScreen(row->gameObject()));
        Wait(2);
        // A press that bought something shows in the wallet, which is looked up again because
        // frames have passed.
        bought = PlayerWallet::Current() && PlayerWallet::Current()->Money() < before;
        if (bought) {
            ++upgradesBought_;
            // A new coin (or a stronger bot) may scratch what was too hard before.
            if (UpgradeRank(id) <= 1) tooHard_.clear();
        } else
            Log("the press on the upgrade " + id + " bought nothing");
    }
    // BuyTicket considers only rows that are active in the hierarchy, so the tickets tab has to be
    // back whether or not the purchase worked.
    SelectTab("TabTickets");
    return bought;
}

// The first item in the player's list that the game handles in its own way instead of as a ticket
// card. Moving items and those a failed try has set aside are passed over.
TableItem* AutoPlayer::PickCustomItem() const {
    Player* player = Player::Current();
    if (!player) return nullptr;
    for (auto& weak : player->TableItems()) {
        TableItem* item = weak.Get();
        if (!item || item->IsMarkedForDestroy() || item->isMoving || Skipped(item)) continue;
        // The badge collection stays on the table when opened: nothing to gain from it here.
        if (item->Data.id == "Badge Collection" || !ProgressionManager::IsCustomTableItem(item->Data.id))
            continue;
        return item;
    }
    return nullptr;
}

// Moves the item a little, clicks it and takes its leaving the table as the sign that it opened.
// An item that is gone after the drag counts as a failure, since no click was made yet; one that
// goes after the click counts as opened.
bool AutoPlayer::OpenCustomItem(TableItem* item) {
    eng::Weak<TableItem> weak(item);
    const std::string id = item->Data.id;
    if (!Drag(item) || !weak.Get()) return false;
    Click(WorldToScreen(UncoveredPointOn(weak.Get())));
    if (!WaitFor([&] { return !weak.Get() || weak.Get()->IsMarkedForDestroy(); }, FPS / 2)) {
        if (OpenTicket()) Log("the click opened a card lying over " + id);
        Log("the click did not open " + id);
        return false;
    }
    ++customOpened_;
    Log("opened " + id);
    Wait(FPS / 2);
    return true;
}

// Shared by both kinds of items. The open step runs frames in which the item can be destroyed, so
// the weak reference is made beforehand and the raw pointer is not used afterwards. After a
// failure, dead and expired entries are dropped and the item, if it still exists, is set aside:
// failing at frame 1000 with 300 retry frames, it can be picked again from frame 1300.
bool AutoPlayer::TryItem(TableItem* item, bool (AutoPlayer::*open)(TableItem*), int retryFrames) {
    const eng::Weak<TableItem> weak(item);
    if ((this->*open)(item)) return true;
    std::erase_if(retryLater_, [&](const auto& entry) { return !entry.first.Get() || entry.second <= frames_; });
    if (weak.Get()) retryLater_.emplace_back(weak, frames_ + retryFrames);
    return false;
}

// Five game seconds, or 300 frames, pass before a failed item is picked again.
bool AutoPlayer::TryCustomItem(TableItem* item) {
    return TryItem(item, &AutoPlayer::OpenCustomItem, 5 * FPS);
}

bool AutoPlayer::TryTicketItem(TableItem* item) {
    // Tried again a little later: the card may have gone into the scratch bot (it comes out
    // finished), or lie under something that moves on. A broke player has nothing else to play.
    return TryItem(item, &AutoPlayer::OpenItem, 10 * FPS);
}

// Goes by the lock alone; price and whether a row is on show at the moment play no part.
std::vector<std::string> AutoPlayer::UnlockedTickets() const {
    std::vector<std::string> ids;
    if (TicketShop* shop = TicketShop::Current())
        for (auto& weak : shop->shopPanelList)
            if (ShopPanel* row = weak.Get(); row && !row->IsLocked) ids.push_back(row->Data.id);
    return ids;
}

// Two kinds of refusal: skipped_ holds until a reload or a new run clears it, retryLater_ until
// the frame noted with the item. The reference of a destroyed item gives null and so does not
// match a live one.
bool AutoPlayer::Skipped(const TableItem* item) const {
    for (const auto& weak : skipped_)
        if (weak.Get() == item) return true;
    for (const auto& [weak, until] : retryLater_)
        if (weak.Get() == item && frames_ < until) return true;
    return false;
}

// Returns a world point on the item where neither another item's box nor the interface is in the
// way. An overlapping item counts as covering whether it lies above or below, and the boxes are
// taken as upright rectangles. If none of the 25 points is free the middle is returned, so a press
// there can reach something else.
eng::Vec2 AutoPlayer::UncoveredPointOn(TableItem* item) const {
    const eng::Vec2 centre = item->transform().position().xy();
    const eng::Vec2 scale = item->transform().lossyScale();
    // A negative scale mirrors an item; the absolute value keeps its size positive.
    const eng::Vec2 size{std::fabs(item->col.size.x * scale.x), std::fabs(item->col.size.y * scale.y)};
    Player* player = Player::Current();
    // A hand takes a card by a corner that shows: the press goes to whatever lies on top.
    static const float offsets[] = {0, -0.3f, 0.3f, -0.42f, 0.42f};
    for (float oy : offsets)
        for (float ox : offsets) {
            const eng::Vec2 at{centre.x + ox * size.x, centre.y + oy * size.y};
            bool covered = false;
            if (player)
                for (auto& weak : player->TableItems()) {
                    TableItem* other = weak.Get();
                    if (!other || other == item || other->IsMarkedForDestroy() || !other->gameObject()->activeInHierarchy())
                        continue;
                    const eng::Vec2 p = other->transform().position().xy();
                    const eng::Vec2 s = other->transform().lossyScale();
                    // Half the other item's size: a box 2 wide around x = 5 covers a point from x
                    // = 4 to x = 6.
                    const float hw = std::fabs(other->col.size.x * s.x) / 2, hh = std::fabs(other->col.size.y * s.y) / 2;
                    if (std::fabs(at.x - p.x) <= hw && std::fabs(at.y - p.y) <= hh) {
                        covered = true;
                        break;
                    }
                }
            if (covered) continue;
            const eng::Vec2 screen = WorldToScreen(at);
            if (screen.x < 0 || screen.y < 0 || screen.x >= screenSize_.x || screen.y >= screenSize_.y) continue;
            if (!eng::EventSystem::Get().Raycast(screen)) return at;
        }
    return centre;
}

// Chooses the card to play by hand next. Unlike the cards meant for gadgets, a Loan card is
// allowed here, and a finished one too when the cat is not there to cash it. Kinds already known
// as too hard, cards set aside and cards whose collider is off are left out.
TableItem* AutoPlayer::PickTicketItem() const {
    Player* player = Player::Current();
    if (!player) return nullptr;
    Mundo* cat = Mundo::Current();
    // The cat counts as working only when it is on the table, not paused and alive; otherwise
    // finished cards are left to this player.
    const bool catAtWork = cat && cat->gameObject()->activeInHierarchy() && !cat->paused && !Mundo::IsDead();
    TableItem* found = nullptr;
    for (auto& weak : player->TableItems()) {
        TableItem* item = weak.Get();
        if (!item || item->IsMarkedForDestroy() || item->isMoving || Skipped(item)) continue;
        if (item->Data.id.empty() || tooHard_.count(item->Data.id) || !item->col.enabled) continue;
        // The cat cashes the scratch bot's finished cards; a hand there would only race it.
        if (item->AutoScratched && catAtWork) continue;
        StaticData* registry = StaticData::Current();
        if (!registry || !registry->ticketData.Contains(item->Data.id)) continue;
        found = item;  // the newest on top: the last one wins the pick under the pointer too
    }
    return found;
}

// Moves the card a short way before the click that opens it. The result is true even if the card
// vanished on the way, so callers check their weak reference after it.
bool AutoPlayer::Drag(TableItem* item) {
    const eng::Vec2 world = item->transform().position().xy();
    // A nudge, never onto the scratch bot: a card let go over its intake is fed to it.
    ScratchBot* bot = ScratchBot::Current();
    // The hand may hold the card away from its middle, and the bot check has to be made where the
    // hand lets go. For a card at (2, 1) held 0.3 to the right, the nudge (0.15, -0.1) moves the
    // middle to (2.15, 0.9) and the hand to (2.45, 0.9).
    const eng::Vec2 grip = UncoveredPointOn(item) - world;
    for (const eng::Vec2 nudge : {eng::Vec2{0.15f, -0.1f}, eng::Vec2{-0.15f, 0.1f}, eng::Vec2{0.15f, 0.1f},
                                  eng::Vec2{-0.15f, -0.1f}}) {
        const eng::Vec2 target = Player::ClampToTable(world + nudge);
        if (!bot || !bot->CheckHover(target + grip)) return DragTo(item, target);
    }
    return true;  // no nudge keeps clear of the bot: the card is clicked where it lies
}

// Drags the card so that its middle ends on the target, in eleven frames counting the two to
// settle. The item is read before the first frame only, because the game may take it away during
// the drag. The result is true in any case; what became of the card is for the caller to find out.
bool AutoPlayer::DragTo(TableItem* item, eng::Vec2 target) {
    // Taken where it shows, and moved so that its middle ends on the target.
    const eng::Vec2 grip = UncoveredPointOn(item);
    const eng::Vec2 world = grip;
    // Shifted by the distance between the hand and the card's middle, so the pointer's end point
    // brings the middle, not the held corner, onto the target.
    target = target + (grip - item->transform().position().xy());
    // A short drag: press on the card, move it in a few steps, let go.
    eng::Vec2 from = WorldToScreen(world);
    world_.PointerMove(from);
    Frame();
    world_.PointerDown(from);
    Frame();
    // The pointer covers a sixth of the way per frame, so the game sees a movement and not one
    // leap from start to end.
    for (int i = 1; i <= 6; ++i) {
        world_.PointerMove(WorldToScreen(world + (target - world) * (i / 6.0f)));
        Frame();
    }
    world_.PointerUp(WorldToScreen(target));
    Frame();
    Wait(2);
    return true;
}

// The pointer goes over the list first and gets a frame there, so that the wheel event finds it in
// place. Negative steps roll the list down.
void AutoPlayer::Wheel(eng::Vec2 screen, float steps) {
    world_.PointerMove(screen);
    Frame();
    eng::InputEvent e;
    e.type = eng::InputEvent::Type::Scroll;
    e.position = screen;
    e.scroll = steps;
    eng::Input::Push(e);
    Frame();
    ++scrolls_;
}

// Rolls the list around a row until the row can be pressed. Row, list and view are read again on
// each of up to 60 turns, since a wheel step moves them and the frames may destroy them. A row
// outside any scroll list needs no rolling and succeeds at once; an inactive or vanished row
// fails.
bool AutoPlayer::ScrollIntoView(eng::GameObject* row) {
    eng::Weak<eng::GameObject> weak(row);
    for (int step = 0; step < 60 && !Done(); ++step) {
        eng::GameObject* r = weak.Get();
        if (!r || !r->activeInHierarchy()) return false;
        auto* rect = r->GetComponent<eng::RectTransform>();
        auto* scroll = r->GetComponentInParent<eng::ScrollRect>();
        if (!rect) return false;
        if (!scroll) return true;
        auto* view = scroll->GetComponent<eng::RectTransform>();
        if (!view) return true;
        const eng::Rect shown = view->WorldRect();
        const eng::Rect box = rect->WorldRect();
        // Whole rows only: a press on a row cut by the list's edge may land on the edge.
        const float top = box.y + box.h, bottom = box.y;
        const float viewTop = shown.y + shown.h, viewBottom = shown.y;
        if (bottom >= viewBottom - 1 && top <= viewTop + 1) return true;
        // A row taller than the view can never fit in whole, so its middle being visible is
        // enough.
        if (box.h > shown.h && shown.Contains(box.Center())) return true;
        // Canvas space is y-up: a row below the view needs the list rolled down (a negative step).
        const float missing = bottom < viewBottom ? viewBottom - bottom : top - viewTop;
        const float sign = bottom < viewBottom ? -1.0f : 1.0f;
        // With 60 units missing and a sensitivity of 25 this gives ceil(2.4) = 3 steps. The lower
        // limit of 1 on the sensitivity prevents a division by zero, and the cap of 5 keeps one
        // roll from running far past the row.
        const float steps = std::clamp(std::ceil(missing / std::max(1.0f, scroll->scrollSensitivity)), 1.0f, 5.0f);
        Wheel(CanvasCentreOnScreen(view->gameObject()), sign * steps);
        Wait(std::max(1, static_cast<int>(Policy::WHEEL_DELAY * FPS)));
    }
    // Reached only when the row was not brought into view in time; with a verbose run the log then
    // shows where row and view ended up.
    if (verbose_)
        if (eng::GameObject* r = weak.Get())
            if (auto* rect = r->GetComponent<eng::RectTransform>())
                if (auto* scroll = r->GetComponentInParent<eng::ScrollRect>()) {
                    const eng::Rect b = rect->WorldRect();
                    const eng::Rect v = scroll->GetComponent<eng::RectTransform>()->WorldRect();
                    char buf[256];
                    std::snprintf(buf, sizeof buf, "row %.0f,%.0f %.0fx%.0f view %.0f,%.0f %.0fx%.0f on %s",
                                  b.x, b.y, b.w, b.h, v.x, v.y, v.w, v.h, scroll->gameObject()->name().c_str());
                    Log(buf);
                }
    return false;
}

// Does at most one thing with the gadgets and gives true when something was done, so that Run
// starts a fresh turn. The cheap tests for the trash can and the bot come first, and the waiting
// time starts only when neither had anything to do: several cards can be cleared away in turns
// that follow each other.
bool AutoPlayer::UseGadgets() {
    if (frames_ < nextGadgetCheck_) return false;
    if (TrashDud()) return true;
    if (FeedScratchBot()) return true;
    // Set before the three steps below, so that each of them is tried at most once per interval
    // even when it fails.
    nextGadgetCheck_ = frames_ + static_cast<int>(Policy::GADGET_CHECK_EVERY * FPS);
    if (FeedMachine()) return true;
    if (ChooseSubscription()) return true;
    return WindEggTimer();
}

// Drags one card onto the bot's intake when the bot has room. A card too hard for the coin goes
// first; otherwise the bot gets one only if at least two are loose, which leaves the player one to
// scratch.
bool AutoPlayer::FeedScratchBot() {
    ScratchBot* bot = ScratchBot::Current();
    Player* player = Player::Current();
    if (!bot || !player || !bot->gameObject()->activeInHierarchy()) return false;
    if (bot->GetCurrentTicketCount() >= bot->Capacity()) return false;
    // The player keeps the newest card for itself; the bot gets the rest, and whatever the coin
    // cannot scratch but the bot can.
    std::vector<TableItem*> loose;
    // The bot takes cards up to 2 harder than its strength: with strength 3 a hardness of 5 is
    // still fed, 6 is not. TrashDud and CanEarnFromTable use the same limit and have to change
    // with it, or a card the bot can do would be thrown away or counted as worthless.
    for (auto& weak : player->TableItems())
        if (TableItem* item = weak.Get(); LooseTicket(item) && !Skipped(item) &&
                                           !Ticket::IsFinalChanceTicket(item->Data.id) &&
                                           bot->Strength() - ScratchBot::GetTicketHardness(item->Data.id) >= -2)
            loose.push_back(item);
    if (loose.empty()) return false;
    TableItem* pick = nullptr;
    for (TableItem* item : loose)
        if (tooHard_.count(item->Data.id)) pick = item;
    // New cards stand at the end of the list, so the front is the oldest loose one and the newest
    // stays for the hand.
    if (!pick && loose.size() >= 2) pick = loose.front();
    if (!pick) return false;
    const std::string id = pick->Data.id;
    const eng::Vec3 p = bot->transform().position();
    const eng::Vec2 scale = bot->transform().lossyScale();
    // The middle of the bot's box in world units: its offset is given in the bot's own scale and
    // has to be scaled before it is added to the position.
    const eng::Vec2 centre{p.x + bot->boxCollider.offset.x * scale.x, p.y + bot->boxCollider.offset.y * scale.y};
    const int before = bot->GetCurrentTicketCount();
    eng::Weak<TableItem> weak(pick);
    DragTo(pick, centre);
    Wait(static_cast<int>(Policy::GADGET_DELAY * FPS));
    // Any of three signs will do: the card object is gone, its collider was switched off, or the
    // bot holds more cards than before.
    const bool taken = !weak.Get() || !weak.Get()->col.enabled || bot->GetCurrentTicketCount() > before;
    if (!taken) {
        Log("the scratch bot did not take " + id);
        // The card still exists here, as a vanished one would have counted as taken. Setting it
        // aside keeps the player from dragging the same card to the bot turn after turn.
        skipped_.emplace_back(weak.Get());
        return false;
    }
    ++botFed_;
    Log("fed the scratch bot " + id);
    return true;
}

// Throws away one card that neither the coin nor the bot can scratch. It runs before the bot is
// fed and makes room on the table for cards that can be played.
bool AutoPlayer::TrashDud() {
    TrashCan* can = TrashCan::Current();
    Player* player = Player::Current();
    if (!can || !player || !TrashCan::IsActive()) return false;
    ScratchBot* bot = ScratchBot::Current();
    const bool botShown = bot && bot->gameObject()->activeInHierarchy();
    // A dud is a card nobody here can scratch: too hard for the coin and for the bot. A Final
    // Chance is never one (binning it wrecks the can), nor a story item.
    TableItem* dud = nullptr;
    for (auto& weak : player->TableItems()) {
        TableItem* item = weak.Get();
        if (!LooseTicket(item) || Ticket::IsFinalChanceTicket(item->Data.id)) continue;
        // A kind gets into tooHard_ only after an open card of it showed that the coin is too
        // weak, so no card is binned on a guess.
        if (!tooHard_.count(item->Data.id)) continue;
        if (botShown && bot->Strength() - ScratchBot::GetTicketHardness(item->Data.id) >= -2) continue;
        dud = item;
        break;
    }
    if (!dud) return false;
    const std::string id = dud->Data.id;
    eng::Weak<TableItem> weak(dud);
    DragTo(dud, can->WorldBox().Center());
    Wait(static_cast<int>(Policy::GADGET_DELAY * FPS));
    // The can may mark the card for destruction before it is really gone; both count as taken.
    if (weak.Get() && !weak.Get()->IsMarkedForDestroy()) {
        Log("the trash can did not take " + id);
        // Without this the same card would be dragged to the can again on the next turn.
        skipped_.emplace_back(weak.Get());
        return false;
    }
    ++trashed_;
    Log("trashed " + id);
    return true;
}

// Winds the timer when the bot has cards in work and at most half of the charge is left. With a
// capacity of 100, a charge of 51 leaves it alone and 50 has it wound.
bool AutoPlayer::WindEggTimer() {
    EggTimer* timer = EggTimer::Current();
    if (!timer || !timer->gameObject()->activeInHierarchy()) return false;
    // Wound up only while it has something to speed up.
    ScratchBot* bot = ScratchBot::Current();
    const bool busy = bot && bot->gameObject()->activeInHierarchy() && bot->GetCurrentTicketCount() > 0;
    if (!busy || EggTimer::ChargeLeft() > timer->BatteryCapacity() * 0.5f) return false;
    const eng::Vec3 p = timer->transform().position();
    const eng::Vec2 scale = timer->transform().lossyScale();
    const eng::Vec2 at = ClearPointOn(
        {p.x + timer->boxCollider2D.offset.x * scale.x, p.y + timer->boxCollider2D.offset.y * scale.y},
        {std::fabs(timer->boxCollider2D.size.x * scale.x), std::fabs(timer->boxCollider2D.size.y * scale.y)});
    if (at.x < 0) return false;
    const float before = EggTimer::ChargeLeft();
    // Eight clicks, each with a pause after it. The charge before and after decides whether they
    // helped, so one click that misses does no harm.
    for (int i = 0; i < 8 && !Done(); ++i) {
        Click(at);
        Wait(static_cast<int>(Policy::GADGET_DELAY * FPS));
    }
    if (EggTimer::ChargeLeft() <= before) {
        Log("the egg timer did not wind up");
        return false;
    }
    ++timerWinds_;
    Log("wound the egg timer");
    return true;
}

// Sets what the subscription bot buys. A null ticket means "no ticket" throughout, so stopping the
// bot and choosing a card for it take the same way through the chooser.
bool AutoPlayer::ChooseSubscription() {
    SubscriptionBot* bot = SubscriptionBot::Current();
    AutoBuyerUI* chooser = AutoBuyerUI::Current();
    TicketShop* shop = TicketShop::Current();
    PlayerWallet* wallet = PlayerWallet::Current();
    Player* player = Player::Current();
    if (!bot || !chooser || !shop || !wallet || !player || !bot->gameObject()->activeInHierarchy()) return false;
    // The bot buys the dearest ticket worth a twentieth of the money, and stops while the table is
    // crowded: a full table would keep the Final Chance out.
    const TicketData* want = nullptr;
    // With 12 or more items on the table the wish stays null and the bot is told to stop.
    // Otherwise each row that fits replaces the one before, so the choice relies on the shop
    // listing its rows from cheap to dear. With 2000 in the wallet, rows up to 100 fit.
    if (player->TableItemCount() < 12)
        for (auto& weak : shop->shopPanelList) {
            ShopPanel* row = weak.Get();
            if (!row || row->IsLocked || !row->IsTicketRow() || IsFinalChanceRow(row->Data.id)) continue;
            if (tooHard_.count(row->Data.id) || row->CalculatePrice() > wallet->Money() / 20) continue;
            if (StaticData* registry = StaticData::Current())
                if (const TicketData* data = registry->GetTicketData(row->Data.id)) want = data;
        }
    // The bot already has what is wanted, or already buys nothing. Without this test the chooser
    // would be opened at each gadget check.
    if (bot->CurrentTicket() == want) return false;
    const std::string name = want ? want->id : std::string("no ticket");
    const eng::Rect box = bot->WorldBox();
    const eng::Vec2 at = ClearPointOn(box.Center(), {box.w, box.h});
    if (at.x < 0) {
        Log("the subscription bot lies under the interface");
        return false;
    }
    Click(at);
    if (!WaitFor([] { return AutoBuyerUI::IsActive(); }, FPS)) {
        Log("the subscription bot did not open its chooser");
        return false;
    }
    Wait(static_cast<int>(Policy::CONFIRM_DELAY * FPS));
    AutoBuyerSubPanel* entry = nullptr;
    for (auto& weak : chooser->subPanels)
        if (AutoBuyerSubPanel* e = weak.Get(); e && e->Ticket() == want && e->gameObject()->activeInHierarchy())
            entry = e;
    // The chooser's first entry is the one for no ticket, so it is taken directly when nothing is
    // wanted.
    if (!want) entry = chooser->firstPanel.Get();
    eng::Button* button = entry ? entry->button.Get() : nullptr;
    if (button && ScrollIntoView(button->gameObject())) Click(CanvasCentreOnScreen(button->gameObject()));
    Wait(static_cast<int>(Policy::CONFIRM_DELAY * FPS));
    // Still open (the entry was not hit): the no-ticket entry closes it, the chooser's only way out.
    if (AutoBuyerUI::IsActive())
        if (AutoBuyerSubPanel* none = chooser->firstPanel.Get())
            if (eng::Button* b = none->button.Get()) Click(CanvasCentreOnScreen(b->gameObject()));
    WaitFor([] { return !AutoBuyerUI::IsActive(); }, FPS);
    // The bot's own setting tells whether the choice worked; a click in the chooser alone proves
    // nothing.
    if (bot->CurrentTicket() != want) {
        Log("the subscription bot would not take " + name);
        return false;
    }
    ++subscriptionsChosen_;
    Log("subscription bot: " + name);
    return true;
}

// Tries the spells of the book on the open card and gives true once one of them was used. The card
// is looked at before the first frame only, because a cast can finish or remove it.
bool AutoPlayer::CastSpell(Ticket* ticket) {
    SpellBook* book = SpellBook::Current();
    if (!book || !book->CanUse || !Spell::CanInstantScratch(ticket)) return false;
    // The result is not needed: if the book does not show in time, the test of each button below
    // passes over it.
    WaitFor([&] { return book->IsShown(); }, FPS / 2);
    for (auto& weak : book->spells) {
        Spell* spell = weak.Get();
        eng::Button* button = spell ? spell->button.Get() : nullptr;
        if (!spell || !spell->IsReady() || !button || !button->gameObject()->activeInHierarchy()) continue;
        Click(CanvasCentreOnScreen(button->gameObject()));
        Wait(static_cast<int>(Policy::GADGET_DELAY * FPS));
        // A spell that was ready before the press and is not ready after it has been cast.
        if (!spell->IsReady()) {
            ++spellsCast_;
            Log("cast the instant scratch");
            return true;
        }
    }
    return false;
}

// Opens a card from the table and waits until the player is scratching one. True means that some
// card is open, which can be another one that lay on top; Run then plays whichever is open. A card
// that vanishes during the drag ends the try.
bool AutoPlayer::OpenItem(TableItem* item) {
    eng::Weak<TableItem> weak(item);
    // A card the scratch bot finished opens on the press itself: a drag would open it, and the click
    // after it would put it back.
    if (!item->AutoScratched) {
        if (!Drag(item) || !weak.Get()) return false;
        Log("dragged " + item->Data.id);
    }
    // The card still exists here: either no frame has passed yet, or it was checked after the drag
    // with no frame since.
    const eng::Vec2 at = WorldToScreen(UncoveredPointOn(weak.Get()));
    Click(at);
    if (!WaitFor([] { return OpenTicket() != nullptr; }, FPS / 2)) {
        // The card may have gone after the click, so its name is read only if it is still there.
        std::string why = "the click did not open " + (weak.Get() ? weak.Get()->Data.id : std::string("?"));
        if (verbose_) {
            // What took the press: a control over the card, or the player in another state.
            eng::GameObject* over = eng::EventSystem::Get().Raycast(at);
            char where[256];
            const TableItem* card = weak.Get();
            const eng::Vec2 p = card ? card->transform().position().xy() : eng::Vec2{};
            std::snprintf(where, sizeof where,
                          " at (%.0f, %.0f); under the pointer: %s; player state %d; the card at (%.2f, %.2f), "
                          "pick box %s, %s",
                          at.x, at.y, over ? over->name().c_str() : "nothing of the interface",
                          Player::Current() ? static_cast<int>(Player::Current()->State) : -1, p.x, p.y,
                          card && card->col.enabled ? "on" : "off", card && card->isMoving ? "moving" : "still");
            why += where;
        }
        Log(why);
        return false;
    }
    // Let the camera zoom settle before aiming at the windows.
    Wait(FPS);
    return true;
}

// Scratches the open card in up to six passes over the windows that are left. It gives true only
// when the card reports itself fully scratched; a card that was closed, replaced or is too hard
// gives false, and Run sorts out which it was.
bool AutoPlayer::ScratchOpenTicket(Ticket* ticket) {
    eng::Weak<Ticket> weak(ticket);
    for (int pass = 0; pass < 6 && !Done(); ++pass) {
        Ticket* t = weak.Get();
        if (!t || OpenTicket() != t) return false;
        if (t->AllScratched) return true;
        // The coin is too weak for this card, and more strokes would not change that. Run sees the
        // same label afterwards and puts the kind into tooHard_.
        if (t->scratchStrengthTooLowLabelVisible) return false;
        std::vector<SymbolSlot*> slots = t->Symbols();
        for (SymbolSlot* slot : slots) {
            // The staging of a super jackpot replaces the open card mid-stroke, and its windows go
            // with it: the card is checked before any of them is looked at.
            if (!weak.Get() || OpenTicket() != weak.Get()) return false;
            // A window already done needs no more strokes, so later passes spend their time on
            // what the earlier ones missed.
            if (!slot || slot->revealed || slot->IsScratched() || !slot->enabled()) continue;
            StrokeSlot(slot, pass);
        }
        Wait(2);
    }
    Ticket* t = weak.Get();
    return t && t->AllScratched;
}

// Rubs one window with the button held down, row by row. Later passes use more rows, 6, then 8,
// then 10, and odd passes are shifted, so they cross the strips an earlier pass left between its
// rows.
void AutoPlayer::StrokeSlot(SymbolSlot* slot, int pass) {
    eng::Weak<SymbolSlot> weakSlot(slot);
    // Half the coating's width and height in the window's own units, at 0.01 unit per coating
    // unit: a width of 200 gives 1, and with the factor 0.9 below the strokes run from -0.9 to
    // 0.9.
    const float ex = slot->coatingWidth * 0.005f, ey = slot->coatingHeight * 0.005f;
    const int rows = 6 + pass * 2;
    const float offset = (pass % 2) * 0.5f;
    // A zigzag over the window, a press held for the whole stroke.
    bool pressed = false;
    for (int r = 0; r < rows && !Done(); ++r) {
        SymbolSlot* s = weakSlot.Get();
        if (!s || s->revealed) break;
        // Spreads the rows over the height. With ey = 0.6, the first pass has 6 rows from -0.5 to
        // 0.5 in steps of 0.2; the second has 8 rows from about -0.46 to 0.53.
        const float v = -ey + 2 * ey * (r + 0.5f + offset) / (rows + offset);
        for (int k = 0; k <= 4; ++k) {
            float u = -ex + 2 * ex * k / 4.0f;
            // Odd rows run backwards, so the held pointer goes on from the end of one row to the
            // near end of the next.
            if (r % 2) u = -u;
            const eng::Vec2 screen = WorldToScreen(s->transform().TransformPoint({u * 0.9f, v}));
            world_.PointerMove(screen);
            // Pressed only after the first move, so that the press begins on the window and not
            // where the pointer was before.
            if (!pressed) {
                world_.PointerDown(screen);
                pressed = true;
            }
            Frame();
        }
    }
    // The button has to come up whatever happened to the window, or later moves would go on as a
    // drag. When the window is gone, the middle of the screen serves as the place.
    if (SymbolSlot* s = weakSlot.Get())
        world_.PointerUp(WorldToScreen(s->transform().position().xy()));
    else
        world_.PointerUp(screenSize_ * 0.5f);
    Frame();
}

// Plays this card from waiting for its window to the outcome. It stays in its own loop until the
// card is settled, so it has to handle calls and the ringing phone itself, which Run does at other
// times. Coming back early is no harm: Run looks at the state of the game afresh on its next turn.
void AutoPlayer::PlaySuperFinalChance(Ticket* ticket) {
    eng::Weak<Ticket> weak(ticket);
    SuperFinalChance* part = ticket->gameObject()->GetComponentInChildren<SuperFinalChance>(true);
    eng::Weak<SuperFinalChance> weakPart(part);
    ++ending_.superFinalChances;
    Log("the super final chance: waiting for the eye");
    // The wait also ends when the part is destroyed, so that a vanished card does not use up the
    // whole patience.
    if (!part || !WaitFor([&] { return !weakPart.Get() || weakPart.Get()->SlotShown(); },
                          static_cast<int>(Policy::EYE_PATIENCE * FPS))) {
        Log("the super final chance's window never showed");
        if (Ticket* still = weak.Get()) CloseTicket(still);
        return;
    }
    Wait(static_cast<int>(Policy::CONFIRM_DELAY * FPS));
    for (int pass = 0; pass < 8 && !Done() && weak.Get() && !weak.Get()->AllScratched; ++pass)
        for (SymbolSlot* slot : weak.Get()->Symbols()) {
            if (!weak.Get()) break;  // the card went during a stroke, and its windows with it
            if (slot && !slot->revealed && slot->enabled()) StrokeSlot(slot, pass);
        }
    bool decided = false;
    // From here the card decides: the ending call for a win, a soul or the run for a loss.
    for (int step = 0; step < 4000 && !Done(); ++step) {
        // A death before the result was read can only be a loss and is counted here. One already
        // counted must not be counted twice, which is what decided is for.
        if (PrestigeManager::IsDying()) {
            if (!decided) ++ending_.superLosses;
            Log("the super final chance ended the run");
            return;
        }
        Ticket* t = weak.Get();
        SuperFinalChance* p = weakPart.Get();
        if (!t || OpenTicket() != t) return;
        const SuperJackpotManager* super = SuperJackpotManager::Current();
        // The result is read once, when the card is fully scratched and the drum roll is over;
        // before that the outcome is not taken as settled.
        if (!decided && p && super && !super->IsDrumRolling() && t->AllScratched) {
            decided = true;
            ++(p->cashOutButtonWin ? ending_.superWins : ending_.superLosses);
            Log(p->cashOutButtonWin ? "the super final chance won" : "the super final chance lost");
        }
        if (DialogueManager::IsActive()) {
            ClickThroughCall();
            continue;
        }
        if (Phone* phone = Phone::Current(); phone && phone->IsRinging()) {
            AnswerPhone();
            continue;
        }
        if (decided && t->CanCashOut()) {
            // A won card is left uncashed when the run is meant to see the other ending. The loop
            // keeps waiting a second at a time until that ending starts.
            if (p && p->cashOutButtonWin && endingChoice_ == EndingChoice::Wait) {
                // Hands off: the caller comes through the door once the 300 s are out.
                Wait(FPS);
                if (EndingManager::Current() && EndingManager::Current()->SecondEndingStarted()) return;
                continue;
            }
            Wait(static_cast<int>(Policy::CONFIRM_DELAY * FPS));
            CashOut(t);
            return;
        }
        if (EndingManager::IsEnding()) return;
        Wait(10);
    }
}

// Takes the ending one step further per call: a horizon window, the credits, the final screen, or
// a short wait between them. True means that the turn was used, and Run goes back to the top of
// its loop. False means that no ending is under way and ordinary play goes on.
bool AutoPlayer::PlayFinale() {
    EndingManager* ending = EndingManager::Current();
    if (!ending) return false;
    if (SymbolSlot* slot = ending->CurrentSlot(); slot && ending->isEnding && !ending->DisableScratching) {
        eng::Weak<SymbolSlot> weak(slot);
        Log("scratching the horizon window " + slot->gameObject()->name());
        // Up to 16 passes, ending as soon as the window is revealed, is gone or is no longer the
        // current one.
        for (int pass = 0; pass < 16 && !Done() && weak.Get() && ending->CurrentSlot() == weak.Get() &&
                           !weak.Get()->revealed;
             ++pass)
            StrokeSlot(weak.Get(), pass);
        ++ending_.horizonWindows;
        // The next window arms a second later.
        WaitFor([&] { return ending->CurrentSlot() != weak.Get() || !ending->isEnding; }, 3 * FPS);
        return true;
    }
    if (ending->CreditsRolling()) {
        // The times start negative to mean "not seen yet", so the first sight of the credits is
        // noted and later turns leave it alone.
        if (ending_.creditsGameTime < 0) {
            ending_.creditsGameTime = GameTime();
            ending_.creditsWallTime = WallSeconds();
            Log("the credits roll");
        }
        if (goal_ == Goal::Credits) {
            goalReached_ = true;
            return true;
        }
        // Any key held rolls them faster.
        world_.KeyDown(eng::Key::LeftShift);
        // The key is released below whether the credits ended or the patience ran out; left down,
        // it would count as held for the rest of the run.
        WaitFor([&] { return !ending->CreditsRolling(); }, static_cast<int>(Policy::CREDITS_PATIENCE * FPS));
        world_.KeyUp(eng::Key::LeftShift);
        Frame();
        return true;
    }
    eng::CanvasGroup* finalScreen = ending->finalCanvasGroup.Get();
    if (finalScreen && finalScreen->gameObject()->activeInHierarchy() && !ending->FinalChoiceMade() &&
        !finalScreenGaveUp_) {
        // Noted on the first visit only, because a press that misses brings the player back here
        // on the next turn.
        if (ending_.finalScreenGameTime < 0) {
            ending_.finalScreenGameTime = GameTime();
            ending_.finalScreenWallTime = WallSeconds();
            Log("the final screen");
        }
        Wait(static_cast<int>(Policy::FINAL_SCREEN_DELAY * FPS));
        if (finalChoice_ == FinalChoice::Menu) {
            ending_.finalPressed = "menu";
            eng::Button* button = ending->mainMenuButton.Get();
            const eng::Vec2 at = CanvasCentreOnScreen(button ? button->gameObject() : nullptr);
            Log("final screen: main menu");
            Click(at);
        } else {
            ending_.finalPressed = "prestige";
            ButtonProgressBar* hold = ending->prestigeButton.Get();
            const eng::Vec2 at = CanvasCentreOnScreen(hold ? hold->gameObject() : nullptr);
            Log("final screen: holding prestige");
            world_.PointerMove(at);
            Frame();
            world_.PointerDown(at);
            // Held 0.3 s longer than the bar needs to fill, so that a press registered a few
            // frames late still completes it: for 1.5 s the button stays down about 108 frames.
            Wait(static_cast<int>(((hold ? hold->duration : 1.5f) + 0.3f) * FPS));
            world_.PointerUp(at);
            Frame();
        }
        // The press counts only if the game took the choice. Otherwise the next turn finds the
        // screen still open and tries again, until the allowed number of misses is used up.
        if (!ending->FinalChoiceMade()) {
            Log("the final screen's press did nothing");
            if (++finalScreenMisses_ >= Policy::FINAL_SCREEN_TRIES) {
                // Something covers the buttons: the run ends here, the goal not reached.
                ending_.finalPressed += " (missed " + std::to_string(finalScreenMisses_) + " times)";
                Fault(softLocks_, "the final screen's buttons do not take a press");
                // This makes EndingGoalReached end the run while goalReached_ stays false, so a
                // caller can tell giving up from success.
                finalScreenGaveUp_ = true;
            }
        }
        return true;
    }
    // The final screen's choice plays out (the main menu loads, or the run dies into the tree).
    if (ending->FinalChoiceMade() && !PrestigeManager::IsDying()) {
        Wait(10);
        return true;
    }
    if (!ending->isEnding) return false;
    // Between two steps of the finale (the next window arming, the credits coming): nothing to do.
    Wait(10);
    return true;
}

// Pays the machine for its next tier. It is passed over while the machine is full, working or
// powering down, and the price must fit the same share of the money as an upgrade.
bool AutoPlayer::FeedMachine() {
    TheMachine* machine = TheMachine::Current();
    PlayerWallet* wallet = PlayerWallet::Current();
    if (!machine || !wallet || !machine->gameObject()->activeInHierarchy()) return false;
    if (machine->Maxed() || machine->IsProcessing() || machine->IsPoweringDown()) return false;
    const MachineTierData* tier = machine->CurrentTierData();
    if (!tier || tier->price > wallet->Money() * policy_.upgradeShare) return false;
    TarnwickButton* feed = machine->feedButton.Get();
    const eng::Vec2 at = CanvasCentreOnScreen(feed ? feed->gameObject() : nullptr);
    if (at.x < 0) return false;
    const double before = wallet->Money();
    Click(at);
    Wait(static_cast<int>(Policy::GADGET_DELAY * FPS));
    // Falling money shows that the machine took the payment; the wallet is looked up again because
    // frames have passed.
    if (!(PlayerWallet::Current() && PlayerWallet::Current()->Money() < before)) {
        Log("the machine did not take the feed");
        return false;
    }
    ++ending_.machineFeeds;
    Log("fed the machine");
    return true;
}

// Tells BuyTicket whether the run may be risked now. Before the act that unlocks the machine, or
// without a loaded save, the answer is yes.
bool AutoPlayer::FinalChanceAllowed() const {
    // In the last act a Final Chance without the machine is a death without a chance: the player
    // waits for the machine's row and buys the machine first, then feeds it to its first soul.
    SaveData* save = SaveData::HasSaveFileLoaded() ? SaveData::Current() : nullptr;
    if (!save || save->currentAct < TheMachine::UNLOCKED_IN_ACT) return true;
    const UpgradeSaveData* machine = save->layerOne.upgradeDataDict.Find(EndingManager::THE_MACHINE_UPGRADE);
    if (!machine || machine->buyCount <= 0) return false;
    // A soul is a second try: the first tier's soul is waited for before the run's first Final Chance.
    TheMachine* soulMachine = TheMachine::Current();
    // With the machine on the table, a soul in hand, one finished tier or a full machine each
    // suffice. Tier 0 without a soul means waiting until FeedMachine has paid for the first tier.
    return !soulMachine || save->layerOne.souls > 0 || soulMachine->CurrentTier() >= 1 || soulMachine->Maxed();
}

// Real time since Run began, as opposed to GameTime, which counts stepped frames.
float AutoPlayer::WallSeconds() const {
    return std::chrono::duration<float>(std::chrono::steady_clock::now() - wallStart_).count();
}

// Waits up to 4 s for the card to become payable, presses its button and checks that the card has
// closed. If the card is still open after half a second, the claim is made directly, so a button
// that cannot be reached does not stop the run. It fails only when the card cannot be cashed in
// time, is already gone, or stays open to the end.
bool AutoPlayer::CashOut(Ticket* ticket) {
    eng::Weak<Ticket> weak(ticket);
    // The win highlight runs before the button shows.
    if (!WaitFor([&] { return !weak.Get() || weak.Get()->CanCashOut(); }, 4 * FPS)) return false;
    Ticket* t = weak.Get();
    if (!t) return false;
    const double before = Money();
    eng::Button* button = nullptr;
    if (eng::GameObject* object = t->cashOutButtonObject.Get())
        button = object->GetComponentInChildren<eng::Button>();
    if (button && button->gameObject()->activeInHierarchy()) {
        Log("click cash-out");
        Click(CanvasCentreOnScreen(button->gameObject()));
    }
    // Both tests are needed. When the card was destroyed and no other is open, both sides of the
    // first test are null and equal; the second test ends the wait in that case.
    if (!WaitFor([&] { return OpenTicket() != weak.Get() || !weak.Get(); }, FPS / 2)) {
        if (Ticket* still = weak.Get()) {
            Log("cash-out button not reached; claiming");
            still->RequestCashOut();
        }
        WaitFor([&] { return OpenTicket() != weak.Get() || !weak.Get(); }, FPS);
    }
    if (OpenTicket() && OpenTicket() == weak.Get()) return false;
    ++cashed_;
    Log("cashed out: " + std::to_string(before) + " -> " + std::to_string(Money()));
    return true;
}

// Puts the card back by clicking at the left edge of the screen, beside the card. If that does not
// close it within half a second, the player object is told to hide it, so Run is not caught on the
// same card.
void AutoPlayer::CloseTicket(Ticket* ticket) {
    eng::Weak<Ticket> weak(ticket);
    Click({4, screenSize_.y * 0.5f});
    if (!WaitFor([&] { return OpenTicket() != weak.Get(); }, FPS / 2)) {
        if (Player* player = Player::Current()) player->HideTicket();
        Frame();
    }
}

// Picks up a ringing phone and clicks through the call. True means that game time was spent on it,
// even if the pickup missed; the phone then still rings and the next turn tries again. False means
// that there was nothing to answer.
bool AutoPlayer::AnswerPhone() {
    Phone* phone = Phone::Current();
    DialogueManager* dm = DialogueManager::Current();
    if (!phone || !dm || !phone->IsRinging()) return false;
    Log("answering the phone");
    Wait(static_cast<int>(Policy::CALL_ANSWER_DELAY * FPS));
    // The phone may fall silent during the pause before the pickup.
    if (!phone->IsRinging()) return true;
    // Keeps the frame of the first try while the phone goes on ringing. Observe measures from it
    // how long a ring survives the pickups and resets it once the ringing stops.
    if (pickupTriedAt_ < 0) pickupTriedAt_ = frames_;
    eng::Weak<DialogueManager> weak(dm);
    const eng::Vec3 pp = phone->transform().position();
    eng::Vec2 handset = ClearPointOn({pp.x + phone->boxCollider2D.offset.x, pp.y + phone->boxCollider2D.offset.y},
                                phone->boxCollider2D.size);
    // When the interface covers each point tried, the press is made at the phone's own position
    // after all.
    if (handset.x < 0) handset = WorldToScreen(pp.xy());
    Click(handset);
    if (!WaitFor([&] { return DialogueManager::IsActive(); }, FPS / 2)) return true;
    ++callsAnswered_;
    // A press completes a line still typing; the next one (after the cooldown) brings the next line.
    eng::RectTransform* panel = dm->panel.Get();
    const eng::Vec2 at = CanvasCentreOnScreen(panel ? panel->gameObject() : nullptr);
    // Each turn is 3 frames of clicking and 12 of waiting, so the cap of 100 ends a call that does
    // not finish after about 25 game seconds.
    for (int i = 0; i < 100 && weak.Get() && weak.Get()->currentDialogue && !Done(); ++i) {
        Click(at);
        Wait(FPS / 5);
    }
    return true;
}

// Notes what has to survive a save and reload: money, the ids on the table, the places of items
// that return where they lay, and ticket levels. Items that drop in from above get no place noted,
// because they may land somewhere else.
AutoPlayer::TableState AutoPlayer::Capture() {
    TableState state;
    if (PlayerWallet* wallet = PlayerWallet::Current()) state.money = wallet->Money();
    if (Player* player = Player::Current())
        for (auto& weak : player->TableItems())
            if (TableItem* item = weak.Get(); item && !item->IsMarkedForDestroy()) {
                state.itemIds.push_back(item->Data.id);
                if (!item->GenerateSave().ComeInFromTop())
                    state.placedItems.emplace_back(item->Data.id, item->transform().position().xy());
            }
    if (TicketShop* shop = TicketShop::Current(); shop && SaveData::Current())
        for (auto& weak : shop->shopPanelList)
            if (ShopPanel* row = weak.Get(); row && row->IsTicketRow())
                if (TicketProgressionData* p = SaveData::Current()->GetTicketProgressionData(row->Data.id))
                    state.levels.emplace_back(row->Data.id, p->level);
    // Orders by id, then x, then y, so several cards of the same kind are paired by where they lie
    // and not by their order in the player's list.
    auto less = [](const auto& a, const auto& b) {
        if (a.first != b.first) return a.first < b.first;
        if (a.second.x != b.second.x) return a.second.x < b.second.x;
        return a.second.y < b.second.y;
    };
    // The lists are sorted because the order on the table can differ after a reload without
    // anything being lost.
    std::sort(state.itemIds.begin(), state.itemIds.end());
    std::sort(state.placedItems.begin(), state.placedItems.end(), less);
    std::sort(state.levels.begin(), state.levels.end());
    return state;
}

// Names the first difference found, or gives an empty text when the states agree. Both have to
// come sorted, as Capture leaves them, since items are compared place by place in the lists.
std::string AutoPlayer::Compare(const TableState& before, const TableState& after) {
    char buf[256];
    // Compared exactly: the amount has to come back from the save without any rounding.
    if (before.money != after.money) {
        std::snprintf(buf, sizeof buf, "money %.2f became %.2f", before.money, after.money);
        return buf;
    }
    if (before.itemIds != after.itemIds) {
        std::snprintf(buf, sizeof buf, "%zu table items became %zu, or their ids changed",
                      before.itemIds.size(), after.itemIds.size());
        return buf;
    }
    // Different lengths are reported here, so the loop below can use one index for both lists.
    if (before.placedItems.size() != after.placedItems.size()) {
        auto list = [](const std::vector<std::pair<std::string, eng::Vec2>>& items) {
            std::string text;
            for (const auto& [id, at] : items) text += (text.empty() ? "" : ", ") + id;
            return text.empty() ? std::string("none") : text;
        };
        return "items on the sticky mat or finished by the bot changed: " + list(before.placedItems) + " became " +
               list(after.placedItems);
    }
    for (size_t i = 0; i < before.placedItems.size(); ++i) {
        const auto& a = before.placedItems[i];
        const auto& b = after.placedItems[i];
        // Places may differ by up to 0.001 unit: a shift of 0.0005 passes, one of 0.002 is
        // reported.
        if (a.first != b.first || (a.second - b.second).Length() > 1e-3f) {
            std::snprintf(buf, sizeof buf, "item %s at (%.3f, %.3f) became %s at (%.3f, %.3f)",
                          a.first.c_str(), a.second.x, a.second.y, b.first.c_str(), b.second.x, b.second.y);
            return buf;
        }
    }
    if (before.levels != after.levels) return "ticket levels differ";
    return {};
}

// The single reload check in the middle of a run. It compares the table once everything has landed
// again, while ReloadCheck looks right after loading.
void AutoPlayer::ReloadAndCompare() {
    // A few more cards on the table make the round trip worth checking.
    for (int i = 0; i < 2; ++i) BuyTicket();
    WaitFor([&] { return AllLanded(); }, 5 * FPS);
    const TableState before = Capture();
    Log("save and reload with " + std::to_string(before.itemIds.size()) + " items, money " +
        std::to_string(before.money));
    if (SaveManager* saves = SaveManager::Current()) saves->Save();
    Frame();
    world_.LoadScene("Game");
    // The old scene's items are gone, and with them the reason to set any of them aside.
    skipped_.clear();
    retryLater_.clear();
    Frame();
    WaitFor([&] { return AllLanded(); }, 10 * FPS);
    const TableState after = Capture();
    reloaded_ = true;
    reloadMismatch_ = Compare(before, after);
    // Two empty tables would agree and prove nothing, so that case is reported as a mismatch.
    if (before.itemIds.empty() && before.levels.empty()) reloadMismatch_ = "nothing to compare at the reload";
    Log(reloadMismatch_.empty() ? "reload kept the table" : "reload: " + reloadMismatch_);
}

// Starts from the default values and changes them for the two names known here. Any other name
// keeps the defaults and is just carried along.
AutoPlayer::Policy AutoPlayer::Policy::Named(const std::string& name, float farmMinutes) {
    Policy p;
    p.name = name;
    if (name == "reckless") {
        // No margin anywhere: the last money goes on the table, loans come, and the bank closes.
        p.finalChanceMargin = 1;
        p.upgradeShare = 1;
        p.ticketShare = 1;
        // A multiple of 0 switches PayOffLoan off.
        p.payOffMultiple = 0;
    } else if (name == "farming") {
        // Banks the run with the prestige button instead of risking the Final Chance.
        p.finalChanceMargin = 0;
        // Five minutes become 300 game seconds, which Run counts from the start of each run. A
        // value of 0 leaves the button unused, because Run asks for more than 0.
        p.prestigeButtonAfter = farmMinutes * 60;
    }
    return p;
}

// Game time since the player was made, across all its runs; the time spent in one act is kept in
// that act's own record.
float AutoPlayer::GameTime() const {
    return frames_ / float(FPS);
}

// Finds the record of the act being played, or adds one when the act is seen for the first time;
// without a save it is act 1. The reference points into acts_, which can grow later, so it should
// be fetched again after frames have been stepped.
AutoPlayer::ActStats& AutoPlayer::CurrentAct() {
    const int act =
        SaveData::HasSaveFileLoaded() && SaveData::Current() ? SaveData::Current()->currentAct : 1;
    for (ActStats& a : acts_)
        if (a.act == act) return a;
    acts_.push_back({});
    acts_.back().act = act;
    return acts_.back();
}

// Adds a fault with its time, once per text. Earlier lines begin with their own time, so the text
// is searched for inside them: after "12 s: money is not finite" the same fault at 80 s adds
// nothing. A changing number in the text would make each report a new fault.
void AutoPlayer::Fault(std::vector<std::string>& into, const std::string& text) {
    char at[32];
    std::snprintf(at, sizeof at, "%.0f s: ", GameTime());
    // One line per kind of fault is enough to find it; the count would only repeat it.
    for (const std::string& seen : into)
        if (seen.find(text) != std::string::npos) return;
    into.push_back(at + text);
    Log("FAULT " + text);
}

// Looks at the game without touching it: gathers statistics, checks rules that must hold and times
// states that should pass. It works by comparing with what it saw the last time, so the last...
// fields have to be updated after they are used.
void AutoPlayer::Observe() {
    const int second = frames_ / FPS;
    // Frame and several loops call this, often more than once in the same second. The guard makes
    // one observation of it, so the other calls cost almost nothing.
    if (second == lastObservedSecond_) return;
    lastObservedSecond_ = second;
    SaveData* save = SaveData::HasSaveFileLoaded() ? SaveData::Current() : nullptr;
    if (!save) return;
    ActStats& act = CurrentAct();
    // Adds the time since the last full observation, not a fixed second. Seconds without a loaded
    // save return above and are added to the act seen next.
    act.gameTime += static_cast<float>(frames_ - lastObservedFrame_) / FPS;
    lastObservedFrame_ = frames_;
    const auto wallNow = std::chrono::steady_clock::now();
    act.wallTime += std::chrono::duration<float>(wallNow - lastObservedWall_).count();
    lastObservedWall_ = wallNow;
    if (EndingManager* ending = EndingManager::Current(); ending && ending->SecondEndingStarted() &&
                                                         ending_.secondEndingGameTime < 0) {
        ending_.secondEndingGameTime = GameTime();
        ending_.secondEndingWallTime = WallSeconds();
        Log("the second ending");
    }
    reachedAct_ = std::max(reachedAct_, save->currentAct);

    // Invariants.
    const double money = save->layerOne.money;
    if (!std::isfinite(money)) Fault(invariantFailures_, "money is not finite");
    if (save->layerOne.loans.size() > 3) Fault(invariantFailures_, "more than three loans");
    if (save->currentAct < 1 || save->currentAct > PrestigeManager::MAX_FULL_GAME_ACT)
        Fault(invariantFailures_, "act " + std::to_string(save->currentAct));
    if (save->prestigeCurrency < 0) Fault(invariantFailures_, "negative prestige currency");
    for (const auto& [id, progress] : save->layerOne.ticketProgressionDict)
        if (progress.level > PerkManager::GetTicketMaxLevel(id))
            Fault(invariantFailures_, id + " above its level cap");
    if (errors_) {
        // Fault prints through this class's own Log and not through eng::Log. Logging an error
        // there with the lock held would lead back into ErrorCounter::Write, which takes the same
        // lock.
        std::lock_guard<std::mutex> lock(errors_->mutex);
        for (const std::string& line : errors_->lines) Fault(errorLines_, line);
        // Emptying the list makes room for new messages under its limit of 200.
        errors_->lines.clear();
    }

    // Statistics: loans, bankruptcies, deaths and currency as they change.
    if (lastLoanCount_ >= 0 && save->loanCount > lastLoanCount_)
        act.loans += save->loanCount - lastLoanCount_;
    // A negative last value means that nothing was seen before, so the loans a save already had
    // when it was loaded are not counted.
    lastLoanCount_ = save->loanCount;
    DialogueManager* dm = DialogueManager::Current();
    const bool bankruptcyCall = dm && dm->currentDialogue && dm->currentDialogue->id == "totalBankruptcy";
    if (bankruptcyCall && !bankruptcyCallSeen_) ++act.bankruptcies;
    // The call is on for many seconds; remembering it makes one call count as one bankruptcy.
    bankruptcyCallSeen_ = bankruptcyCall;
    const bool dying = PrestigeManager::IsDying();
    // Counts at the moment dying begins. A run the player ends by prestige goes through dying as
    // well and is not counted as a death.
    if (dying && !wasDying_ && !(PrestigeManager::Current() && PrestigeManager::Current()->isPrestiging)) {
        if (save->deathByFinalChance)
            ++act.deathsFinalChance;
        else
            ++act.deathsOther;
    }
    wasDying_ = dying;
    if (lastCurrency_ >= 0 && save->prestigeCurrency > lastCurrency_ && save->isPrestiging)
        act.currencyEarned += save->prestigeCurrency - lastCurrency_;
    if (lastCurrency_ >= 0 && save->prestigeCurrency < lastCurrency_)
        act.currencySpent += lastCurrency_ - save->prestigeCurrency;
    lastCurrency_ = save->prestigeCurrency;
    // A soul paid for a lost Final Chance (a new run starts with none: that is no spending).
    if (lastSouls_ >= 0 && save->layerOne.souls < lastSouls_ && !PrestigeManager::IsDying() &&
        save->prestigeCount == lastPrestigeCount_)
        ending_.soulsSpent += lastSouls_ - save->layerOne.souls;
    lastSouls_ = save->layerOne.souls;
    // Updated after the test for spent souls, which needs the count of the last observation to
    // notice that a new run has begun.
    lastPrestigeCount_ = save->prestigeCount;

    // Soft-lock detectors.
    const bool tree = PrestigePanel::IsActive();
    if (dying && !tree) {
        if (dyingSince_ < 0) dyingSince_ = frames_;
        // Timed in frames from the first observation of the death, so the fault appears once more
        // than 3600 frames have passed without the tree.
        if (frames_ - dyingSince_ > DEATH_WITHOUT_TREE * FPS &&
            !(PrestigeManager::Current() && PrestigeManager::Current()->isPrestiging))
            Fault(softLocks_, "a death with no tree for 60 s");
    } else {
        dyingSince_ = -1;
    }
    Phone* phone = Phone::Current();
    if (pickupTriedAt_ >= 0 && phone && phone->IsRinging() &&
        frames_ - pickupTriedAt_ > RING_UNANSWERED * FPS)
        Fault(softLocks_, "a ring unanswered 30 s after a pickup");
    // A phone that has stopped ringing clears the time of the pickup, so the next ring starts with
    // a fresh one.
    if (!phone || !phone->IsRinging()) pickupTriedAt_ = -1;
    // The tree after a death is meant to be open and may stay as long as the player needs it; any
    // other panel is on the clock.
    const bool unasked = Player::PanelOverlayActive() && !(tree && dying);
    if (unasked) {
        if (panelSince_ < 0) panelSince_ = frames_;
        if (frames_ - panelSince_ > PANEL_OPEN * FPS) {
            // Which one, so the report says what to close.
            std::string which;
            auto add = [&](bool open, const char* name) {
                if (open) which += (which.empty() ? "" : ", ") + std::string(name);
            };
            add(Player::Current() && Player::Current()->panelOverlayActive, "a popup");
            add(PauseMenu::Current() && PauseMenu::Current()->IsActive(), "the pause menu");
            add(SettingsMenu::Current() && SettingsMenu::Current()->IsActive(), "the settings");
            add(PrestigePanel::IsActive(), "the tree");
            add(BadgeCollection::IsActive(), "the badge collection");
            add(NightMarket::IsActive(), "the night market");
            add(AutoBuyerUI::IsActive(), "the subscription chooser");
            add(LoanPanel::IsActive(), "the loans panel");
            Fault(softLocks_, "a panel open for 120 s (" + which + ")");
        }
    } else {
        panelSince_ = -1;
    }
    Player* player = Player::Current();
    // Only a call on its way counts: the game's own rescue flag stays up after the lender hung up.
    const bool rescueComing = DialogueManager::IsQueuedOrPlaying("bankrupt") ||
                              DialogueManager::IsQueuedOrPlaying("totalBankruptcy");
    // Broke: no money, or money that buys no card (loans raise every price, the Day Job's too).
    double cheapest = -1;
    // Finds the lowest price among the open ticket rows, leaving out the Final Chance, which is no
    // way back to money. It stays negative when there is no such row.
    if (TicketShop* shop = TicketShop::Current())
        for (auto& weak : shop->shopPanelList)
            if (ShopPanel* row = weak.Get();
                row && !row->IsLocked && row->IsTicketRow() && !IsFinalChanceRow(row->Data.id)) {
                const double price = row->CalculatePrice();
                if (cheapest < 0 || price < cheapest) cheapest = price;
            }
    // Less than half a unit rounds to 0 and counts as nothing. With 3 in the wallet and 5 as the
    // lowest price the player is broke too, although not at zero.
    const bool broke = std::round(money) <= 0 || (cheapest > 0 && money < cheapest);
    // Being broke is harmless while a rescue call is coming, a death is under way or a card on the
    // table can still pay. Any of these, or money again, starts the count afresh.
    if (broke && player && !rescueComing && !dying && !CanEarnFromTable()) {
        if (brokeSince_ < 0) brokeSince_ = frames_;
        if (frames_ - brokeSince_ > BROKE_WITHOUT_RESCUE * FPS)
            Fault(softLocks_, "broke with nothing on the table that can bring money back and no Loan card coming");
    } else {
        brokeSince_ = -1;
    }
    char digest[160];
    // A short text of what moves when the game goes on. With 17 digits two different amounts of
    // money give different texts, so even a tiny income counts as a change.
    std::snprintf(digest, sizeof digest, "%.17g|%d|%d|%d|%d|%zu", money,
                  player ? player->TableItemCount() : -1, save->currentAct, save->prestigeCount,
                  save->prestigeCurrency, save->dialoguesPlayed.size());
    if (lastDigest_ != digest) {
        lastDigest_ = digest;
        unchangedSince_ = frames_;
    } else if (frames_ - unchangedSince_ > NOTHING_CHANGES * FPS) {
        Fault(softLocks_, "10 game minutes with no change");
        // Starts a new count after the report, so the fault is not raised again at each second
        // that follows.
        unchangedSince_ = frames_;
    }
}

// Tells Observe whether a player without money can still get some from the cards lying there.
// Where nothing can be judged yet, as without a player or during a load, it says yes, so no false
// alarm is raised.
bool AutoPlayer::CanEarnFromTable() const {
    Player* player = Player::Current();
    if (!player) return true;
    // Cards still flying back in after a load: not judged yet.
    if (SaveManager* saves = SaveManager::Current(); saves && !saves->PendingTableItemSaves().empty()) return true;
    StaticData* registry = StaticData::Current();
    PlayerScratching* scratching = player->Scratching();
    ScratchBot* bot = ScratchBot::Current();
    const bool botShown = bot && bot->gameObject()->activeInHierarchy();
    for (auto& weak : player->TableItems()) {
        TableItem* item = weak.Get();
        if (!item || item->IsMarkedForDestroy()) continue;
        const std::string& id = item->Data.id;
        // A Loan card and a finished card can bring money without any scratching by hand, and a
        // card whose collider is off is already in a gadget's hands.
        if (id == "Loan" || item->AutoScratched || !item->col.enabled) return true;
        // A catalog or the badge collection brings no money back.
        const TicketData* data = registry ? registry->ticketData.Find(id) : nullptr;
        if (!data) continue;
        // A broke player buys no better coin: the card is played by this coin or by the scratch bot.
        if (!scratching || !scratching->IsCoinTooWeakFor(*data)) return true;
        // The same limit as in FeedScratchBot: the bot can do a card up to 2 harder than its
        // strength.
        if (botShown && bot->Strength() - ScratchBot::GetTicketHardness(id) >= -2) return true;
    }
    return false;
}

// Clicks on the dialogue's panel until the call has ended, for at most 100 clicks. Unlike
// AnswerPhone it does not pick anything up, so it also serves calls that start by themselves, such
// as the one at a death.
void AutoPlayer::ClickThroughCall() {
    // At least a frame: the panel may still be sliding out after its last line.
    Frame();
    DialogueManager* dm = DialogueManager::Current();
    if (!dm) return;
    eng::Weak<DialogueManager> weak(dm);
    eng::RectTransform* panel = dm->panel.Get();
    const eng::Vec2 at = CanvasCentreOnScreen(panel ? panel->gameObject() : nullptr);
    for (int i = 0;
         i < 100 && weak.Get() && weak.Get()->currentDialogue && DialogueManager::IsActive() && !Done();
         ++i) {
        Click(at);
        Wait(FPS / 5);
        Observe();
    }
}

// Spends the currency in the tree and then starts the next run. The nodes come from NODE_PRIORITY,
// one level per round, until none can be paid; then the prestige button and its confirmation are
// pressed.
void AutoPlayer::PlayTree() {
    PrestigePanel* tree = PrestigePanel::Current();
    SaveData* save = SaveData::Current();
    if (!tree || !save) return;
    Wait(static_cast<int>(Policy::CONFIRM_DELAY * FPS));  // the board slides in
    for (int round = 0; round < 200 && !Done(); ++round) {
        PrestigeUpgradePanel* pick = nullptr;
        // Each round begins again at the top of the list. The first node is therefore bought up as
        // far as the money goes before the second gets its turn, and a node that a purchase has
        // just made visible is found by its rank.
        for (const std::string& id : NODE_PRIORITY) {
            // Left out are nodes the tree does not have, does not show yet, has sold completely or
            // sells for more than is left.
            PrestigeUpgradePanel* node = tree->FindNode(id);
            if (!node || !node->IsShown() || node->IsMaxed() || node->CurrentPrice > save->prestigeCurrency)
                continue;
            pick = node;
            break;
        }
        if (!pick) break;
        const std::string id = pick->Data->id;
        const int before = pick->BoughtCount();
        eng::Button* hit = pick->button.Get();
        // The first press picks the node, and the info panel's button then buys it.
        Click(CanvasCentreOnScreen(hit ? hit->gameObject() : nullptr));
        Wait(static_cast<int>(Policy::NODE_PRESS_DELAY * FPS));
        PrestigeUpgradeInfoPanel* info = tree->infoPanel.Get();
        eng::Button* buy = info ? info->button.Get() : nullptr;
        if (buy && buy->gameObject()->activeInHierarchy()) Click(CanvasCentreOnScreen(buy->gameObject()));
        Wait(static_cast<int>(Policy::NODE_PRESS_DELAY * FPS));
        // Nothing was gained, so the same node would be picked again. Leaving the loop here saves
        // up to 200 useless rounds.
        if (pick->BoughtCount() <= before) {
            Log("the tree would not sell " + id);
            break;
        }
        ++nodesBought_;
        Log("tree: bought " + id + " level " + std::to_string(pick->BoughtCount()));
    }
    Observe();
    eng::Button* next = tree->prestigeButton.Get();
    if (!next) return;
    Log("tree: next run");
    Click(CanvasCentreOnScreen(next->gameObject()));
    Wait(static_cast<int>(Policy::CONFIRM_DELAY * FPS));
    Popup* confirm = tree->prestigeConfirmPopup.Get();
    eng::Button* yes = confirm ? confirm->button.Get() : nullptr;
    if (yes && yes->gameObject()->activeInHierarchy()) Click(CanvasCentreOnScreen(yes->gameObject()));
    // The new run has its own PrestigeManager. Waiting for the old one to go, another to stand in
    // its place and the cards to land keeps the next steps off the scene that is being left.
    eng::Weak<PrestigeManager> old(PrestigeManager::Current());
    WaitFor([&] { return !old.Get() && PrestigeManager::Current() && AllLanded(); }, 6 * FPS);
    // What was set aside belongs to the old table, and what was too hard may not be so for the
    // next run, so all three lists start empty.
    skipped_.clear();
    retryLater_.clear();
    tooHard_.clear();
    // Run measures from here when the policy ends a run with the prestige button.
    runStartFrame_ = frames_;
    ++CurrentAct().runs;
    Log("new run in act " + std::to_string(SaveData::Current() ? SaveData::Current()->currentAct : 0));
}

// Ends the run on purpose by holding the button until its bar is full. True means that the run's
// death has begun; after false, Run goes on playing and tries again on a later turn.
bool AutoPlayer::HoldPrestigeButton() {
    PrestigeManager* manager = PrestigeManager::Current();
    ButtonProgressBar* hold = manager ? manager->prestigeButton.Get() : nullptr;
    if (!hold || !hold->gameObject()->activeInHierarchy()) return false;
    const eng::Vec2 at = CanvasCentreOnScreen(hold->gameObject());
    Log("holding the prestige button");
    world_.PointerMove(at);
    Frame();
    world_.PointerDown(at);
    Wait(static_cast<int>((hold->duration + 0.3f) * FPS));
    world_.PointerUp(at);
    Frame();
    return PrestigeManager::IsDying();
}

// Saves, loads the scene again and reports any difference as a fault. Three looks make up the
// state after it: ids, money and levels on the first frame, places once the fixed items are back,
// and a last wait for the rest before play goes on.
void AutoPlayer::ReloadCheck() {
    WaitFor([&] { return AllLanded(); }, 5 * FPS);
    const TableState before = Capture();
    if (SaveManager* saves = SaveManager::Current()) saves->Save();
    Frame();
    world_.LoadScene("Game");
    skipped_.clear();
    retryLater_.clear();
    Frame();
    // Taken on the first frame of the new scene, before the cat, the bots or the subscription can
    // change money or table; the cards still flying back in count with the ones lying there.
    TableState after = Capture();
    if (SaveManager* saves = SaveManager::Current())
        for (const TableItemSave& pending : saves->PendingTableItemSaves()) after.itemIds.push_back(pending.id);
    // The ids of the waiting cards were added at the end, and Compare needs both lists in the same
    // order.
    std::sort(after.itemIds.begin(), after.itemIds.end());
    // Cards on the sticky mat and the bot's finished ones come back at their place on the rebuild's
    // first step, all at once; taken then, before the cat cashes a finished one out.
    WaitFor([&] {
        SaveManager* saves = SaveManager::Current();
        if (!saves) return false;
        for (const TableItemSave& pending : saves->PendingTableItemSaves())
            if (!pending.ComeInFromTop()) return false;
        return true;
    }, 2 * FPS);
    // Only the places are taken from this later look; money and ids stay as they were on the first
    // frame, before play could change them.
    after.placedItems = Capture().placedItems;
    WaitFor([&] { return AllLanded(); }, 10 * FPS);
    ++reloads_;
    const std::string mismatch = Compare(before, after);
    if (!mismatch.empty()) Fault(reloadMismatches_, mismatch);
    Log(mismatch.empty() ? "reload kept the table" : "reload: " + mismatch);
}

// Pays back the first loan when there is plenty of money, checked every 10 game seconds at most.
// The panel is opened, the pay button held and the panel closed again. True means that the save
// holds fewer loans than before.
bool AutoPlayer::PayOffLoan() {
    if (policy_.payOffMultiple <= 0 || frames_ < nextPayOffCheck_) return false;
    nextPayOffCheck_ = frames_ + 10 * FPS;
    SaveData* save = SaveData::HasSaveFileLoaded() ? SaveData::Current() : nullptr;
    LoanPanel* loans = LoanPanel::Current();
    if (!save || !loans || save->layerOne.loans.empty()) return false;
    const double amount = save->layerOne.loans.front().amount;
    // With a multiple of 3 a loan of 100 is paid from 300 on, which leaves at least 200 to play
    // with.
    if (Money() < amount * policy_.payOffMultiple) return false;
    eng::Button* open = loans->loanPanelButton.Get();
    if (!open || !open->gameObject()->activeInHierarchy()) return false;
    Click(CanvasCentreOnScreen(open->gameObject()));
    if (!WaitFor([] { return LoanPanel::IsActive(); }, FPS)) return false;
    Wait(static_cast<int>(Policy::CONFIRM_DELAY * FPS));
    const size_t before = save->layerOne.loans.size();
    LoanGroup* row = loans->loanGroups.empty() ? nullptr : loans->loanGroups.front().Get();
    ButtonProgressBar* hold = row ? row->payOffButton.Get() : nullptr;
    if (hold && hold->gameObject()->activeInHierarchy()) {
        const eng::Vec2 at = CanvasCentreOnScreen(hold->gameObject());
        world_.PointerMove(at);
        Frame();
        world_.PointerDown(at);
        Wait(static_cast<int>((hold->duration + 0.3f) * FPS));
        world_.PointerUp(at);
        Frame();
    }
    const bool paid = SaveData::Current() && SaveData::Current()->layerOne.loans.size() < before;
    if (paid) {
        ++loansPaidOff_;
        Log("paid off a loan of " + std::to_string(amount));
    }
    // The panel is closed whether or not the payment worked, because an open one would stand in
    // the way of the next presses.
    if (eng::Button* back = loans->backButton.Get(); back && back->gameObject()->activeInHierarchy())
        Click(CanvasCentreOnScreen(back->gameObject()));
    WaitFor([] { return !LoanPanel::IsActive(); }, FPS);
    return paid;
}

// Closes the badge collection or the loans panel when one of them is open at the start of a turn,
// where no step of this player expects it. It gives false when neither is open or the back button
// cannot be pressed.
bool AutoPlayer::CloseStrayPanel() {
    if (BadgeCollection::IsActive()) {
        // A press meant for the table that landed on the collection opened it.
        BadgeCollection* badges = BadgeCollection::Current();
        eng::Button* back = badges ? badges->backButton.Get() : nullptr;
        if (!back || !back->gameObject()->activeInHierarchy()) return false;
        Log("closing the badge collection a stray press opened");
        Wait(static_cast<int>(Policy::CONFIRM_DELAY * FPS));
        Click(CanvasCentreOnScreen(back->gameObject()));
        WaitFor([] { return !BadgeCollection::IsActive(); }, FPS);
        return true;
    }
    if (!LoanPanel::IsActive()) return false;
    LoanPanel* loans = LoanPanel::Current();
    eng::Button* back = loans ? loans->backButton.Get() : nullptr;
    if (!back || !back->gameObject()->activeInHierarchy()) return false;
    Log("closing the loans panel a stray press opened");
    Click(CanvasCentreOnScreen(back->gameObject()));
    WaitFor([] { return !LoanPanel::IsActive(); }, FPS);
    return true;
}

// Saves at once and steps the world directly, so this frame is neither counted in the game time
// nor timed.
void AutoPlayer::SaveNow() {
    if (SaveManager* saves = SaveManager::Current()) saves->Save();
    world_.Step(1);
}

// Tells Run whether to stop because of the ending. Giving up on the final screen stops it as well,
// whatever the goal; Run tells the two apart by goalReached_.
bool AutoPlayer::EndingGoalReached() {
    if (goalReached_ || finalScreenGaveUp_) return true;
    if (goal_ == Goal::None) return false;
    // The second ending (waited out) ends the game's story as the credits do: once its death has
    // brought the tree, the run is over.
    if (ending_.secondEndingGameTime >= 0 && PrestigePanel::IsActive()) return goalReached_ = true;
    // Pressing a button on the final screen is not enough: the goal counts as reached when its
    // effect shows, the main menu scene after "menu" or the tree after "prestige".
    if (goal_ != Goal::FinalScreen || ending_.finalPressed.empty()) return false;
    if (ending_.finalPressed == "menu") {
        eng::Scene* scene = world_.scenes().GetActiveScene();
        if (scene && scene->name() == "Main Menu") ending_.finalPressWorked = goalReached_ = true;
    } else if (ending_.finalPressed == "prestige" && PrestigePanel::IsActive()) {
        ending_.finalPressWorked = goalReached_ = true;
    }
    return goalReached_;
}

// The main loop. Each turn takes the first step in the list that applies and then starts over,
// since any step can change the whole situation. States in which the table cannot be played come
// first: the tree, a death, a call, the ending, a stray panel. Then come reloads, the phone and
// the open card, and last the free choices.
void AutoPlayer::Run(bool reloadHalfway) {
    wallStart_ = lastObservedWall_ = std::chrono::steady_clock::now();
    errors_ = std::make_shared<ErrorCounter>();
    eng::Log::AddSink(errors_);
    world_.LoadScene("Game");
    WaitFor([&] { return Player::Current() && TicketShop::Current() && AllLanded(); }, 2 * FPS);
    Wait(FPS / 2);
    startMoney_ = Money();
    samples_.push_back({frames_ / float(FPS), startMoney_});
    ++CurrentAct().runs;
    // A negative frame means that no regular reloads are wanted.
    nextReloadFrame_ = reloadEvery_ > 0 ? static_cast<int>(reloadEvery_ * FPS) : -1;
    while (!Done()) {
        Observe();
        SaveData* save = SaveData::HasSaveFileLoaded() ? SaveData::Current() : nullptr;
        if (untilFinalChance_ > 0 && finalChanceAct_ >= untilFinalChance_) {
            Log("bought the Final Chance of act " + std::to_string(finalChanceAct_));
            break;
        }
        if (untilAct_ > 0 && save && save->currentAct >= untilAct_) {
            Log("reached act " + std::to_string(save->currentAct));
            break;
        }
        if (EndingGoalReached()) {
            Log(goalReached_ ? "the ending reached" : "gave up on the final screen");
            break;
        }
        if (PrestigePanel::IsActive() && PrestigePanel::Current()->IsPrestige) {
            PlayTree();
            continue;
        }
        // Nothing on the table can be played while the run is ending, so the loop just lets time
        // pass and reads the call.
        if (PrestigeManager::IsDying()) {
            // The death call is picked up by the death itself; its lines are the player's to read.
            if (DialogueManager::IsActive())
                ClickThroughCall();
            else
                Wait(10);
            continue;
        }
        if (DialogueManager::IsActive()) {
            ClickThroughCall();
            continue;
        }
        if (PlayFinale()) continue;
        if (CloseStrayPanel()) continue;
        // Reloading waits until no card is open and no super jackpot is running, as the comparison
        // covers only what lies on the table.
        if (nextReloadFrame_ >= 0 && frames_ >= nextReloadFrame_ && !OpenTicket() &&
            !SuperJackpotManager::IsActive()) {
            // The next date is set from now on, so a check that came late is not followed by
            // another right away.
            nextReloadFrame_ = frames_ + static_cast<int>(reloadEvery_ * FPS);
            ReloadCheck();
            continue;
        }
        if (policy_.prestigeButtonAfter > 0 && frames_ - runStartFrame_ > policy_.prestigeButtonAfter * FPS &&
            !OpenTicket() && HoldPrestigeButton())
            continue;
        // Done once, and only with a card on the table to compare. The first half of the run has
        // then given the save something to hold.
        if (reloadHalfway && !reloaded_ && frames_ >= maxFrames_ / 2 && !OpenTicket() && PickTicketItem()) {
            ReloadAndCompare();
            continue;
        }
        if (!OpenTicket() && AnswerPhone()) continue;
        if (Ticket* open = OpenTicket()) {
            // Left open by an earlier step: finish it, or put it back when it cannot be done.
            const std::string id = open->Data() ? open->Data()->id : "";
            // This card decides over the ending and is not cashed like the others, so it has its
            // own procedure.
            if (id == Ticket::SUPER_FINAL_CHANCE_WIN_ID) {
                PlaySuperFinalChance(open);
                continue;
            }
            // The spell's clicks step frames: the card is looked up again after them.
            const eng::Weak<Ticket> openWeak(open);
            CastSpell(open);
            if (!openWeak.Get()) continue;
            // Cashing out is tried only when the whole card is scratched. If either step fails,
            // the lines below find out why.
            if (ScratchOpenTicket(openWeak.Get()) && CashOut(openWeak.Get())) continue;
            if (PrestigeManager::IsDying()) continue;
            // A super jackpot staged its own card over this one: that card is played next.
            if (OpenTicket() && OpenTicket() != open) continue;
            // The label belongs to the card that is still open, so its kind is noted as too hard
            // before the card is put back.
            if (Ticket* still = OpenTicket(); still && still->scratchStrengthTooLowLabelVisible) {
                Log("too hard to scratch: " + id);
                tooHard_.insert(id);
            }
            if (Ticket* still = OpenTicket()) CloseTicket(still);
            continue;
        }
        if (TableItem* custom = PickCustomItem()) {
            TryCustomItem(custom);
            continue;
        }
        // Looking for upgrades can mean a trip to another tab, so it is done every 2 game seconds
        // at most.
        if (frames_ >= nextUpgradeCheck_) {
            nextUpgradeCheck_ = frames_ + 2 * FPS;
            if (BuyUpgrade()) continue;
        }
        if (UseGadgets()) continue;
        if (PayOffLoan()) continue;
        TableItem* item = PickTicketItem();
        if (!item) {
            // The wait matters when nothing can be bought: without it the turn might pass no frame
            // at all, and the loop would spin without the game ever moving on.
            if (!BuyTicket()) Wait(10);
            continue;
        }
        // A failed try has set the card aside for a while, so the next turn can choose another
        // one.
        if (!TryTicketItem(item)) Wait(5);
    }
    // Picks up what happened since the last observation, as long as a new game second has begun.
    Observe();
    // The log must not go on feeding the counter after the run; the faults found so far are
    // already in this object's own lists.
    eng::Log::RemoveSink(errors_);
}
