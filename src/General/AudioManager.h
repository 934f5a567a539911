#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneSingleton.h"

// Every sound effect of the game goes through here, by sound id or by a clip the caller holds.
// A sound id is a group of clip variants from the asset folder "audio" (a clip's name with its digits
// removed); "reward"/"rewardJackpot" and "lose" are played as escalating sequences.
class AudioManager : public eng::SceneSingleton<AudioManager> {
public:
    // Sources; the scene may set them, otherwise the manager makes its own on waking.
    eng::Weak<eng::AudioSource> sfxSource;
    eng::Weak<eng::AudioSource> randomPitchSfxSource;
    eng::Weak<eng::AudioSource> ambienceSource;
    float rewardSoundCooldown = 0.05f;
    std::map<std::string, std::vector<eng::ClipPtr>> audioDict;
    int rewardSoundIndex = 0;
    int loseSoundIndex = 0;
    float lastRewardSoundTime = 0.0f;

    // Where the clip groups come from (empty: none), and the ambience loop a source made here plays.
    std::string audioFolder = "audio";
    std::string ambienceId = "ambience";

    // Whether the open ticket stays quiet on a lose step (auto-scratched and not losing money).
    // Unset, the player's open card answers (none open: not quiet).
    std::function<bool()> openTicketStaysQuiet;
    bool OpenTicketStaysQuiet() const;

    void PlaySound(const std::string& id, float volume = 1.0f);
    // Plays `id` through the scene's audio manager; nothing when there is none (tools, tests).
    static void Play(const std::string& id, float volume = 1.0f);
    void PlaySound(const eng::ClipPtr& clip, float volume = 1.0f);
    eng::ClipPtr GetAudioFromID(const std::string& id);
    void PlayRandomPitchSound(const std::string& id, float minPitch, float maxPitch, float volume = 1.0f);
    void PlaySoundDelayed(float delay, std::string sound, float volume = 1.0f);
    void PlayRewardSound(bool jackpot);
    void PlayLoseSound();
    void ResetRewardSound() { rewardSoundIndex = 0; }
    void ResetLoseSound() { loseSoundIndex = 0; }

    // The variants of a sound id (empty when there is none); for callers that keep a clip.
    const std::vector<eng::ClipPtr>& GetClips(const std::string& id) const;
    // Builds the groups from clips in the order given (what Start does with the asset folder).
    void LoadClipGroups(const std::vector<eng::ClipPtr>& clips);

    void Awake() override;
    void Start() override;

private:
    eng::Routine PlayDelayed(float delay, std::string sound, float volume);
    bool madeAmbienceSource_ = false;
};
