/*
 * Decides when an achievement is earned and carries it from game event to popup and games service.
 * Hub handlers and the per-frame idle check end in Record, which writes a new key into the save
 * document; the key then joins popupQueue. Update takes one key at a time from that queue, shows
 * it and tells the back end. The save document's list makes a repeated grant harmless, so a
 * handler may fire again for the same key. Rows must have been copied from a registry first, since
 * a key without a row is dropped.
 */
#include "Achievements/AchievementManager.h"

#include <algorithm>
#include <cctype>
#include <exception>

#include "Achievements/AndroidAchievementManager.h"
#include "Challenges/ChallengeData.h"
#include "Ending/EndingManager.h"
#include "General/GameManager.h"
#include "General/GlobalEvents.h"
#include "General/GoogleSheetsImporter.h"
#include "General/ItemSpawner.h"
#include "General/Platforms/GooglePlayManager.h"
#include "General/StaticData.h"
#include "Localization/LocalizationManager.h"
#include "Particles/God Rays/ItemUnlockPopup.h"
#include "Perks/PerkManager.h"
#include "Player/Player.h"
#include "Prestige/PrestigePanel.h"
#include "Prestige/PrestigeUpgradePanel.h"
#include "Player/PlayerInputHelper.h"
#include "Player/PlayerWallet.h"
#include "Progression/ProgressionManager.h"
#include "Save System/SaveData.h"
#include "Tickets/Scripts/SymbolSlot.h"
#include "Tickets/Scripts/TableItem.h"
#include "Tickets/Scripts/Ticket.h"
#include "UI/Ticket Shop/Scripts/TicketShop.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/Label.h"

namespace {

bool Contains(const std::vector<std::string>& list, const std::string& key) {
    return std::find(list.begin(), list.end(), key) != list.end();
}

std::string Lower(std::string text) {
    // std::tolower is undefined for negative values other than EOF, and a signed char holds such
    // values for non-ASCII bytes, hence the cast to unsigned char.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

bool EndsWith(const std::string& text, const std::string& tail) {
    // The size test comes first because the subtraction would wrap around for a text shorter than
    // the tail. For "Night Catalog" and "Catalog" it compares 7 characters from position 13 - 7 =
    // 6. Case matters.
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

const std::string& TicketId(const Ticket* ticket) {
    // The result is a reference, so the case without a ticket needs a string that outlives the
    // call. Callers can compare the id without a null check of their own.
    static const std::string none;
    return ticket && ticket->Data() ? ticket->Data()->id : none;
}

}  // namespace

namespace {
// Seconds between recording a completed challenge and queueing its popups.
constexpr float CHALLENGE_POPUP_DELAY = 0.5f;
}

// The threshold is written as text, so it is parsed once here and the idle check compares plain
// doubles each frame.
AchievementManager::AchievementManager() : napTimeMoney(GoogleSheetsImporter::ParseDouble(NAP_TIME_MONEY)) {}

AchievementManager::~AchievementManager() = default;

// ---- granting ------------------------------------------------------------------------------------

void AchievementManager::TriggerAchievement(const std::string& id) {
    // A grant made while no tracker exists is lost, not kept for later; it takes another call to
    // earn it.
    if (AchievementManager* tracker = Current()) {
        tracker->Grant(id);
        return;
    }
    eng::Log::Warning("Achievement \"" + id + "\" not granted: the achievement tracker is not up");
}

void AchievementManager::Grant(const std::string& id) {
    // Adds no key for a repeated or unknown id, one for a normal grant, and two when the grant
    // completes the set: the id itself, then "Achievement Hunter".
    for (std::string& key : Record(id)) popupQueue.push_back(std::move(key));
}

std::vector<std::string> AchievementManager::Record(const std::string& id) {
    std::vector<std::string> recorded;
    // Tested before the save document, so an unknown key stays quiet even when nothing is loaded.
    if (!FindRow(id)) return recorded;
    if (!SaveData::HasSaveFileLoaded()) {
        // Nowhere to record it; granting it later is better than a popup for nothing.
        eng::Log::Warning("Achievement \"" + id + "\" not granted: no save document is loaded");
        return recorded;
    }
    SaveData& save = *SaveData::Current();
    if (Contains(save.achievementsGotten, id)) return recorded;
    // The key must be in the list before CheckAchievementHunter runs, because that check reads the
    // same list and would otherwise find this very key missing.
    save.achievementsGotten.push_back(id);
    recorded.push_back(id);
    CheckAchievementHunter(recorded);
    return recorded;
}

bool AchievementManager::AchievementGotten(const std::string& id) {
    return SaveData::HasSaveFileLoaded() && Contains(SaveData::Current()->achievementsGotten, id);
}

// Record and this method call each other. The recursion ends after one round: the inner Record has
// already stored the hunter key when it comes back here, so the first test returns. With rows A, B
// and the hunter, and A already gotten, recording B yields B and then the hunter.
void AchievementManager::CheckAchievementHunter(std::vector<std::string>& recorded) {
    // The row test also covers an empty table, where the loop below would find nothing missing.
    if (AchievementGotten(ACHIEVEMENT_HUNTER) || !FindRow(ACHIEVEMENT_HUNTER)) return;
    for (const Row& row : rows)
        if (row.key != ACHIEVEMENT_HUNTER && !AchievementGotten(row.key)) return;
    for (std::string& key : Record(ACHIEVEMENT_HUNTER)) recorded.push_back(std::move(key));
}

// ---- rows ----------------------------------------------------------------------------------------

const AchievementManager::Row* AchievementManager::FindRow(const std::string& key) const {
    // The result points into rows and is invalid after the next RefreshRows, so use it at once and
    // do not store it.
    for (const Row& row : rows)
        if (row.key == key) return &row;
    return nullptr;
}

void AchievementManager::RefreshRows(const StaticData& registry) {
    // Replaces the whole copy, so keys gone from the new table can no longer be granted. Keys
    // already in the save document or the popup queue stay there.
    rows.clear();
    for (const auto& [key, data] : registry.achievementData)
        rows.push_back({key, data.tokens, data.smallPopup, ItemSpawner::FindSprite(key)});
}

bool AchievementManager::HasAllTicketsAvailable() {
    TicketShop* shop = TicketShop::Current();
    ProgressionManager* progression = ProgressionManager::Current();
    // Needs exactly 4 active catalogs.
    if (!shop || !progression || shop->ActiveCatalogs() != 4) return false;
    const ProgressionGoalData* goal = progression->CurrentGoal();
    // No current goal counts as every goal reached. Otherwise only a goal that rewards "Final
    // Chance_4" may still be open.
    if (!goal) return true;
    for (const auto& reward : goal->rewards)
        if (reward.id == "Final Chance_4") return true;
    return false;
}

// ---- back end ------------------------------------------------------------------------------------

IAchievementManager& AchievementManager::BackEnd() {
    // Made only while none is set, so a back end put in place beforehand keeps the default from
    // being created.
    if (!achievementManager) achievementManager = std::make_unique<AndroidAchievementManager>();
    return *achievementManager;
}

void AchievementManager::SetBackEnd(std::unique_ptr<IAchievementManager> backEnd) {
    // The old back end is destroyed here, together with the answers it was still waiting for.
    // Passing null brings the default back at the next BackEnd call.
    achievementManager = std::move(backEnd);
}

void AchievementManager::SyncAchievements() {
    // This runs from Start and from the sign-in event, so an exception from the service must end
    // here and not escape into either caller.
    try {
        // Nobody waits for it: the answers are handled as they come in.
        (void)BackEnd().SyncAchievements();
    } catch (const std::exception& e) {
        eng::Log::Error(std::string("Failed to sync achievements! ") + e.what());
    } catch (...) {
        eng::Log::Error("Failed to sync achievements! unknown error");
    }
}

void AchievementManager::ResetAllAchievements() {
    BackEnd().ResetAllAchievements();
}

// ---- lifecycle -----------------------------------------------------------------------------------

void AchievementManager::Awake() {
    // The first game scene's registry can have loaded before this scene was built.
    if (StaticData* registry = StaticData::Current()) RefreshRows(*registry);
    // The handlers capture a weak reference, so one that is called after the tracker is gone finds
    // null and does nothing.
    eng::Weak<AchievementManager> self(this);
    subscriptions += StaticData::OnTablesLoaded().Subscribe([self](const StaticData& registry) {
        if (auto* me = self.Get()) me->RefreshRows(registry);
    });
    // The hub is built beside us in the persistent scene; hearing it from Awake on catches the
    // first game scene's load event, which can come before our first frame.
    Subscribe();
}

void AchievementManager::Start() {
    // Update polls only a back end that exists, so it is created here before the first poll.
    BackEnd();
    // A second try for the case that the hub did not exist yet in Awake; after a successful first
    // try it returns at once.
    Subscribe();
    // On the program's first game scene the save document is loaded before the persistent scene
    // is up, so its synchronisation could not reach us then: make up for it now.
    if (SaveData::HasSaveFileLoaded()) SyncAchievements();
}

void AchievementManager::Subscribe() {
    // Without this flag the call from Start would add every handler twice, and counters such as
    // deathCount would go up by two per event.
    if (subscribed) return;
    GlobalEvents* hub = GlobalEvents::Current();
    // Leaves the flag down, so a later call can still subscribe. The sign-in handler waits for the
    // hub too, which lets one flag stand for all subscriptions.
    if (!hub) return;
    subscribed = true;
    eng::Weak<AchievementManager> self(this);
    // The save document is loaded (and synchronised) before the sign-in has finished, so that
    // synchronisation finds the player signed out: mirror again as soon as the sign-in succeeds.
    subscriptions += GooglePlayManager::Current().OnSignedIn.Subscribe([self] {
        if (auto* me = self.Get()) me->SyncAchievements();
    });
    subscriptions += hub->OnJackpot.Subscribe([self](Ticket* t) {
        if (auto* me = self.Get()) me->OnJackpot(t);
    });
    subscriptions += hub->OnTicketCashedOut.Subscribe([self](Ticket* t, double amount, bool user) {
        if (auto* me = self.Get()) me->OnTicketCashedOut(t, amount, user);
    });
    subscriptions += hub->OnSymbolSlotRevealed.Subscribe([self](SymbolSlot* s, Ticket* t) {
        if (auto* me = self.Get()) me->OnSymbolSlotRevealed(s, t);
    });
    subscriptions += hub->OnTicketTrashed.Subscribe([self](Ticket* t) {
        if (auto* me = self.Get()) me->OnTicketTrashed(t);
    });
    subscriptions += hub->OnTableItemTrashed.Subscribe([self](TableItem* i) {
        if (auto* me = self.Get()) me->OnTableItemTrashed(i);
    });
    subscriptions += hub->OnDeathByFinalChance.Subscribe([self] {
        if (auto* me = self.Get()) me->OnDeathByFinalChance();
    });
    subscriptions += hub->OnChallengeCompleted.Subscribe([self](const ChallengeData* c) {
        if (auto* me = self.Get()) me->OnChallengeCompleted(c);
    });
    subscriptions += hub->OnTableItemSpawned.Subscribe([self](TableItem* i) {
        if (auto* me = self.Get()) me->OnTableItemSpawned(i);
    });
    subscriptions += hub->OnFinalChanceScratched.Subscribe([self](bool died) {
        if (auto* me = self.Get()) me->OnFinalChanceScratched(died);
    });
    subscriptions += hub->OnGameSceneLoaded.Subscribe([self] {
        if (auto* me = self.Get()) me->OnGameSceneLoaded();
    });
    subscriptions += hub->OnPrestigeUpgradeBought.Subscribe([self](PrestigeUpgradePanel* n) {
        if (auto* me = self.Get()) me->OnPrestigeUpgradeBought(n);
    });
}

void AchievementManager::Update() {
    // Polled first, because an answer can add keys to the save document, and the nap check further
    // down then already sees them in this frame.
    if (achievementManager) achievementManager->Poll();
    UpdatePopups();
    UpdateNapTime();
}

// ---- popups --------------------------------------------------------------------------------------

void AchievementManager::UpdatePopups() {
    // One popup at a time: the flag stays up until the shown popup calls back, and later grants
    // wait in the queue.
    if (isShowingPopup || popupQueue.empty()) return;
    // A jackpot's own popup (the same place on screen) finishes first: two at once read as neither.
    if (eng::Engine* engine = eng::Engine::Instance())
        for (ItemUnlockPopup* other : engine->FindAll<ItemUnlockPopup>(false))
            if (other->jackpot && other->isPlaying && other != achievementPopup.Get() &&
                other != smallAchievementPopup.Get())
                return;
    // The key leaves the queue and the flag goes up before Show is called. Raised afterwards, the
    // flag would undo a callback that came at once, and the queue would stand still.
    std::string key = std::move(popupQueue.front());
    popupQueue.pop_front();
    isShowingPopup = true;

    const Row* row = FindRow(key);
    // Rows may have been refreshed since the grant. A key that lost its row still gets the large
    // popup, without a sprite.
    const bool small = row && row->smallPopup;
    const std::string description = LocalizationManager::GetDescription(key);
    for (ItemUnlockPopup* popup : {achievementPopup.Get(), smallAchievementPopup.Get()})
        if (popup)
            if (eng::Label* label = popup->descriptionLabel.Get()) label->SetText(description);
    ItemUnlockPopup* popup = small ? smallAchievementPopup.Get() : achievementPopup.Get();
    if (popup) {
        eng::Weak<AchievementManager> self(this);
        popup->Show(row ? row->sprite : nullptr, LocalizationManager::GetName(key), 0, [self] {
            if (auto* me = self.Get()) me->isShowingPopup = false;
        });
    } else {
        eng::Log::Error("No achievement popup to show \"" + key + "\"");
        // Lowered by hand, since no popup will call back; the next key gets its turn in the next
        // frame.
        isShowingPopup = false;
    }
    // Reached with or without a popup, so a missing popup does not keep the unlock from the
    // service.
    BackEnd().UnlockAchievement(key);
}

// ---- nap time ------------------------------------------------------------------------------------

bool AchievementManager::AnyKeyPressedThisFrame() {
    for (bool pressed : eng::Input::Current().keyPressed)
        if (pressed) return true;
    return false;
}

void AchievementManager::UpdateNapTime() {
    // Once the key is in the save document, the timer no longer runs at all.
    if (AchievementGotten(NAP_TIME)) return;
    // The main menu pauses the idle time without resetting it.
    if (GameManager* game = GameManager::Current(); game && game->IsInMainMenu) return;
    // Between scenes there is no money to watch: the frame does not count.
    PlayerWallet* wallet = PlayerWallet::Current();
    if (!wallet) return;
    // Unscaled time, so a changed game speed does not shorten or stretch the wait.
    idleTime += eng::Time::unscaledDeltaTime();
    const double money = wallet->Money();
    // A press restarts both halves of the condition: the clock, and the balance from which the
    // gain is measured. Only money that arrives after the last press counts.
    if (PlayerInputHelper::WasMousePressedThisFrame() || AnyKeyPressedThisFrame()) {
        idleTime = 0;
        moneyBeforeIdle = money;
    }
    // With the default of 300 seconds, a gain of at least napTimeMoney grants once idleTime passes
    // 300; a gain that comes later still grants in the frame it is reached.
    if (idleTime > napTimeDuration && money - moneyBeforeIdle >= napTimeMoney) {
        TriggerAchievement(NAP_TIME);
        // If the grant did not go through, for example without a loaded save document, the next
        // attempt comes after another full wait and not in every frame.
        idleTime = 0;
    }
}

// ---- events --------------------------------------------------------------------------------------

void AchievementManager::OnJackpot(Ticket* ticket) {
    if (!ticket) return;
    if (ticket->IsFirstTicketOpenedThisPrestige) TriggerAchievement("Jackpot on First Ticket");
    if (TicketId(ticket) == "Day Job") TriggerAchievement("Win your job");
    // The left-to-right order matters for cost: GotAllJackpots is asked only when all tickets are
    // available and the key is still missing.
    if (HasAllTicketsAvailable() && !AchievementGotten("Winning streak") &&
        EndingManager::GotAllJackpots(false))
        TriggerAchievement("Winning streak");
}

void AchievementManager::OnTicketCashedOut(Ticket* ticket, double amount, bool /*isUserAction*/) {
    if (!ticket || !ticket->Data()) return;
    if (TicketId(ticket) == "Loan") TriggerAchievement("Take Loan");
    const double price = ticket->Data()->price;
    // Without this test, any payout from a free ticket would exceed every multiple of its price.
    if (price > 0) {
        // The tiers add up and the limits are exclusive. At a price of 5, a payout of 5000 grants
        // nothing, 5001 grants "Lucky ticket", and 500001 grants all three in one call.
        if (amount > price * 1000) TriggerAchievement("Lucky ticket");
        if (amount > price * 10000) TriggerAchievement("Big win");
        if (amount > price * 100000) TriggerAchievement("High level gambling");
    }
    PlayerWallet* wallet = PlayerWallet::Current();
    if (!wallet || !SaveData::HasSaveFileLoaded()) return;
    const double money = wallet->Money();
    const bool boughtScratchOff = SaveData::Current()->layerOne.boughtScratchOff;
    // boughtScratchOff is set by OnTableItemSpawned and is never lowered in this class, so one
    // catalog ticket rules out both grants for as long as the flag stays set. Reaching 20000001
    // without one grants both together.
    if (money > 2000 && !boughtScratchOff) TriggerAchievement("Honest work");
    if (money > 20000000 && !boughtScratchOff) TriggerAchievement("Workaholic");
}

void AchievementManager::OnSymbolSlotRevealed(SymbolSlot* slot, Ticket* ticket) {
    // Slots of other tickets neither add to the streak nor break it.
    if (!slot || TicketId(ticket) != "Day Job") return;
    if (slot->Data() && slot->Data()->id == "Broken") {
        // The old value is compared, so the second broken plate in a row grants: the first sees 0
        // and leaves 1, the second sees 1 and leaves 2. A third sees 2 and does not ask again.
        if (consecutiveBrokenPlates++ == 1) TriggerAchievement("Broken Plates");
    } else {
        // A slot without data also ends the streak.
        consecutiveBrokenPlates = 0;
    }
}

void AchievementManager::OnTicketTrashed(Ticket* ticket) {
    if (!ticket || !ticket->Data() || TicketId(ticket) == "Day Job") return;
    bool jackpot = false;
    // Only the jackpot flag is wanted, so the returned value is ignored. Symbols not yet revealed
    // are left out, so a jackpot the player has not uncovered does not count.
    ticket->GetValue(&jackpot, /*_includeNonRevealed*/ false, /*_updateMultLabel*/ false);
    if (jackpot) TriggerAchievement("Trash Jackpot");
}

void AchievementManager::OnTableItemTrashed(TableItem* item) {
    if (!item) return;
    const std::string& id = item->Id();
    // Finds the word anywhere in the id and in any case, unlike OnFinalChanceScratched, which
    // wants the exact ending "Catalog".
    if (Lower(id).find("catalog") != std::string::npos)
        TriggerAchievement("Trash Catalog");
    else if (id == "Loan")
        TriggerAchievement("Trash Loan");
}

void AchievementManager::OnDeathByFinalChance() {
    if (!SaveData::HasSaveFileLoaded()) return;
    // The count lives in the save document, so it goes on across sessions.
    const int deaths = ++SaveData::Current()->deathCount;
    // Each step uses >= and not ==, so a death also makes up for earlier steps that were never
    // recorded: at a count of 3, a missing "Death_1" is granted as well.
    if (deaths >= 1) TriggerAchievement("Death_1");
    if (deaths >= 2) TriggerAchievement("Death_2");
    if (deaths >= 3) TriggerAchievement("Death_3");
    if (deaths >= 4) TriggerAchievement("Death_4");
}

void AchievementManager::OnChallengeCompleted(const ChallengeData* challenge) {
    if (!challenge) return;
    // Recorded at once: the death or the ending saves right after the completion, and a grant
    // half a second later would miss that save. Only the popups wait.
    std::vector<std::string> recorded = Record("Challenge Completed_" + challenge->id);
    // Empty when the challenge has no row or was completed before; then there is no popup either.
    if (recorded.empty()) return;
    // Copies the keys, because the call can come after this method has returned, and looks the
    // tracker up again at that time instead of holding on to this one.
    auto queue = [recorded] {
        if (AchievementManager* tracker = Current())
            for (const std::string& key : recorded) tracker->popupQueue.push_back(key);
    };
    // Owned by the hub, so a reload of the game scene in between does not lose it.
    if (GlobalEvents* hub = GlobalEvents::Current())
        hub->CallAfterTime(CHALLENGE_POPUP_DELAY, queue);
    else
        queue();
}

void AchievementManager::OnTableItemSpawned(TableItem* item) {
    StaticData* registry = StaticData::Current();
    if (!item || !registry) return;
    // Done ahead of the early returns below, since OnTicketCashedOut depends on the flag whether
    // or not all tickets are available.
    if (const TicketData* type = registry->ticketData.Find(item->Id()); type && type->catalog > 0)
        if (SaveData::HasSaveFileLoaded()) SaveData::Current()->layerOne.boughtScratchOff = true;
    if (!HasAllTicketsAvailable() || AchievementGotten("One of each please")) return;
    Player* player = Player::Current();
    if (!player) return;
    const auto& items = player->TableItems();
    for (const auto& [id, type] : registry->ticketData) {
        // Types outside the catalogs and Final Chance tickets are not required. With A and B in
        // catalogs and C at catalog 0, the table needs only A and B.
        if (type.catalog <= 0 || Ticket::IsFinalChanceTicket(id)) continue;
        // The init-capture gives the lambda its own name for id, because C++17 does not allow a
        // structured binding to be captured directly.
        bool onTable = std::any_of(items.begin(), items.end(), [&id = id](const eng::Weak<TableItem>& w) {
            TableItem* t = w.Get();
            return t && t->Id() == id;
        });
        // One absent type settles it, so the grant below is reached only when no required type was
        // missing.
        if (!onTable) return;
    }
    TriggerAchievement("One of each please");
}

// The outcome is ignored: a catalog left on the table counts whether or not the player died.
void AchievementManager::OnFinalChanceScratched(bool /*died*/) {
    Player* player = Player::Current();
    if (!player) return;
    for (const auto& w : player->TableItems())
        if (TableItem* t = w.Get(); t && EndsWith(t->Id(), "Catalog")) {
            TriggerAchievement("Skip a catalogue");
            return;
        }
}

void AchievementManager::OnGameSceneLoaded() {
    std::vector<std::string> recorded;
    // Catches up on a set completed without a grant here: the back end's synchronisation adds keys
    // straight to the save document, and a new table may have dropped the last missing row.
    CheckAchievementHunter(recorded);
    for (std::string& key : recorded) popupQueue.push_back(std::move(key));
    // All five perks must be active at the moment the scene loads; one that becomes active later
    // counts at the next load.
    if (PerkManager::TryGetActivePerk(PerkType::StarterKit) &&
        PerkManager::TryGetActivePerk(PerkType::AirCondition) &&
        PerkManager::TryGetActivePerk(PerkType::PetLover) &&
        PerkManager::TryGetActivePerk(PerkType::FullyAutomated) &&
        PerkManager::TryGetActivePerk(PerkType::TimeTravel))
        TriggerAchievement("Idle game");
}

void AchievementManager::OnPrestigeUpgradeBought(PrestigeUpgradePanel* /*node*/) {
    if (AllShownSkillTreeNodesMaxed()) TriggerAchievement("Max out skill tree");
}

bool AchievementManager::AllShownSkillTreeNodesMaxed() {
    // Every node of the tree that can be bought (active, with a perk record), question marks
    // included: a tree with nodes still to discover is not maxed. An empty tree is not either.
    PrestigePanel* tree = PrestigePanel::Current();
    if (!tree) return false;
    int counted = 0;
    for (const auto& weak : tree->UpgradePanels()) {
        const PrestigeUpgradePanel* node = weak.Get();
        if (!node || !node->Data || !node->gameObject()->activeInHierarchy()) continue;
        // One unfinished node decides, while skipped nodes have no say: three maxed nodes and one
        // inactive node leave counted at 3 and give true.
        if (!node->IsMaxed()) return false;
        ++counted;
    }
    return counted > 0;
}
