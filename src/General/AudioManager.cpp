/*
 * Groups the loaded clips by name and plays them as one-shots on shared sources. Awake fills the
 * source slots the scene left empty; Start then loads the folder before it looks up the ambience
 * loop, which needs those groups. Playing by id picks a random variant, while the reward and lose
 * steps walk their lists in load order through stored indices and hand the chosen clip to the same
 * one-shot call.
 */
#include "General/AudioManager.h"

#include "General/Helper.h"
#include "Player/Player.h"
#include "Player/PlayerScratching.h"
#include "Tickets/Scripts/Ticket.h"
#include "engine/audio/AudioLibrary.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"

namespace {
const std::vector<eng::ClipPtr>& NoClips() {
    static const std::vector<eng::ClipPtr> none;
    return none;
}
}  // namespace

void AudioManager::Awake() {
    auto make = [this](eng::AudioBus bus) {
        auto* s = gameObject()->AddComponent<eng::AudioSource>();
        s->bus = bus;
        return s;
    };
    if (!sfxSource) sfxSource = make(eng::AudioBus::SFX);
    if (!randomPitchSfxSource) randomPitchSfxSource = make(eng::AudioBus::SFX);
    if (!ambienceSource) {
        ambienceSource = make(eng::AudioBus::Ambience);
        madeAmbienceSource_ = true;
    }
}

void AudioManager::Start() {
    if (!audioFolder.empty()) LoadClipGroups(eng::AudioLibrary::LoadFolder(audioFolder));
    // A source the scene set up plays what the scene chose; our own one plays the table's ambience.
    if (madeAmbienceSource_ && ambienceSource) {
        const auto& clips = GetClips(ambienceId);
        if (!clips.empty()) {
            ambienceSource->clip = clips.front();
            ambienceSource->loop = true;
            ambienceSource->Play();
        }
    }
}

void AudioManager::LoadClipGroups(const std::vector<eng::ClipPtr>& clips) {
    for (const auto& clip : clips) {
        if (!clip) continue;
        // Appends, so load order is the order the reward and lose steps play in, and loading the
        // same clips twice doubles the variants.
        audioDict[Helper::RemoveNumbersFromString(clip->Name())].push_back(clip);
    }
}

const std::vector<eng::ClipPtr>& AudioManager::GetClips(const std::string& id) const {
    auto it = audioDict.find(id);
    // The result is a reference, so an unknown id needs the static empty list rather than a
    // temporary.
    return it == audioDict.end() ? NoClips() : it->second;
}

eng::ClipPtr AudioManager::GetAudioFromID(const std::string& id) {
    auto it = audioDict.find(id);
    if (it == audioDict.end() || it->second.empty()) {
        eng::Log::Error("Could not find sound with id: " + id);
        return nullptr;
    }
    // With three variants the bounds are 0 and 3; the code relies on Range leaving out the upper
    // one.
    int index = eng::Random::Range(0, static_cast<int>(it->second.size()));
    return it->second[static_cast<size_t>(index)];
}

void AudioManager::Play(const std::string& id, float volume) {
    if (AudioManager* audio = Current()) audio->PlaySound(id, volume);
}

void AudioManager::PlaySound(const std::string& id, float volume) {
    PlaySound(GetAudioFromID(id), volume);
}

void AudioManager::PlaySound(const eng::ClipPtr& clip, float volume) {
    if (!clip || !sfxSource) return;
    sfxSource->PlayOneShot(clip, volume);
}

void AudioManager::PlayRandomPitchSound(const std::string& id, float minPitch, float maxPitch, float volume) {
    if (!randomPitchSfxSource) return;
    // The pitch stays on the source after the call, which is why these sounds do not go through
    // sfxSource.
    randomPitchSfxSource->pitch = eng::Random::Range(minPitch, maxPitch);
    eng::ClipPtr clip = GetAudioFromID(id);
    if (clip) randomPitchSfxSource->PlayOneShot(clip, volume);
}

void AudioManager::PlaySoundDelayed(float delay, std::string sound, float volume) {
    StartRoutine(PlayDelayed(delay, std::move(sound), volume));
}

// The id is taken by value because the routine resumes after the caller's string may be gone.
eng::Routine AudioManager::PlayDelayed(float delay, std::string sound, float volume) {
    co_await eng::WaitForSeconds(delay);
    PlaySound(sound, volume);
}

void AudioManager::PlayRewardSound(bool jackpot) {
    float now = static_cast<float>(eng::Time::time());
    // With the default 0.05 s, a call 0.02 s after the last accepted one is dropped and does not
    // advance the sequence.
    if (now - lastRewardSoundTime < rewardSoundCooldown) return;
    lastRewardSoundTime = now;
    const auto& list = GetClips(jackpot ? "rewardJackpot" : "reward");
    if (list.empty()) return;
    int count = static_cast<int>(list.size());
    // One index serves both lists, so a jackpot step carries on where a plain one stopped.
    if (rewardSoundIndex >= count || rewardSoundIndex < 0) rewardSoundIndex = 0;
    PlaySound(list[static_cast<size_t>(rewardSoundIndex)], 1.0f);
    ++rewardSoundIndex;
    // Three clips play as 0, 1, 2, 0. The range check above is still needed, since the other list
    // may be shorter than the one that set the index.
    if (rewardSoundIndex >= count) rewardSoundIndex = 0;
}

bool AudioManager::OpenTicketStaysQuiet() const {
    if (openTicketStaysQuiet) return openTicketStaysQuiet();
    // An auto-scratched card that does not lose money keeps quiet.
    Player* player = Player::Current();
    PlayerScratching* scratching = player ? player->Scratching() : nullptr;
    Ticket* open = scratching ? scratching->CurrentTicket.Get() : nullptr;
    if (!open || !open->AutoScratched) return false;
    return open->GetValue(nullptr, /*_includeNonRevealed*/ true, /*_updateMultLabel*/ true) >= 0;
}

void AudioManager::PlayLoseSound() {
    // Leaves before the index moves, so a silenced step does not use up a place in the sequence.
    if (OpenTicketStaysQuiet()) return;
    const auto& list = GetClips("lose");
    if (list.empty()) return;
    int count = static_cast<int>(list.size());
    if (loseSoundIndex >= count || loseSoundIndex < 0) loseSoundIndex = 0;
    PlaySound(list[static_cast<size_t>(loseSoundIndex)], 0.7f);
    ++loseSoundIndex;
    if (loseSoundIndex >= count) loseSoundIndex = 0;
}
