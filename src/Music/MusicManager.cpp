#include "Music/MusicManager.h"

#include <algorithm>
#include <cctype>

#include "General/GlobalEvents.h"
#include "Save System/SaveData.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

void MusicManager::Awake() {
    if (!musicPlayer) musicPlayer = GetComponent<MusicPlayer>();
    if (!musicPlayer) musicPlayer = gameObject()->AddComponent<MusicPlayer>();
}

void MusicManager::Start() {
    GlobalEvents* hub = GlobalEvents::Current();
    if (!hub) {
        eng::Log::Warning("MusicManager found no event hub; music follows only direct calls");
        return;
    }
    subscriptions += hub->OnGameSceneLoaded.Subscribe([this] { OnGameSceneLoaded(); });
    subscriptions += hub->OnTicketUnlocked.Subscribe([this](const std::string& id) { OnTicketUnlocked(id); });
    subscriptions += hub->OnCatalogUnlocked.Subscribe([this](int catalog) { OnCatalogUnlocked(catalog); });
}

void MusicManager::StartMusic(MusicType type, float startDelay) {
    pendingStart_.Stop();
    if (startDelay > 0) {
        pendingStart_ = StartRoutine(DelayedStart(type, startDelay));
        return;
    }
    eng::Log::Info(std::string("Started music: ") + MusicTypeName(type));
    if (musicPlayer) musicPlayer->StartMusic(type);
}

eng::Routine MusicManager::DelayedStart(MusicType type, float delay) {
    co_await eng::WaitForSecondsRealtime(delay);
    pendingStart_.Reset();  // this start is no longer pending; the call below must not stop itself
    StartMusic(type, 0.0f);
}

void MusicManager::FadeOutMusic(float duration) {
    if (musicPlayer) musicPlayer->Fade(false, duration);
}

void MusicManager::FadeInMusic(float duration) {
    if (musicPlayer) musicPlayer->Fade(true, duration);
}

bool MusicManager::IsPrestiging() const {
    if (isPrestiging) return isPrestiging();
    // The persistent scene outlives the game scene: there may be no document at all.
    return SaveData::HasSaveFileLoaded() && SaveData::Current()->isPrestiging;
}

void MusicManager::OnGameSceneLoaded() {
    if (IsPrestiging()) return;  // a resumed death starts its own music
    StartRoutine(GameSceneLoaded());
}

eng::Routine MusicManager::GameSceneLoaded() {
    co_await eng::NextFrame();
    co_await eng::NextFrame();
    std::optional<std::string> ticket = lastUnlockedTicketId ? lastUnlockedTicketId() : std::nullopt;
    if (ticket)
        OnTicketUnlocked(*ticket);
    else
        StartMusic(MusicType::DayJob, 0.0f);
}

void MusicManager::OnTicketUnlocked(const std::string& ticketID) {
    std::string lower = ticketID;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    if (lower.find("final chance") != std::string::npos)
        StartMusic(MusicType::FinalChance, 0.0f);
    else if (ticketID == "Day Job")
        StartMusic(MusicType::DayJob, 0.0f);
}

void MusicManager::OnCatalogUnlocked(int catalog) {
    if (IsPrestiging()) return;
    if (catalog >= 1 && catalog <= 4) StartMusic(static_cast<MusicType>(catalog + 4), 0.0f);
}
