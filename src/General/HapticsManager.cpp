#include "General/HapticsManager.h"

HapticsManager::HapticsManager() {
    // A heavy thud that fades, a rattle of wins, and two short buzzes like an old phone.
    deathSource.clip = {"death", {{1.0f, 0.35f}, {0.6f, 0.3f}, {0.3f, 0.4f}}};
    jackpotSource.clip = {"jackpot",
                          {{0.8f, 0.08f}, {0.0f, 0.06f}, {0.8f, 0.08f}, {0.0f, 0.06f}, {1.0f, 0.25f}}};
    ringingSource.clip = {"ringing", {{0.5f, 0.4f}, {0.0f, 0.2f}, {0.5f, 0.4f}}};
}

void HapticsManager::PlayHaptic(const std::string& hapticName) {
    if (hapticName == "death")
        deathSource.Play();
    else if (hapticName == "jackpot")
        jackpotSource.Play();
    else if (hapticName == "ringing")
        ringingSource.Play();
}
