#pragma once
#include <functional>
#include <optional>
#include <string>

#include "Music/MusicPlayer.h"
#include "Music/MusicType.h"
#include "engine/core/SceneSingleton.h"

// The music service the game calls. It also picks the music from the hub's events (game scene
// loaded, ticket unlocked, catalog unlocked).
class MusicManager : public eng::SceneSingleton<MusicManager> {
public:
    eng::Weak<MusicPlayer> musicPlayer;

    // Whether a death or prestige is in progress; unset, the save document answers (not prestiging
    // while none is loaded).
    std::function<bool()> isPrestiging;
    // The id of the unlocked ticket with the highest price; unset, none (the ticket shop cannot tell yet).
    std::function<std::optional<std::string>()> lastUnlockedTicketId;

    // With a delay above 0, starts after that many real seconds (it runs on while paused). The
    // newest call wins: it cancels a start still waiting.
    void StartMusic(MusicType type, float startDelay = 0.0f);
    void FadeOutMusic(float duration);
    void FadeInMusic(float duration);

    void OnGameSceneLoaded();
    void OnTicketUnlocked(const std::string& ticketID);
    void OnCatalogUnlocked(int catalog);

    void Awake() override;
    void Start() override;

private:
    eng::Routine DelayedStart(MusicType type, float delay);
    eng::Routine GameSceneLoaded();
    bool IsPrestiging() const;

    eng::RoutineHandle pendingStart_;
};
