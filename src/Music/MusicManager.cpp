#include "Music/MusicManager.h"

#include <algorithm>
#include <cctype>

#include "General/GlobalEvents.h"
#include "General/StaticData.h"
#include "Save System/SaveData.h"
#include "Save System/SaveManager.h"
#include "Tickets/Scripts/TicketData.h"
#include "UI/Ticket Shop/Scripts/TicketShop.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

void MusicManager::Awake() {
    if (!musicPlayer) musicPlayer = GetComponent<MusicPlayer>();
    if (!musicPlayer) musicPlayer = gameObject()->AddComponent<MusicPlayer>();
    // The game scene is built before the persistent one on the first launch, and its player raises
    // the scene-loaded event on its first frame, before ours: hear the hub from Awake on.
    Subscribe();
}

void MusicManager::Start() {
    Subscribe();
    if (!subscribed_) eng::Log::Warning("MusicManager found no event hub; music follows only direct calls");
}

void MusicManager::Subscribe() {
    if (subscribed_) return;
    GlobalEvents* hub = GlobalEvents::Current();
    if (!hub) return;
    subscribed_ = true;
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

bool MusicManager::IsLoadingIn() const {
    if (isLoadingIn) return isLoadingIn();
    SaveManager* saves = SaveManager::Current();
    return saves && saves->IsRebuilding();
}

std::optional<std::string> MusicManager::LastUnlockedTicketId() const {
    if (lastUnlockedTicketId) return lastUnlockedTicketId();
    TicketShop* shop = TicketShop::Current();
    const TicketData* ticket = shop ? shop->GetLastTicketUnlocked() : nullptr;
    if (!ticket) return std::nullopt;
    return ticket->id;
}

int MusicManager::HighestOpenCatalog() const {
    if (highestOpenCatalog) return highestOpenCatalog();
    TicketShop* shop = TicketShop::Current();
    if (!shop) return 0;
    for (int n = shop->CatalogCount(); n >= 1; --n)
        if (eng::GameObject* page = shop->catalogs[static_cast<size_t>(n - 1)].Get();
            page && page->activeSelf())
            return n;
    return 0;
}

void MusicManager::OnGameSceneLoaded() {
    if (IsPrestiging()) return;  // a resumed death starts its own music
    StartRoutine(GameSceneLoaded());
}

eng::Routine MusicManager::GameSceneLoaded() {
    // By then the save has reopened the rows and pages the run had reached.
    co_await eng::NextFrame();
    co_await eng::NextFrame();
    std::optional<std::string> ticket = LastUnlockedTicketId();
    if (ticket && (IsFinalChance(*ticket) || *ticket == "Day Job")) {
        OnTicketUnlocked(*ticket);
        co_return;
    }
    // The pages reopened at load raise no catalog event (that would restart the music on every
    // reload), so the open pages pick the table's music here. Without one, what plays stays, unless
    // nothing does yet (a fresh launch) or the menu's music is still on.
    if (int catalog = HighestOpenCatalog(); catalog >= 1 && catalog <= 4) {
        StartMusic(static_cast<MusicType>(catalog + 4), 0.0f);
        co_return;
    }
    MusicPlayer* player = musicPlayer.Get();
    const bool tableMusicOn =
        player && player->currentMusic && player->currentMusic->type != MusicType::MainMenu;
    if (!tableMusicOn) StartMusic(MusicType::DayJob, 0.0f);
}

bool MusicManager::IsFinalChance(const std::string& ticketID) {
    std::string lower = ticketID;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    return lower.find("final chance") != std::string::npos;
}

void MusicManager::OnTicketUnlocked(const std::string& ticketID) {
    if (IsFinalChance(ticketID))
        StartMusic(MusicType::FinalChance, 0.0f);
    else if (ticketID == "Day Job")
        StartMusic(MusicType::DayJob, 0.0f);
}

void MusicManager::OnCatalogUnlocked(int catalog) {
    // Only a catalog opened in play changes the music; the pages the save reopens are the scene
    // load's business.
    if (IsPrestiging() || IsLoadingIn()) return;
    if (catalog >= 1 && catalog <= 4) StartMusic(static_cast<MusicType>(catalog + 4), 0.0f);
}
