/*
 * Fills the upgrade shop and turns bought units into effects: a gadget switched on, or one value
 * in the scene stepped once. The save holds buy counts, and LoadData rebuilds the effects by
 * replaying ApplyUpgrade per saved unit. Steps stack, so the replay must start from untouched
 * scene values and not be repeated on the same gadgets. OnItemBought raises the count, applies the
 * effect and then refreshes the rows. Prices follow money changes, and the order of the main list
 * follows lock changes.
 */
#include "Upgrades/UpgradeShop.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

#include "General/ItemSpawner.h"
#include "General/StaticData.h"
#include "Localization/LocalizationManager.h"
#include "Player/Player.h"
#include "Player/PlayerScratchTool.h"
#include "Player/PlayerScratching.h"
#include "Save System/SaveData.h"
#include "Table Objects/Egg Timer/EggTimer.h"
#include "Table Objects/Fan/Fan.h"
#include "Table Objects/Fan/StickyMat.h"
#include "Table Objects/Mundo/Mundo.h"
#include "Table Objects/Scratch Bot/ScratchBot.h"
#include "Table Objects/Spell Book/SpellBook.h"
#include "Table Objects/Subscription Bot/SubscriptionBot.h"
#include "Table Objects/The Machine/TheMachine.h"
#include "Table Objects/Trash Can/TrashCan.h"
#include "UI/ProgressBar.h"
#include "UI/Ticket Shop/Scripts/ShopPanel.h"
#include "UI/Ticket Shop/Scripts/ShopPanelLevelLabel.h"
#include "UI/Ticket Shop/Scripts/ShopRowBuilder.h"
#include "UI/Ticket Shop/Scripts/ShopTableLink.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Image.h"

namespace {
// The player's coin ladder (one per game scene; none in some tests).
PlayerScratchTool* FindScratchTool() {
    // Null without an engine as well as without a tool, so callers check the result.
    eng::Engine* engine = eng::Engine::Instance();
    return engine ? engine->FindFirst<PlayerScratchTool>() : nullptr;
}
}  // namespace

namespace {
// Units bought so far; 0 without a save or when the upgrade has no record in it.
int BuyCount(const std::string& id) {
    SaveData* save = SaveData::Current();
    const UpgradeSaveData* record = save ? save->layerOne.upgradeDataDict.Find(id) : nullptr;
    return record ? record->buyCount : 0;
}

// A replayed count above the upgrade's cap comes from a damaged save or a lowered cap; replaying it
// all could stall the load for minutes.
constexpr int MAX_UNCAPPED_REPLAY = 10000;

// Whether `data` is the upgrade of the effect table's `name`. A name the design data lacks logs
// "Could not find upgrade ID: " and never matches.
bool Matches(const std::string& name, const UpgradeData& data) {
    StaticData* registry = StaticData::Current();
    const std::string* id = registry ? registry->GetUpgradeID(name) : nullptr;
    // The name is translated to the design data's id first, so ids are compared with ids.
    return id && *id == data.id;
}

// Switches a gadget on, or logs that it is missing. Some callers pass null on purpose to get just
// the log line.
void Show(eng::GameObject* gadget, const char* upgrade) {
    if (gadget)
        gadget->SetActive(true);
    else
        eng::Log::Error(std::string("Upgrade \"") + upgrade + "\": what it changes is not in the scene");
}

template <class T>
void ShowGadget(const char* upgrade) {
    T* gadget = T::Current();
    Show(gadget ? gadget->gameObject() : nullptr, upgrade);
}

// A single-precision result as the int target keeps it: truncated toward zero, held to the int range.
int TruncateToInt(double result, int unchanged, const UpgradeData& data) {
    // Tested first: a NaN would slip past both comparisons below, and casting it to int is
    // undefined.
    if (std::isnan(result)) {
        eng::Log::Error("Upgrade \"" + data.id + "\": its value step gives no number; the value stays");
        return unchanged;
    }
    // The range is checked before the cast, which is undefined for values an int cannot hold. 7.9
    // becomes 7, -7.9 becomes -7, and 3e9 is held at 2147483647.
    if (result >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (result <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(std::trunc(result));
}
}  // namespace

void UpgradeShop::PopulateShop() {
    StaticData* registry = StaticData::Current();
    if (!registry) {
        eng::Log::Error("Upgrade shop: no design data; the shop stays empty");
        return;
    }
    for (auto& [id, upgrade] : registry->upgradeData) {
        // The title key is built from the part before the first underscore: an id "Fan_2" would
        // use "Fan_name". An id without an underscore is used whole. The icon and the row keep the
        // full id.
        const auto cut = id.find('_');
        const std::string name = cut == std::string::npos ? id : id.substr(0, cut);
        ShopItemData data;
        data.id = id;
        data.iconSprite = ShopRowBuilder::FindSprite(id);
        data.title = LocalizationManager::GetLocalizedStringReference(name + "_name");
        data.basePrice = upgrade.basePrice;
        data.priceIncrease = upgrade.priceIncrease;
        data.upgradeCount = upgrade.upgradeCount;
        data.panelIndex = upgrade.panelIndex;
        SpawnShopPanel(data);
    }
}

ShopPanel* UpgradeShop::SpawnShopPanel(const ShopItemData& data) {
    // If the secondary list is gone, the main list takes its rows.
    eng::GameObject* parent = data.panelIndex == 1 ? secondaryShopPanelParent.Get() : shopPanelParent.Get();
    if (!parent) parent = shopPanelParent.Get();
    if (!parent) {
        eng::Log::Error("Upgrade shop: no list to put the row \"" + data.id + "\" in");
        return nullptr;
    }
    ShopPanel* row = shopPanelPrefab ? shopPanelPrefab(parent) : ShopRowBuilder::Build(parent);
    if (!row) return nullptr;
    row->UpdatePanel(data);
    subscriptions +=
        row->OnBought.Subscribe([this](ShopPanel* p, const ShopItemData& item) { OnItemBought(p, item); });
    // A row that locks or unlocks changes its place in the main list, so the order is rebuilt.
    subscriptions += row->OnLockedUpdated.Subscribe([this](ShopPanel*) { UpdatePanelOrder(); });
    // Upgrade rows show only the level label.
    if (ProgressBar* bar = row->levelBar.Get()) bar->gameObject()->SetActive(false);
    shopPanelDict.Set(data.id, eng::Weak<ShopPanel>(row));
    return row;
}

void UpgradeShop::OnItemBought(ShopPanel* panel, const ShopItemData& item) {
    SaveData* save = SaveData::Current();
    // Counted before the refresh below, which reads the new count: with a cap of 5, the fifth
    // purchase must read 5 for the row to show as sold out.
    if (UpgradeSaveData* record = save ? save->GetUpgradeSaveData(item.id) : nullptr) record->buyCount += 1;
    ApplyUpgrade(item.id);
    if (PlayerScratchTool* tool = FindScratchTool()) tool->UpdateStats();
    UpdatePanelsVisibility();
    // The purchase left no money: the bankruptcy ladder starts.
    if (Player* player = Player::Current(); player && player->CheckDefeat())
        ShopTableLink::TriggerAchievement("Spend Last Money On Upgrade");
    if (panel)
        if (ShopPanelLevelLabel* label = panel->levelLabel.Get()) label->UpdateLabel();
    // The count already includes this purchase, so with a cap of 10 the tenth unit grants it.
    if (item.id == "Warp Speed" && BuyCount(item.id) >= item.upgradeCount)
        ShopTableLink::TriggerAchievement("Time machine");
}

// Applies one unit of the upgrade and leaves the saved count alone, which is what lets LoadData
// call it in a loop. The gadget entries are tried first, then the value steps, and apart from the
// Badge Collection a match ends the search.
void UpgradeShop::ApplyUpgrade(const std::string& id) {
    StaticData* registry = StaticData::Current();
    if (!registry) {
        eng::Log::Error("Upgrade shop: no design data to apply \"" + id + "\"");
        return;
    }
    UpgradeData* data = registry->GetUpgradeData(id);
    if (!data) return;

    // The gadgets: the first matching entry is the whole effect.
    if (Matches("Trash Can", *data)) {
        // The assigned object wins; the singleton is asked when trashCan is empty.
        eng::GameObject* can = trashCan.Get();
        if (!can)
            if (TrashCan* found = TrashCan::Current()) can = found->gameObject();
        return Show(can, "Trash Can");
    }
    if (Matches("Scratch Bot", *data)) return ShowGadget<ScratchBot>("Scratch Bot");
    if (Matches("Fan", *data)) return ShowGadget<Fan>("Fan");
    if (Matches("Sticky Mat", *data)) return ShowGadget<StickyMat>("Sticky Mat");
    if (Matches("Mundo", *data)) return ShowGadget<Mundo>("Mundo");
    if (Matches("Spell Book", *data)) {
        // The book is not switched on here but made usable through its flag; Show with null serves
        // to log that it is missing.
        if (SpellBook* book = SpellBook::Current())
            book->CanUse = true;
        else
            Show(nullptr, "Spell Book");
        return;
    }
    if (Matches("Subscription Bot", *data)) return ShowGadget<SubscriptionBot>("Subscription Bot");
    if (Matches("Egg Timer", *data)) return ShowGadget<EggTimer>("Egg Timer");
    if (Matches("The Machine", *data)) return ShowGadget<TheMachine>("The Machine");
    // The collection goes on the table and the value entries are still tried after it.
    if (Matches("Badge Collection", *data)) {
        if (ItemSpawner* spawner = ItemSpawner::Current())
            spawner->SpawnTableItem("Badge Collection", spawner->GetTableItemSprite("Badge Collection"),
                                    true);
        else
            eng::Log::Error("Upgrade \"Badge Collection\": no item spawner to put it on the table");
    }

    // The tunings: one value step on the target of the first matching entry.
    auto step = [&](const char* name, auto* target, auto member) {
        // True means the name matched, even if the target was missing and there was just a log
        // line. The caller stops at that entry either way.
        if (!Matches(name, *data)) return false;
        // The type of the member picks the float or the int overload.
        if (target)
            CheckModifyValue(name, target->*member, *data);
        else
            Show(nullptr, name);
        return true;
    };
    if (step("Scratch Luck", PlayerScratching::Current(), &PlayerScratching::_scratchLuck)) return;
    if (step("Scratch Bot Speed", ScratchBot::Current(), &ScratchBot::speedMult)) return;
    if (step("Scratch Bot Capacity", ScratchBot::Current(), &ScratchBot::capacity)) return;
    if (step("Scratch Bot Strength", ScratchBot::Current(), &ScratchBot::strength)) return;
    if (step("Fan Speed", Fan::Current(), &Fan::SpeedMult)) return;
    if (step("Fan Battery", Fan::Current(), &Fan::BatteryCapacityMult)) return;
    if (step("Mundo Speed", Mundo::Current(), &Mundo::ClaimSpeedMult)) return;
    if (step("Buying Speed", SubscriptionBot::Current(), &SubscriptionBot::ProcessingSpeedMult)) return;
    if (step("Timer Capacity", EggTimer::Current(), &EggTimer::BatteryCapacityMult)) return;
    if (step("Timer Charge", EggTimer::Current(), &EggTimer::BatteryChargeMult)) return;
    if (step("Warp Speed", EggTimer::Current(), &EggTimer::MultMultiplier)) return;
    // The last entry, so its result is not needed; an id that matches no entry ends here without a
    // value step.
    step("Spell Charge Speed", SpellBook::Current(), &SpellBook::RechargeSpeedMult);
}

// Steps a float target once. From 1 with a valueIncrease of 1.5, two Mult units give 1.5 and then
// 2.25, two Plus units 2.5 and then 4. A Null operator leaves the value alone, but OnValueModified
// is still raised.
bool UpgradeShop::CheckModifyValue(const std::string& upgradeID, float& value, UpgradeData& data) {
    if (!Matches(upgradeID, data)) return false;
    if (data.valueIncreaseOperator == MathOperator::Plus)
        value = value + data.valueIncrease;
    else if (data.valueIncreaseOperator == MathOperator::Mult)
        value = value * data.valueIncrease;
    data.OnValueModified.Invoke();
    return true;
}

// An int target loses its fraction at each unit, not at the end: from 5 with Mult 1.5, two units
// give 7 and then 10, where unrounded steps would reach 11.25. The replay on load takes the same
// steps, so it must stay unit by unit to land on the same number.
bool UpgradeShop::CheckModifyValue(const std::string& upgradeID, int& value, UpgradeData& data) {
    if (!Matches(upgradeID, data)) return false;
    if (data.valueIncreaseOperator == MathOperator::Plus) {
        // The increase is truncated by itself before the sum, so Plus 1.9 adds 1. If it is not a
        // number, 0 is added.
        const int increase = TruncateToInt(data.valueIncrease, 0, data);
        // Summed in double, where two ints cannot overflow; the result is then held to the int
        // range.
        value = TruncateToInt(static_cast<double>(value) + increase, value, data);
    } else if (data.valueIncreaseOperator == MathOperator::Mult) {
        // Single precision holds whole numbers exactly up to 16777216; larger values may be
        // rounded before the truncation.
        const float product = data.valueIncrease * static_cast<float>(value);
        value = TruncateToInt(product, value, data);
    }
    data.OnValueModified.Invoke();
    return true;
}

// The order matters: effects first, then sold-out marks, prices and locks, and last the visibility
// pass, which sorts by the locks.
void UpgradeShop::LoadData() {
    StaticData* registry = StaticData::Current();
    // Every effect is rebuilt from the saved counts, on gadgets that start from their scene values.
    if (SaveData* save = SaveData::Current()) {
        // The counts are copied out first, so nothing that ApplyUpgrade sets off can disturb the
        // walk over the save's dictionary.
        std::vector<std::pair<std::string, int>> counts;
        for (auto& [id, record] : save->layerOne.upgradeDataDict) counts.emplace_back(id, record.buyCount);
        for (auto& [id, count] : counts) {
            const UpgradeData* data = registry ? registry->upgradeData.Find(id) : nullptr;
            if (!data) {
                // One miss line for an id the design data dropped, not one per saved unit.
                if (count > 0) ApplyUpgrade(id);
                continue;
            }
            // A cap below 1 means unlimited, and the replay limit stands in for it. With a cap of
            // 5 and a saved count of 8, five units are applied and the saved 8 is not changed
            // here.
            const int cap = data->upgradeCount >= 1 ? data->upgradeCount : MAX_UNCAPPED_REPLAY;
            if (count > cap)
                eng::Log::Error("Upgrade \"" + id + "\": saved count " + std::to_string(count) +
                                " is above its cap; replaying " + std::to_string(cap));
            for (int i = 0; i < std::min(count, cap); ++i) ApplyUpgrade(id);
        }
    }
    for (auto& [id, weak] : shopPanelDict) {
        ShopPanel* row = weak.Get();
        if (!row) continue;
        const UpgradeData* data = registry ? registry->upgradeData.Find(id) : nullptr;
        if (data && BuyCount(id) >= data->upgradeCount)
            row->UpdateAllBought(true, false);
        else if (ShopPanelLevelLabel* label = row->levelLabel.Get())
            label->UpdateLabel();
    }
    OnMoneyUpdated();
    // Rows with panelIndex 0 start locked and the rest open.
    for (auto& [id, weak] : shopPanelDict)
        if (ShopPanel* row = weak.Get()) row->SetLocked(row->Data.panelIndex == 0);
    UpdatePanelsVisibility();
}

// Works in two passes: the first sets sold-out state, visibility and label, the second puts the
// main list in order.
void UpgradeShop::UpdatePanelsVisibility() {
    PlayerScratchTool* tool = FindScratchTool();
    for (auto& [id, weak] : shopPanelDict) {
        ShopPanel* row = weak.Get();
        if (!row) continue;
        const int cap = row->Data.upgradeCount;
        // A cap of 0 means unlimited; without the first test 0 >= 0 would mark such a row as sold
        // out from the start.
        row->UpdateAllBought(cap != 0 && BuyCount(id) >= cap, false);
        bool show = true;
        // When the tool returns false it has no say in this row, which then keeps the active state
        // it had.
        if (tool && tool->CheckModifyPanelVisibility(id, show)) row->gameObject()->SetActive(show);
        if (ShopPanelLevelLabel* label = row->levelLabel.Get()) label->UpdateLabel();
    }
    // Unlocked rows take the places from 0 up in table order, and locked ones go to the end one
    // after another. With B and D locked, A, B, C, D becomes A, C, B, D.
    int k = 0;
    for (auto& [id, weak] : shopPanelDict) {
        ShopPanel* row = weak.Get();
        // Rows of the secondary list are not counted, so k has no gaps in the main list.
        if (!row || row->Data.panelIndex == 1) continue;
        if (row->IsLocked)
            row->gameObject()->transform().SetAsLastSibling();
        else
            row->gameObject()->transform().SetSiblingIndex(k++);
    }
}

// Orders the main list as the second pass above does, except that the locked rows come out
// reversed: with B and D locked, A, B, C, D becomes A, C, D, B.
void UpgradeShop::UpdatePanelOrder() {
    // Collected first, because their places begin after the last unlocked row and that is known
    // once the walk ends.
    std::vector<ShopPanel*> locked;
    int k = 0;
    for (auto& [id, weak] : shopPanelDict) {
        ShopPanel* row = weak.Get();
        if (!row || row->Data.panelIndex == 1) continue;
        if (row->IsLocked)
            locked.push_back(row);
        else
            row->gameObject()->transform().SetSiblingIndex(k++);
    }
    // Locked rows follow in reverse table order.
    for (auto it = locked.rbegin(); it != locked.rend(); ++it)
        (*it)->gameObject()->transform().SetSiblingIndex(k++);
}

// Locked and hidden rows are priced too, so they are up to date when they appear.
void UpgradeShop::OnMoneyUpdated() {
    for (auto& [id, weak] : shopPanelDict)
        if (ShopPanel* row = weak.Get()) row->CalculatePrice();
}

// Null for an unknown id and for a row that has since been destroyed.
ShopPanel* UpgradeShop::GetPanel(const std::string& upgradeID) {
    eng::Weak<ShopPanel>* row = shopPanelDict.Find(upgradeID);
    return row ? row->Get() : nullptr;
}

// The rows are built first, as the visibility pass and the money handler work through
// shopPanelDict.
void UpgradeShop::Start() {
    PopulateShop();
    subscriptions += ShopTableLink::OnMoneyUpdated([this] { OnMoneyUpdated(); });
    UpdatePanelsVisibility();
}
