// The upgrade shop's effect table on hand-made upgrade records: one unit of each upgrade, applied to
// the gadgets the table builder puts into a small scene.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "General/StaticData.h"
#include "Player/PlayerScratching.h"
#include "Save System/SaveData.h"
#include "Scenes/TableGadgets.h"
#include "Table Objects/Egg Timer/EggTimer.h"
#include "Table Objects/Fan/Fan.h"
#include "Table Objects/Fan/StickyMat.h"
#include "Table Objects/Mundo/Mundo.h"
#include "Table Objects/Scratch Bot/ScratchBot.h"
#include "Table Objects/Spell Book/SpellBook.h"
#include "Table Objects/Subscription Bot/SubscriptionBot.h"
#include "Table Objects/The Machine/TheMachine.h"
#include "Table Objects/Trash Can/TrashCan.h"
#include "Upgrades/UpgradeShop.h"
#include "engine/backends/null/TestWorld.h"
#include "engine/core/GameObject.h"
#include "engine/render/SpriteRenderer.h"

namespace {

// Every name of the effect table, in its order.
const std::vector<std::string> EFFECT_NAMES{"Trash Can",
                                            "Scratch Bot",
                                            "Fan",
                                            "Sticky Mat",
                                            "Mundo",
                                            "Spell Book",
                                            "Subscription Bot",
                                            "Egg Timer",
                                            "The Machine",
                                            "Badge Collection",
                                            "Scratch Luck",
                                            "Scratch Bot Speed",
                                            "Scratch Bot Capacity",
                                            "Scratch Bot Strength",
                                            "Fan Speed",
                                            "Fan Battery",
                                            "Mundo Speed",
                                            "Buying Speed",
                                            "Timer Capacity",
                                            "Timer Charge",
                                            "Warp Speed",
                                            "Spell Charge Speed"};

// Holds a scene with the table's gadgets, a registry with one record per effect name and a save
// made from that registry. The tests call the shop's effect code directly, so no row, price or
// wallet takes part. Gadgets are reached through their static Current(), which has to work even
// while their objects are hidden.
class UpgradeEffects : public ::testing::Test {
protected:
    eng::TestWorld w;
    StaticData* registry = nullptr;
    std::shared_ptr<SaveData> save;
    UpgradeShop* shop = nullptr;
    PlayerScratching* scratching = nullptr;

    void SetUp() override {
        w.EmptyScene();
        // Inactive: the registry keeps the records the test writes instead of loading the shipped ones.
        auto* holder = eng::GameObject::Create("StaticData");
        holder->SetActive(false);
        registry = holder->AddComponent<StaticData>();
        // The records go in before the save is constructed from the registry. The load test
        // dereferences the save's entries for these ids without a null check, so an id missing
        // here would crash it.
        for (const std::string& name : EFFECT_NAMES) Add(name);
        save = std::make_shared<SaveData>(registry);
        SaveData::SetCurrent(save);
        BuildTableGadgets();
        // Neither needs its frame here: the effects are applied by hand.
        auto* shopObj = eng::GameObject::Create("UpgradeShop");
        shopObj->SetActive(false);
        shop = shopObj->AddComponent<UpgradeShop>();
        auto* playerObj = eng::GameObject::Create("Player");
        playerObj->SetActive(false);
        scratching = playerObj->AddComponent<PlayerScratching>();
    }
    // The current save is static and would otherwise stay set after this fixture is gone.
    void TearDown() override { SaveData::SetCurrent(nullptr); }

    // The 10 is the cap on units, which the load test relies on when it replays a damaged count.
    // The default Null operator leaves a numeric target as it is, so a test that needs a change
    // calls Set first. The returned reference points at the registry's own record.
    UpgradeData& Add(const std::string& id, MathOperator op = MathOperator::Null, float increase = 0) {
        registry->upgradeData.Set(id, UpgradeData(id, 10, 1, 1, op, increase, 0));
        return *registry->upgradeData.Find(id);
    }
    // Edits the registered record in place, so the next ApplyUpgrade uses the new operator and
    // amount. The id must be present: the result of Find is dereferenced unchecked, so this cannot
    // be called for a record a test has removed.
    UpgradeData& Set(const std::string& id, MathOperator op, float increase) {
        UpgradeData& data = *registry->upgradeData.Find(id);
        data.valueIncreaseOperator = op;
        data.valueIncrease = increase;
        return data;
    }
    void Apply(const std::string& id, int units) {
        for (int i = 0; i < units; ++i) shop->ApplyUpgrade(id);
    }
};

TEST_F(UpgradeEffects, EachGadgetUpgradeShowsItsOwnHiddenObjectAndNoOther) {
    // SetUp leaves this field unassigned, so the test fills it in before it applies the Trash Can
    // upgrade.
    shop->trashCan = TrashCan::Current()->gameObject();
    struct Case {
        const char* id;
        std::function<eng::GameObject*()> object;
    };
    const std::vector<Case> cases{
        {"Trash Can", [] { return TrashCan::Current()->gameObject(); }},
        {"Scratch Bot", [] { return ScratchBot::Current()->gameObject(); }},
        {"Fan", [] { return Fan::Current()->gameObject(); }},
        {"Sticky Mat", [] { return StickyMat::Current()->gameObject(); }},
        {"Mundo", [] { return Mundo::Current()->gameObject(); }},
        {"Subscription Bot", [] { return SubscriptionBot::Current()->gameObject(); }},
        {"Egg Timer", [] { return EggTimer::Current()->gameObject(); }},
        {"The Machine", [] { return TheMachine::Current()->gameObject(); }},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(c.object()->activeSelf()) << c.id;
        std::vector<eng::SpriteRenderer*> renderers;
        // The gadgets are still hidden at this point, so the search has to include inactive
        // objects; otherwise it would find no renderers to check.
        c.object()->GetComponentsInChildren<eng::SpriteRenderer>(renderers, true);
        bool drawn = false;
        for (const eng::SpriteRenderer* renderer : renderers) drawn = drawn || renderer->sprite;
        EXPECT_TRUE(drawn) << c.id << " has its picture";
    }
    EXPECT_FALSE(TrashCan::IsActive());
    for (size_t i = 0; i < cases.size(); ++i) {
        shop->ApplyUpgrade(cases[i].id);
        // Effects add up, so after unit i the objects 0 to i are shown and the later ones are
        // still hidden. After Fan (i = 2), for example, Trash Can, Scratch Bot and Fan are active
        // while Sticky Mat through The Machine are not. Checking the full list each time also
        // catches an upgrade that shows the wrong gadget.
        for (size_t j = 0; j < cases.size(); ++j)
            EXPECT_EQ(cases[j].object()->activeSelf(), j <= i) << cases[i].id << " then " << cases[j].id;
    }
    EXPECT_TRUE(TrashCan::IsActive());
    // The spell book is not hidden; its upgrade unlocks it.
    EXPECT_FALSE(SpellBook::Current()->CanUse);
    shop->ApplyUpgrade("Spell Book");
    EXPECT_TRUE(SpellBook::Current()->CanUse);
    EXPECT_FALSE(w.log().Contains(eng::LogType::Error, ""));
}

// The fraction is dropped after each unit, not once at the end. Capacity 1 with +1.9 goes 2.9 to
// 2, 3.9 to 3, 4.9 to 4, whereas adding 5.7 at once would give 6. The negative rows tell
// truncation from rounding down: 0 with -1.5 gives -1 and then -2.5 to -2, where a floor would
// give -2 and then -4.
TEST_F(UpgradeEffects, IntTargetsKeepEachStepTruncatedTowardZero) {
    struct Case {
        const char* id;
        MathOperator op;
        float increase;
        int start;
        std::vector<int> after;  // the value after each unit
    };
    const std::vector<Case> cases{
        {"Scratch Bot Capacity", MathOperator::Plus, 1.9f, 1, {2, 3, 4}},
        {"Scratch Bot Capacity", MathOperator::Mult, 1.5f, 3, {4, 6}},
        {"Scratch Bot Strength", MathOperator::Plus, -1.5f, 0, {-1, -2}},
        {"Scratch Bot Strength", MathOperator::Mult, 1.5f, -3, {-4, -6}},
        {"Scratch Bot Strength", MathOperator::Null, 7, 5, {5, 5}},
        {"Scratch Luck", MathOperator::Plus, 1, 0, {1, 2, 3}},
        // Far past the int range the value holds at its end instead of wrapping.
        {"Scratch Bot Capacity", MathOperator::Mult, 1e10f, 2, {INT_MAX, INT_MAX}},
        {"Scratch Bot Strength", MathOperator::Plus, -3e9f, 0, {INT_MIN}},
    };
    for (const Case& c : cases) {
        ScratchBot* bot = ScratchBot::Current();
        // A reference to the live field, so the start value is written to and the results are read
        // from the place the effect changes. Any id other than the two named here falls through to
        // strength, so a case for another int target needs its own branch.
        int& target = std::string(c.id) == "Scratch Luck"           ? scratching->_scratchLuck
                      : std::string(c.id) == "Scratch Bot Capacity" ? bot->capacity
                                                                    : bot->strength;
        // The cases share one scene and several use the same field, so each one overwrites what
        // the previous one left behind.
        target = c.start;
        UpgradeData& data = Set(c.id, c.op, c.increase);
        int raised = 0;
        // Listens on the same record that ApplyUpgrade looks up. The event is expected once per
        // unit even when the number does not move, as in the Null case that stays at 5 and the
        // case already held at INT_MAX. Being declared after the counter, the subscription is
        // destroyed before it.
        eng::Subscription counted = data.OnValueModified.Subscribe([&] { ++raised; });
        std::vector<int> after;
        for (size_t i = 0; i < c.after.size(); ++i) {
            shop->ApplyUpgrade(c.id);
            after.push_back(target);
        }
        EXPECT_EQ(after, c.after) << c.id << " " << c.increase << " from " << c.start;
        EXPECT_EQ(raised, static_cast<int>(c.after.size())) << c.id;
    }
}

TEST_F(UpgradeEffects, FloatTargetsMultiplyOrAddOncePerUnit) {
    struct Case {
        const char* id;
        // Returns a reference so that each check reads the gadget's current value. The lambdas
        // spell out the float& return type because a plain lambda would return a copy.
        std::function<float&()> target;
    };
    const std::vector<Case> cases{
        {"Scratch Bot Speed", []() -> float& { return ScratchBot::Current()->speedMult; }},
        {"Fan Speed", []() -> float& { return Fan::Current()->SpeedMult; }},
        {"Fan Battery", []() -> float& { return Fan::Current()->BatteryCapacityMult; }},
        {"Mundo Speed", []() -> float& { return Mundo::Current()->ClaimSpeedMult; }},
        {"Buying Speed", []() -> float& { return SubscriptionBot::Current()->ProcessingSpeedMult; }},
        {"Timer Capacity", []() -> float& { return EggTimer::Current()->BatteryCapacityMult; }},
        {"Timer Charge", []() -> float& { return EggTimer::Current()->BatteryChargeMult; }},
        {"Warp Speed", []() -> float& { return EggTimer::Current()->MultMultiplier; }},
        {"Spell Charge Speed", []() -> float& { return SpellBook::Current()->RechargeSpeedMult; }},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.target(), 1.0f) << c.id << " starts at 1";
        // Three units of 1.25 give 1.25, 1.5625 and 1.953125, and two units of +0.5 then continue
        // from there to 2.953125. These values are exact in binary floating point, which is why
        // EXPECT_EQ can be used; an amount such as 1.1 would need a tolerance.
        Set(c.id, MathOperator::Mult, 1.25f);
        Apply(c.id, 3);
        EXPECT_EQ(c.target(), 1.953125f) << c.id;
        Set(c.id, MathOperator::Plus, 0.5f);
        Apply(c.id, 2);
        EXPECT_EQ(c.target(), 2.953125f) << c.id;
    }
    // Each upgrade reached its own target only.
    EXPECT_EQ(ScratchBot::Current()->capacity, 1);
    EXPECT_EQ(ScratchBot::Current()->strength, 0);
    EXPECT_EQ(scratching->_scratchLuck, 0);
}

TEST_F(UpgradeEffects, AnIdMissingFromTheDataDoesNothingBeyondTheRegistryMiss) {
    // Lines logged during SetUp have to go first, since the test expects exactly one entry after
    // the call.
    w.log().Clear();
    shop->ApplyUpgrade("Golden Spatula");
    const auto entries = w.log().Entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_TRUE(w.log().Contains("Could not find upgrade data with ID: Golden Spatula"));
    // An upgrade with no entry (a coin) acts only through its count: nothing is logged or shown.
    Add("Tin Coin");
    w.log().Clear();
    shop->ApplyUpgrade("Tin Coin");
    EXPECT_FALSE(w.log().Contains("Could not find"));
    EXPECT_FALSE(ScratchBot::Current()->gameObject()->activeSelf());
}

// The effect entries are tried in table order, and the data is asked for each entry's name until
// one matches the bought id. A name the data lacks logs one line and the search moves on. Nothing
// remembers the miss, so the line returns with the next purchase that passes that entry.
TEST_F(UpgradeEffects, AnEntryNameTheDataLacksCostsALineOnEveryLaterPurchaseAndNeverMatches) {
    registry->upgradeData.Remove("Trash Can");
    registry->upgradeData.Remove("Fan");
    w.log().Clear();
    // Scratch Bot is the second entry: the search passes Trash Can, which logs its miss, and stops
    // before reaching Fan.
    shop->ApplyUpgrade("Scratch Bot");
    EXPECT_TRUE(ScratchBot::Current()->gameObject()->activeSelf());
    EXPECT_EQ(w.log().Count("Could not find upgrade ID: Trash Can"), 1u);
    // Tried only up to the match.
    EXPECT_FALSE(w.log().Contains("Could not find upgrade ID: Fan"));
    Set("Fan Speed", MathOperator::Mult, 2);
    shop->ApplyUpgrade("Fan Speed");
    // The log is not cleared between the purchases, so the counts are totals. Fan Speed comes
    // after both removed names, which brings Trash Can to 2 and Fan to 1.
    EXPECT_EQ(w.log().Count("Could not find upgrade ID: Trash Can"), 2u);
    EXPECT_EQ(w.log().Count("Could not find upgrade ID: Fan"), 1u);
    EXPECT_EQ(Fan::Current()->SpeedMult, 2.0f);
    EXPECT_FALSE(TrashCan::Current()->gameObject()->activeSelf());
}

// Loading applies each upgrade as many times as its saved count says, on top of the values the
// newly built gadgets start with. Capacity goes from 1 to 5 with four units of +1, and fan speed
// from 1 to 1.953125 with three units of 1.25. The fan itself stays hidden because its own count
// is still zero: tuning a gadget does not reveal it.
TEST_F(UpgradeEffects, ALoadReplaysEverySavedCountOnTheGadgetsStartingValues) {
    Set("Scratch Bot Capacity", MathOperator::Plus, 1);
    Set("Fan Speed", MathOperator::Mult, 1.25f);
    save->layerOne.upgradeDataDict.Find("Scratch Bot")->buyCount = 1;
    save->layerOne.upgradeDataDict.Find("Scratch Bot Capacity")->buyCount = 4;
    save->layerOne.upgradeDataDict.Find("Fan Speed")->buyCount = 3;
    // A damaged count replays no further than the upgrade's cap.
    save->layerOne.upgradeDataDict.Find("Mundo Speed")->buyCount = INT_MAX;
    Set("Mundo Speed", MathOperator::Plus, 1);
    // Operators, amounts and counts must all be set by now, because the replay reads them during
    // this call.
    shop->LoadData();
    EXPECT_TRUE(ScratchBot::Current()->gameObject()->activeSelf());
    EXPECT_EQ(ScratchBot::Current()->capacity, 5);
    EXPECT_EQ(Fan::Current()->SpeedMult, 1.953125f);
    EXPECT_FALSE(Fan::Current()->gameObject()->activeSelf());
    // Ten units, the cap given in Add, each add 1 to the starting 1. The excess count is also
    // reported as an error, which the last check looks for.
    EXPECT_EQ(Mundo::Current()->ClaimSpeedMult, 11.0f);
    EXPECT_TRUE(w.log().Contains(eng::LogType::Error, "Upgrade \"Mundo Speed\": saved count"));
}

}  // namespace
