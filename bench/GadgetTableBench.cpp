// Frames of the real game scene with a full table and every gadget at work (the subscription bot
// buying into the places the cat frees, the electric fan blowing over the table, the scratch bot
// working a long queue, the egg timer charged), against the same table with the gadgets hidden. Each
// iteration is one frame at 1/60 s; the frame times' median and 99th percentile are reported as counters
// (microseconds), with the heap allocations of the frames in which nothing was claimed, bought or finished
// ("quietAllocs", which should be 0).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "General/ItemSpawner.h"
#include "General/StaticData.h"
#include "Player/Player.h"
#include "Player/PlayerWallet.h"
#include "Save System/SaveData.h"
#include "Save System/SaveManager.h"
#include "Scenes/GameScenes.h"
#include "Perks/PerkManager.h"
#include "Table Objects/Egg Timer/EggTimer.h"
#include "Table Objects/Fan/Fan.h"
#include "Table Objects/Scratch Bot/ScratchBot.h"
#include "Table Objects/Subscription Bot/SubscriptionBot.h"
#include "Tickets/Scripts/TableItem.h"
#include "Upgrades/UpgradeShop.h"
#include "engine/backends/null/TestWorld.h"
#include "engine/core/Log.h"

namespace {

const char* const GADGETS[] = {"Trash Can", "Scratch Bot",      "Fan",       "Sticky Mat",
                               "Mundo",     "Subscription Bot", "Egg Timer", "The Machine"};
constexpr int ITEMS = 199;

struct GadgetTable {
    eng::TestWorld w{eng::TestWorld::Options{7, 1.0f / 60.0f, {1920, 1080}}};
    bool ok = false;

    explicit GadgetTable(bool gadgets) {
        RegisterGameScenes(w.scenes());
        w.LoadScene("Game");
        if (!w.StepUntil(
                [] {
                    SaveManager* saves = SaveManager::Current();
                    return saves && !saves->IsRebuilding();
                },
                5))
            return;
        w.Step(2);
        Player* player = Player::Current();
        ItemSpawner* spawner = ItemSpawner::Current();
        if (!player || !spawner) return;
        PlayerWallet::Current()->SetMoney(1e30);
        // Story calls heard and achievements had: the phone and the popups stay quiet, so the frames
        // measure the table and its gadgets.
        if (SaveData* save = SaveData::Current(); save && StaticData::Current()) {
            for (const auto& [id, d] : StaticData::Current()->dialogueData)
                save->dialoguesPlayed.push_back(id);
            for (const auto& [id, a] : StaticData::Current()->achievementData)
                save->achievementsGotten.push_back(id);
        }
        if (gadgets) {
            // The electric fan runs by itself; Dishwasher lets the scratch bot take the Day Job cards.
            if (PerkManager* perks = PerkManager::Current()) {
                perks->ActivatePerk(PerkType::ElectricFan, 1);
                perks->ActivatePerk(PerkType::Dishwasher, 1);
            }
            for (const char* id : GADGETS) UpgradeShop::Current()->ApplyUpgrade(id);
        }
        auto sprite = spawner->GetTableItemSprite("Day Job");
        for (int i = 0; player->TableItemCount() < ITEMS; ++i) {
            TableItem* item = spawner->SpawnTableItem("Day Job", sprite, false);
            if (!item) break;
            item->transform().SetPosition(eng::Vec2{-1.9f + (i % 20) * 0.2f, -1.6f + (i / 20) * 0.32f});
        }
        // The gadgets' first frame (the bot starts with no choice), then the choice, a charged egg
        // timer and a fan that never runs out, and a scratch bot with a long queue.
        w.Step(2);
        if (gadgets) {
            if (SubscriptionBot* bot = SubscriptionBot::Current())
                bot->SetCurrentTicket(StaticData::Current()->GetTicketData("Day Job"), false);
            if (EggTimer* timer = EggTimer::Current()) {
                timer->BatteryCapacityMult = 1e6f;
                EggTimer::SetChargeLeft(1e6f);
            }
            if (Fan* fan = Fan::Current()) {
                fan->BatteryCapacityMult = 1e6f;
                fan->SetFanMode(true);
                Fan::SetChargeLeft(1e6f);
            }
            if (ScratchBot* bot = ScratchBot::Current()) bot->capacity = 20;
        }
        w.Step(120);
        ok = true;
    }
};

double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t i = std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5));
    return v[i];
}

void RunFrames(benchmark::State& state, bool gadgets) {
    GadgetTable table(gadgets);
    if (!table.ok) {
        state.SkipWithError("the game scene did not load");
        return;
    }
    std::vector<double> times;
    times.reserve(20000);
    uint64_t quietAllocs = 0, quietFrames = 0, busyFrames = 0;
    Player* player = Player::Current();
    PlayerWallet* wallet = PlayerWallet::Current();
    for (auto _ : state) {
        const int items = player->TableItemCount();
        const double money = wallet->Money();
        const size_t finished = ScratchBot::Current() ? ScratchBot::Current()->ScratchedTickets.size() : 0;
        const uint64_t before = AllocationCounter::Count();
        AllocationCounter::SetCounting(true);
        const auto start = std::chrono::steady_clock::now();
        table.w.Step();
        const auto end = std::chrono::steady_clock::now();
        AllocationCounter::SetCounting(false);
        times.push_back(std::chrono::duration<double, std::micro>(end - start).count());
        const bool busy =
            player->TableItemCount() != items || wallet->Money() != money ||
            (ScratchBot::Current() && ScratchBot::Current()->ScratchedTickets.size() != finished);
        if (busy) {
            ++busyFrames;
        } else {
            ++quietFrames;
            quietAllocs += AllocationCounter::Count() - before;
        }
    }
    state.counters["median_us"] = Percentile(times, 0.5);
    state.counters["p99_us"] = Percentile(times, 0.99);
    state.counters["items"] = player->TableItemCount();
    state.counters["quietFrames"] = static_cast<double>(quietFrames);
    state.counters["busyFrames"] = static_cast<double>(busyFrames);
    state.counters["quietAllocs"] = AllocationCounter::Available() ? static_cast<double>(quietAllocs) : -1;
}

void BM_GameTableWithGadgets(benchmark::State& state) {
    RunFrames(state, true);
}
void BM_GameTableGadgetsHidden(benchmark::State& state) {
    RunFrames(state, false);
}
BENCHMARK(BM_GameTableWithGadgets)->Iterations(3600)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GameTableGadgetsHidden)->Iterations(3600)->Unit(benchmark::kMicrosecond);

}  // namespace
