/*
 * Runs a ladder of money goals: earnings fill the current goal, and reaching it hands out rewards
 * that open shop rows, start dialogue, place items on the table or show a button. LoadData has to
 * come first, since it fills the sorted list that currentGoal points into. From then on
 * OnMoneyEarned moves the ladder forward, with the save holding the last reached amount and the
 * money gathered since. Loading sends reached goals through the same claim path, without popups.
 * Custom table items take a second step: their effect waits until they are opened, unless the save
 * already lists them as claimed.
 */
#include "Progression/ProgressionManager.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "General/BigNumFormatter.h"
#include "General/GlobalEvents.h"
#include "General/ItemSpawner.h"
#include "General/StaticData.h"
#include "Localization/LocalizationManager.h"
#include "Particles/God Rays/ItemUnlockPopup.h"
#include "Player/Player.h"
#include "Player/PlayerScratching.h"
#include "Prestige/PrestigeManager.h"
#include "Save System/SaveData.h"
#include "Save System/SaveManager.h"
#include "Tickets/Scripts/Ticket.h"
#include "UI/Dialogue/DialogueManager.h"
#include "UI/ProgressBar.h"
#include "UI/Ticket Shop/Scripts/ShopPanel.h"
#include "UI/Ticket Shop/Scripts/TicketShop.h"
#include "Upgrades/UpgradeShop.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Label.h"

namespace {

bool StartsWith(const std::string& s, const std::string& prefix) {
    return s.size() >= prefix.size() && s.compare(0, prefix.size(), prefix) == 0;
}

bool EndsWith(const std::string& s, const std::string& suffix) {
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

bool IsActCatalog(const std::string& id) {
    return id.size() >= 10 && StartsWith(id, "Act") && EndsWith(id, "Catalog");
}

void RemoveAll(std::string& s, const std::string& part) {
    // After an erase the text behind the match has moved up to `at`, so the search resumes there.
    // `part` must not be empty, or the loop would not end.
    for (size_t at = s.find(part); at != std::string::npos; at = s.find(part, at)) s.erase(at, part.size());
}

std::string Trim(const std::string& s) {
    const char* blanks = " \t\r\n";
    const size_t first = s.find_first_not_of(blanks);
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(blanks) - first + 1);
}

// The whole text as a decimal int; false for anything else (no partial reads).
bool ParseInt(const std::string& text, int& out) {
    const char* begin = text.data();
    const char* end = begin + text.size();
    // from_chars refuses a leading plus, so it is stepped over: "+7" gives 7. Text such as "12a"
    // returns false but has already put 12 in `out`, so callers must look at the result first.
    if (begin != end && *begin == '+') ++begin;
    auto [ptr, ec] = std::from_chars(begin, end, out);
    return begin != end && ec == std::errc() && ptr == end;
}

// The act number of "Act n Catalog"; false when the middle is not a number.
bool CatalogNumber(const std::string& id, int& n) {
    // For "Act 3 Catalog" the two removals leave " 3 ", which Trim cuts to "3".
    std::string middle = id;
    RemoveAll(middle, "Act");
    RemoveAll(middle, "Catalog");
    return ParseInt(Trim(middle), n);
}

std::string SpacingText(float value) {
    char buf[32];
    auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, value);
    return ec == std::errc() ? std::string(buf, ptr) : std::string("0");
}

bool Contains(const std::vector<std::string>& list, const std::string& id) {
    return std::find(list.begin(), list.end(), id) != list.end();
}

}  // namespace

// ---- loading and goals ----

void ProgressionManager::Start() {
    // The label text is put together in UpdateProgressionBar, so a language change has to run it
    // again or the old wording stays until the next update.
    if (LocalizationManager* localization = LocalizationManager::Current())
        subscriptions += localization->OnLocaleChanged.Subscribe([this] { UpdateProgressionBar(); });
}

void ProgressionManager::LoadData() {
    // currentGoal points into allGoals, so it is cleared before the list is emptied and set again
    // after the sort has given the goals their final places.
    currentGoal = nullptr;
    allGoals.clear();
    if (StaticData* registry = StaticData::Current())
        allGoals = registry->progressionGoalData;
    else
        eng::Log::Error("Progression: no design data; there are no money goals");
    // UpdateCurrentGoal takes the first goal that fits, which is sure to be the smallest only in a
    // sorted list; goals of equal amount keep their design order.
    std::stable_sort(allGoals.begin(), allGoals.end(),
                     [](const ProgressionGoalData& a, const ProgressionGoalData& b) {
                         return a.moneyNeeded < b.moneyNeeded;
                     });
    if (SaveData* save = SaveData::CurrentOrNull()) {
        // With 500 saved and goals of 100, 500 and 2000, the first two are claimed again and 2000
        // is left to fill. A goal that can be claimed instantly is given here whatever its amount.
        const double reached = save->layerOne.lastUnlockedProgressionGoal;
        for (const ProgressionGoalData& goal : allGoals)
            if (reached >= goal.moneyNeeded || CanInstantClaim(goal)) ClaimGoalRewards(goal, true);
    }
    UpdateCurrentGoal();
    UpdateProgressionBar();
}

bool ProgressionManager::CanInstantClaim(const ProgressionGoalData& goal) {
    if (goal.rewards.empty()) return false;
    // The first reward speaks for the whole goal: an instantClaim on a later one has no effect
    // here.
    const std::string& perk = goal.rewards.front().instantClaim;
    if (perk.empty()) return false;
    SaveData* save = SaveData::CurrentOrNull();
    return save && save->GetPrestigeUpgradeBuyCount(perk) > 0;
}

bool ProgressionManager::RewardConditionMet(const std::string& condition) {
    if (condition.empty()) return true;
    SaveData* save = SaveData::CurrentOrNull();
    if (!save) return false;
    // A condition without "Act" is the id of a prestige upgrade that must have been bought.
    // Otherwise the rest is an act number: "Act 2" holds in act 2 alone, "Act 2+" in act 2 and
    // later ones.
    if (condition.find("Act") == std::string::npos) return save->GetPrestigeUpgradeBuyCount(condition) > 0;
    std::string rest = condition;
    RemoveAll(rest, "Act");
    rest = Trim(rest);
    const bool orLater = rest.find('+') != std::string::npos;
    RemoveAll(rest, "+");
    int act = 0;
    if (!ParseInt(Trim(rest), act)) {
        eng::Log::Error("Invalid progression reward condition: " + condition);
        return false;
    }
    return save->currentAct == act || (orLater && save->currentAct > act);
}

void ProgressionManager::UpdateCurrentGoal() {
    currentGoal = nullptr;
    SaveData* save = SaveData::CurrentOrNull();
    const double reached = save ? save->layerOne.lastUnlockedProgressionGoal : 0;
    for (const ProgressionGoalData& goal : allGoals) {
        if (goal.moneyNeeded <= reached || CanInstantClaim(goal)) continue;
        // A goal is passed over while none of its rewards would be given, and so is one with an
        // empty reward list, since any_of over nothing is false. Conditions are tested afresh on
        // the next call.
        const bool anyReward =
            std::any_of(goal.rewards.begin(), goal.rewards.end(),
                        [](const ProgressionRewardData& r) { return RewardConditionMet(r.condition); });
        if (!anyReward) continue;
        currentGoal = &goal;
        return;
    }
}

void ProgressionManager::OnMoneyEarned(double amount) {
    if (!currentGoal) return;
    SaveData* save = SaveData::CurrentOrNull();
    if (!save) return;
    const double total = save->AddTotalMoneyEarnedThisProgressionGoal(amount);
    if (total >= currentGoal->moneyNeeded) {
        // Money beyond the goal is not carried over: one earning completes one goal at most.
        const ProgressionGoalData& goal = *currentGoal;
        // This has to be written before UpdateCurrentGoal runs, which skips goals up to this
        // amount; otherwise the finished goal would be picked again. With 90 of 100 gathered,
        // earning 500 completes this goal and the next starts from 0.
        save->layerOne.lastUnlockedProgressionGoal = goal.moneyNeeded;
        save->SetTotalMoneyEarnedThisProgressionGoal(0);
        // The next goal is current before the rewards run, so money a reward might pay goes to it.
        UpdateCurrentGoal();
        // `goal` still names the finished entry, because it refers to the list element and not to
        // the currentGoal pointer, which has moved on.
        ClaimGoalRewards(goal, false);
    }
    UpdateProgressionBar();
}

void ProgressionManager::UpdateProgressionBar() {
    eng::Label* label = progressionBarLabel.Get();
    ProgressBar* bar = progressionBar.Get();
    if (!currentGoal) {
        if (label) label->SetText(maxedOutString.GetLocalizedString());
        if (bar) bar->Current = bar->Maximum;
    } else {
        SaveData* save = SaveData::CurrentOrNull();
        const double earned = save ? save->GetTotalMoneyEarnedThisProgressionGoal() : 0;
        const double needed = currentGoal->moneyNeeded;
        if (label) {
            const std::string gap = "<space=" + SpacingText(textSpacing) + ">";
            label->SetText(BigNumFormatter::ToFormattedString(earned, false, 1) + gap + "/" + gap +
                           BigNumFormatter::ToFormattedString(needed, false, 1));
        }
        if (bar) {
            // 250 of 1000 gives 0.25. Money past the goal stops at 1, and a goal of 0 counts as
            // full, which avoids a division by zero.
            const double share = needed > 0 ? std::min(1.0, earned / needed) : 1.0;
            bar->Current = static_cast<float>(share);
        }
    }
    if (bar) bar->UpdateBar();
}

// ---- rewards ----

void ProgressionManager::ClaimGoalRewards(const ProgressionGoalData& goal, bool loadingFromSave) {
    for (size_t i = 0; i < goal.rewards.size(); ++i) {
        const ProgressionRewardData& reward = goal.rewards[i];
        if (!RewardConditionMet(reward.condition)) continue;
        // Only the reward at the head of the list may bring a popup, so a goal shows one at most.
        // If that reward's condition fails, the later ones still come, without a popup.
        const bool showPopup = i == 0 && !loadingFromSave;
        // Loading skips the introducing dialogue and gives the reward straight away. That also
        // covers a game left while the call was waiting: the save already marks the goal as
        // reached, so the next load hands the reward out.
        if (reward.dialogue.empty() || loadingFromSave) {
            GiveReward(reward, showPopup);
            continue;
        }
        // The reward comes when the call has been played; the goal already counts as reached.
        eng::Weak<ProgressionManager> self(this);
        // The callback may run much later, so it holds its own copy of the reward, as LoadData may
        // have rebuilt the goal list by then, and a weak pointer, as the manager may be gone.
        DialogueManager::Queue(
            reward.dialogue, true,
            [self, reward, showPopup] {
                if (ProgressionManager* pm = self.Get()) pm->GiveReward(reward, showPopup);
            },
            false);
    }
}

void ProgressionManager::GiveReward(const ProgressionRewardData& reward, bool showPopup) {
    const std::string& type = reward.type;
    if (type == "Ticket") {
        TicketShop* shop = TicketShop::Current();
        ShopPanel* row = shop ? shop->GetPanel(reward.id) : nullptr;
        if (!row) {
            eng::Log::Error("Progression: the ticket shop has no row for " + reward.id);
            return;
        }
        UnlockShopPanel(row, showPopup, "_Small");
        if (GlobalEvents* events = GlobalEvents::Current()) events->OnTicketUnlocked.Invoke(reward.id);
    } else if (type == "Gadget") {
        UpgradeShop* shop = UpgradeShop::Current();
        ShopPanel* row = shop ? shop->GetPanel(reward.id) : nullptr;
        if (!row) {
            eng::Log::Error("Progression: the upgrade shop has no row for " + reward.id);
            return;
        }
        UnlockShopPanel(row, showPopup, "");
    } else if (type == "Dialogue") {
        DialogueManager::Queue(reward.id, true, nullptr, false);
    } else if (type == "Custom Table Item") {
        SpawnCustomTableItem(reward.id);
    } else if (type == "Mechanic") {
        UnlockMechanic(reward.id);
    } else {
        eng::Log::Error("Invalid progression reward type: " + type);
    }
}

void ProgressionManager::UnlockShopPanel(ShopPanel* row, bool showPopup, const std::string& spriteIDSuffix) {
    if (!row) return;
    row->SetLocked(false);
    if (!showPopup) return;
    const std::string& id = row->Data.id;
    const std::string base = spriteIDSuffix == "_Small" ? TicketData::GetSharedID(id) : id;
    ShowPopup(base + spriteIDSuffix,
              unlockedItemString.GetLocalizedString() + "\n" + ShopPanel::ResolveTitle(row->Data));
}

void ProgressionManager::ShowPopup(const std::string& spriteName, const std::string& text) {
    std::shared_ptr<eng::Sprite> sprite = ItemSpawner::FindSprite(spriteName);
    if (!sprite) eng::Log::Error("Progression: no sprite named " + spriteName + " for the reward popup");
    Player* player = Player::Current();
    ItemUnlockPopup* popup = player ? player->itemUnlockPopup.Get() : nullptr;
    if (!popup) {
        eng::Log::Info("Progression: no reward popup to show \"" + text + "\"");
        return;
    }
    popup->Show(std::move(sprite), text, 0, nullptr);
}

void ProgressionManager::UnlockMechanic(const std::string& id) {
    if (id != "Prestige Button") return;
    // The label is refreshed first, so the button does not appear with old text.
    if (PrestigeManager* prestige = PrestigeManager::Current()) prestige->UpdatePrestigeButtonLabel();
    if (eng::GameObject* button = prestigeButton.Get()) button->SetActive(true);
}

// ---- custom table items ----

void ProgressionManager::SpawnCustomTableItem(const std::string& id) {
    SaveData* save = SaveData::CurrentOrNull();
    // An item opened earlier in the run goes straight to its effect, without a popup. The remove
    // flag is dropped because this path puts nothing on the table.
    if (save && Contains(save->layerOne.claimedCustomTableItems, id)) {
        bool removeFromTable = false;
        OnCustomTableItemOpened(id, false, removeFromTable);
        return;
    }
    // An item the saved table still holds comes back at its own place with the rest of the table.
    if (SaveManager* saves = SaveManager::Current())
        for (const TableItemSave& pending : saves->PendingTableItemSaves())
            if (pending.id == id) return;
    ItemSpawner* spawner = ItemSpawner::Current();
    if (!spawner) {
        eng::Log::Error("Progression: no item spawner to put " + id + " on the table");
        return;
    }
    std::shared_ptr<eng::Sprite> sprite =
        ItemSpawner::FindSprite(id == "Badge Collection" ? "Badge Collection_Small" : id);
    if (!sprite) sprite = spawner->GetTableItemSprite(id);
    spawner->SpawnTableItem(id, std::move(sprite), true);
}

void ProgressionManager::OnCustomTableItemOpened(const std::string& id, bool showPopup,
                                                 bool& removeFromTable) {
    removeFromTable = true;
    int act = 0;
    const bool actCatalog = IsActCatalog(id);
    // The number must be read before anything is recorded: a catalog refused here stays out of the
    // claimed list.
    if (actCatalog && !CatalogNumber(id, act)) {
        // A catalog without an act cannot open a page; it stays as it is.
        eng::Log::Error("Progression: no act number in the catalog " + id);
        removeFromTable = false;
        return;
    }
    // SpawnCustomTableItem checks this list when the reward is claimed again, so an entry means:
    // apply the effect, do not put the item down. The badge collection stays off it, as it has to
    // return as an object.
    if (id != "Badge Collection")
        if (SaveData* save = SaveData::CurrentOrNull(); save && !Contains(save->layerOne.claimedCustomTableItems, id))
            save->layerOne.claimedCustomTableItems.push_back(id);

    if (actCatalog) {
        if (showPopup) {
            std::string label = catalogNumLabel.GetLocalizedString();
            const std::string number = std::to_string(act);
            // The search goes on behind the number just put in, so inserted text is not scanned
            // again: for act 3, "No. {x}" becomes "No. 3".
            for (size_t at = label.find("{x}"); at != std::string::npos;
                 at = label.find("{x}", at + number.size()))
                label.replace(at, 3, number);
            ShowPopup("Act " + number + " Catalog", unlockedItemString.GetLocalizedString() + "\n" + label);
        }
        if (TicketShop* shop = TicketShop::Current())
            shop->ShowCatalog(act, false);
        else
            eng::Log::Error("Progression: no ticket shop to show catalog " + std::to_string(act));
    } else if (id == "Upgrade Catalog") {
        // ProgressionHud hides this tab when it wires it up, so this is the step that brings it
        // back.
        if (eng::GameObject* shop = upgradeShop.Get()) shop->SetActive(true);
        if (showPopup)
            ShowPopup("Upgrade Catalog",
                      unlockedItemString.GetLocalizedString() + "\n" + upgradesString.GetLocalizedString());
    } else if (id == "Badge Collection") {
        // The collection stays on the table to be opened again.
        removeFromTable = false;
        eng::Log::Info("Progression: the badge collection has no screen yet");
    }
}

bool ProgressionManager::IsCustomTableItem(const std::string& id) {
    if (IsActCatalog(id)) return true;
    if (ProgressionManager* pm = Current()) return Contains(pm->customTableItems, id);
    // Without a manager these two names stand in for the default contents of customTableItems; a
    // new default item has to be added here as well.
    return id == "Upgrade Catalog" || id == "Badge Collection";
}

bool ProgressionManager::BoughtFinalChance() {
    ProgressionManager* pm = Current();
    return pm && pm->boughtFinalChance;
}

// ---- tickets ----

bool ProgressionManager::CheckGenerateCustomTicket(const Ticket& ticket,
                                                   std::vector<const SymbolData*>& symbols) {
    // Cleared first, so a false return hands back an empty list. A true one leaves a single
    // pointer, borrowed from the ticket's symbol data.
    symbols.clear();
    const TicketData* data = ticket.Data();
    if (!data || data->id != "Day Job") return false;
    SaveData* save = SaveData::CurrentOrNull();
    const TicketProgressionData* progress =
        save ? save->layerOne.ticketProgressionDict.Find("Day Job") : nullptr;
    // No saved entry counts as level 0, so the fixed card also comes before the ticket has any
    // progress.
    if (progress && progress->level != 0) return false;
    for (const SymbolData* s : data->symbols) {
        if (s && s->id == "Clean") {
            symbols.push_back(s);
            return true;
        }
    }
    eng::Log::Error("The Day Job ticket has no Clean symbol");
    return false;
}

void ProgressionManager::OnBadSymbolScratched() {
    SaveData* save = SaveData::CurrentOrNull();
    // Once the dialogue is listed as played, later bad symbols do nothing. With no open ticket, or
    // a super jackpot one, the lesson is put off to a later scratch.
    if (!save || Contains(save->dialoguesPlayed, "trashCanTutorial")) return;
    Player* player = Player::Current();
    PlayerScratching* scratching = player ? player->Scratching() : nullptr;
    Ticket* open = scratching ? scratching->CurrentTicket.Get() : nullptr;
    if (!open || !open->Data() || Ticket::IsSuperJackpotTicket(open->Data()->id)) return;
    DialogueManager::Queue("trashCanTutorial", true, nullptr, false);
}
