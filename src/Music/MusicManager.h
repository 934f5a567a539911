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
    // The id of the unlocked ticket with the highest price; unset, the ticket shop answers (none
    // without a shop or an unlocked row).
    std::function<std::optional<std::string>()> lastUnlockedTicketId;
    // The highest act catalog page open in the ticket shop, 0 for none; unset, the shop answers.
    std::function<int()> highestOpenCatalog;
    // Whether the save is still being put back into the scene; unset, the save manager answers.
    std::function<bool()> isLoadingIn;

    // With a delay above 0, starts after that many real seconds (it runs on while paused). The
    // newest call wins: it cancels a start still waiting.
    void StartMusic(MusicType type, float startDelay = 0.0f);
    void FadeOutMusic(float duration);
    void FadeInMusic(float duration);

    void OnGameSceneLoaded();
    void OnTicketUnlocked(const std::string& ticketID);
    void OnCatalogUnlocked(int catalog);
    static bool IsFinalChance(const std::string& ticketID);

    void Awake() override;
    void Start() override;

private:
    eng::Routine DelayedStart(MusicType type, float delay);
    eng::Routine GameSceneLoaded();
    void Subscribe();
    bool IsPrestiging() const;
    bool IsLoadingIn() const;
    std::optional<std::string> LastUnlockedTicketId() const;
    int HighestOpenCatalog() const;

    bool subscribed_ = false;

    eng::RoutineHandle pendingStart_;
};
