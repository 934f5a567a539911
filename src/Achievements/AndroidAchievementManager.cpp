/*
 * Mirrors achievements between the save document and the games service in both directions without
 * waiting for answers. UnlockAchievement and SyncAchievements start requests and park their
 * futures in pending; Poll collects the finished ones and passes them to HandleAnswer, so nothing
 * takes effect unless Poll keeps being called. A loaded list first adds the service's completed
 * achievements to the save document, then reports saved ones the service still has open, which
 * puts new requests into pending. Only keys listed in achievementStringToId can travel either way.
 */
#include "Achievements/AndroidAchievementManager.h"

#include <algorithm>

#include "General/Platforms/GooglePlayManager.h"
#include "Save System/SaveData.h"
#include "engine/core/Log.h"
#include "engine/services/Services.h"

// Pairs each game key with its service id, such as "Death_1" with "ach_death_1". Keys must match
// the granted keys letter for letter. A key without an entry is logged as an error on unlock and
// skipped during synchronisation.
AndroidAchievementManager::AndroidAchievementManager()
    : achievementStringToId{
          {"Take Loan", "ach_take_loan"},
          {"Super Jackpot", "ach_super_jackpot"},
          {"Broken Plates", "ach_broken_plates"},
          {"Jackpot on First Ticket", "ach_jackpot_on_first_ticket"},
          {"Trash Jackpot", "ach_trash_jackpot"},
          {"Speedrun", "ach_speedrun"},
          {"Death_1", "ach_death_1"},
          {"Death_2", "ach_death_2"},
          {"Death_3", "ach_death_3"},
          {"Death_4", "ach_death_4"},
          {"Scratch Final Chance Without Dying", "ach_final_chance_survivor"},
          {"Challenge Completed_Hard mode", "ach_challenge_hard_mode"},
          {"Bad kitty", "ach_bad_kitty"},
          {"Lucky cat", "ach_lucky_cat"},
          {"Win your job", "ach_win_your_job"},
          {"One of each please", "ach_one_of_each"},
          {"Winning streak", "ach_winning_streak"},
          {"Skip a catalogue", "ach_skip_a_catalogue"},
          {"Spend all the worlds money", "ach_spend_all_the_money"},
          {"Nap time", "ach_nap_time"},
          {"Lucky ticket", "ach_lucky_ticket"},
          {"Big win", "ach_big_win"},
          {"High level gambling", "ach_high_level_gambling"},
          {"Clicker minigame", "ach_clicker_minigame"},
          {"Idle game", "ach_idle_game"},
          {"Max out skill tree", "ach_max_out_skill_tree"},
          {"Visit the Night Market", "ach_night_market"},
          {"Walk-in-closet", "ach_walk_in_closet"},
          {"Honest work", "ach_honest_work"},
          {"Workaholic", "ach_workaholic"},
          {"Soul Siphon", "ach_soul_siphon"},
          {"Wizard", "ach_wizard"},
          {"Time machine", "ach_time_machine"},
          {"Faithful Servant", "ach_faithful_servant"},
          {"Achievement Hunter", "ach_achievement_hunter"},
      } {}

bool AndroidAchievementManager::SignedIn() {
    return GooglePlayManager::Current().IsInitialized;
}

const std::string* AndroidAchievementManager::FindId(const std::string& key) const {
    for (const auto& [k, id] : achievementStringToId)
        if (k == key) return &id;
    return nullptr;
}

void AndroidAchievementManager::UnlockAchievement(const std::string& key) {
    // Nothing is queued for a signed-out player. The key is already in the save document, so a
    // synchronisation after sign-in can report it.
    if (!SignedIn()) return;
    const std::string* id = FindId(key);
    if (!id) {
        eng::Log::Error("Unlocked achievement that doesn't exist in google play!");
        return;
    }
    // A service that keeps its own list (the local one) takes progress only for achievements it
    // has been told of; an unlock may come before any synchronisation has declared them.
    eng::IGamesService& service = eng::Services::GamesService();
    service.DeclareAchievements({*id});
    Pending p{Pending::Kind::Unlock, key, service.ReportProgress(*id, 100), {}};
    pending.push_back(std::move(p));
}

eng::Future<std::monostate> AndroidAchievementManager::SyncAchievements() {
    if (SignedIn()) {
        eng::IGamesService& service = eng::Services::GamesService();
        std::vector<std::string> ids;
        ids.reserve(achievementStringToId.size());
        for (const auto& entry : achievementStringToId) ids.push_back(entry.second);
        // All ids are declared before the list is requested, so that a service with its own list
        // knows them when it answers.
        service.DeclareAchievements(ids);
        Pending p{Pending::Kind::Load, {}, {}, service.LoadAchievements()};
        pending.push_back(std::move(p));
    }
    // Already complete when returned, even if the list is still on its way or no request was made,
    // so it says nothing about the outcome.
    return eng::Future<std::monostate>::FromValue({});
}

void AndroidAchievementManager::Poll() {
    if (pending.empty()) return;
    // Answers are taken out first: handling a list asks for more.
    ready.clear();
    // Each entry fills only one of its two futures, the one that belongs to its kind, so the kind
    // decides which to ask.
    auto isReady = [](const Pending& p) {
        return p.kind == Pending::Kind::Load ? p.list.IsReady() : p.result.IsReady();
    };
    // Closes the gaps in place and keeps the order. With A and C ready and B and D waiting, A and
    // C move to ready, B goes to slot 0, D to slot 1, keep ends at 2 and the erase cuts off the
    // rest.
    size_t keep = 0;
    for (size_t i = 0; i < pending.size(); ++i) {
        if (isReady(pending[i])) {
            ready.push_back(std::move(pending[i]));
        } else {
            // Skips moving an entry onto itself while no gap has opened yet.
            if (keep != i) pending[keep] = std::move(pending[i]);
            ++keep;
        }
    }
    pending.erase(pending.begin() + static_cast<std::ptrdiff_t>(keep), pending.end());
    for (const auto& answer : ready) HandleAnswer(answer);
    ready.clear();
}

void AndroidAchievementManager::HandleAnswer(const Pending& answer) {
    switch (answer.kind) {
        case Pending::Kind::Load:
            HandleLoadedList(answer.list.Get());
            break;
        case Pending::Kind::Unlock:
            // The result is only logged. A failed report is not repeated here; a later
            // synchronisation sends it again if the service still lists the achievement as open.
            if (answer.result.Get())
                eng::Log::Info("Achievement '" + answer.key + "' Unlocked on Google Play!");
            else
                eng::Log::Info("Failed to unlock achievement '" + answer.key + "' on Google Play.");
            break;
        case Pending::Kind::SyncUnlock:
            if (answer.result.Get())
                eng::Log::Info("Sync success! Unlocked " + answer.key + " on Google Play from Save File.");
            else
                eng::Log::Info("Sync failed! Could not unlock " + answer.key +
                               " on Google Play from Save File.");
            break;
    }
}

void AndroidAchievementManager::HandleLoadedList(const std::vector<eng::GamesAchievement>& list) {
    // Checked again here because the answer comes some time after the request, and the document
    // may be gone by then.
    if (!SaveData::HasSaveFileLoaded()) {
        eng::Log::Warning("Achievement sync: no save document loaded; the service's list is dropped");
        return;
    }
    SaveData& save = *SaveData::Current();
    std::vector<std::string>& gotten = save.achievementsGotten;
    auto has = [&](const std::string& key) {
        return std::find(gotten.begin(), gotten.end(), key) != gotten.end();
    };

    // Service to save document: no popup, no tokens, no save here.
    for (const auto& achievement : list) {
        if (achievement.id.empty()) continue;
        eng::Log::Info("Found achievement: " + achievement.id +
                       ", completed: " + (achievement.completed ? "True" : "False"));
        // Looks the table up backwards, from service id to game key. An id the table lacks leaves
        // key null and is passed over.
        const std::string* key = nullptr;
        for (const auto& [k, id] : achievementStringToId)
            if (id == achievement.id) {
                key = &k;
                break;
            }
        if (key && achievement.completed && !has(*key)) {
            // Bypasses AchievementManager::Record, so the "Achievement Hunter" check does not run
            // here; the tracker makes up for it when a game scene loads.
            gotten.push_back(*key);
            eng::Log::Info("Sync: Added achievement " + *key + " to Save File from Google Play.");
        }
    }

    // Save document to service.
    eng::IGamesService& service = eng::Services::GamesService();
    // Also visits the keys just added above, but those are completed on the service and fall out
    // at the test below.
    for (const std::string& key : gotten) {
        const std::string* id = FindId(key);
        if (!id) continue;
        const eng::GamesAchievement* onService = nullptr;
        for (const auto& a : list)
            if (a.id == *id) {
                onService = &a;
                break;
            }
        // An id the service did not list is left alone, not reported. If the save document has
        // "Big win" and "Wizard" and the service lists only "Wizard" as open, one report goes out,
        // for "Wizard".
        if (!onService || onService->completed) continue;
        Pending p{Pending::Kind::SyncUnlock, key, service.ReportProgress(*id, 100), {}};
        pending.push_back(std::move(p));
    }
}
