/*
 * Plays one piece of music at a time through two audio sources, one for the intro and one for the
 * loop. StartMusic records the wanted track and hands over to the PlayTrack routine, which waits
 * for the clips, lets the old music fade out and then schedules both sources on the audio clock.
 * Songs from the folder are rendered by futures kept in pending_, and Update moves their clips
 * into musicDict, which is what a waiting PlayTrack watches. The fades and the starts are separate
 * routines that meet only in IsFading.
 */
#include "Music/MusicPlayer.h"

#include <algorithm>
#include <filesystem>

#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/Files.h"
#include "engine/platform/Platform.h"

void MusicPlayer::Awake() {
    auto make = [this](bool loops) {
        auto* s = gameObject()->AddComponent<eng::AudioSource>();
        s->bus = eng::AudioBus::Music;
        s->loop = loops;
        return s;
    };
    // Sources assigned beforehand are kept, with the bus and loop settings they already have.
    if (!introSource) introSource = make(false);
    if (!musicSource) musicSource = make(true);
    for (const MusicTrack& t : tracks) RegisterTrack(t);
    // The folder is read only when no track was registered above, so a list set on the component
    // replaces it entirely.
    if (musicDict.empty() && loadTracksFromFolder) LoadFolderTracks();
}

bool MusicPlayer::RegisterTrack(const MusicTrack& track) {
    if (musicDict.count(track.type)) {
        eng::Log::Error(std::string("A second music track for type ") + MusicTypeName(track.type) +
                        " was refused");
        return false;
    }
    musicDict[track.type] = track;
    return true;
}

void MusicPlayer::LoadFolderTracks() {
    namespace fs = std::filesystem;
    std::string folder = eng::Files::Join(eng::Platform::AssetsPath(), trackFolder);
    // With an error code passed in, a folder that is missing or cannot be read gives false here
    // instead of an exception.
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) {
        eng::Log::Error("Music folder not found: " + folder);
        return;
    }
    std::vector<std::string> files;
    for (auto& entry : fs::directory_iterator(folder, ec))
        if (entry.path().extension() == ".json") files.push_back(entry.path().string());
    // Directory iteration has no guaranteed order; sorting makes registration and its log messages
    // come out the same on every run.
    std::sort(files.begin(), files.end());
    for (auto& file : files) {
        auto type = ParseMusicType(fs::path(file).stem().string());
        if (!type) {
            eng::Log::Warning("Song file named after no music type: " + file);
            continue;
        }
        // The clips stay null for now, so IsReady is false for this type until Update stores the
        // rendered loop.
        RegisterTrack({*type, nullptr, nullptr, file});
    }
    // The menu's and the first table's music are rendered in the background at once; the others
    // when first asked for (a render takes well under a second, and is cached on disk after).
    RequestRender(MusicType::MainMenu);
    RequestRender(MusicType::DayJob);
}

void MusicPlayer::RequestRender(MusicType type) {
    // Asking again costs nothing: an unknown type, a track that has its loop or no song file, and
    // a render already under way all return here.
    auto it = musicDict.find(type);
    if (it == musicDict.end() || it->second.loop || it->second.songPath.empty() || pending_.count(type))
        return;
    std::string cache = eng::Files::Join(eng::Platform::CachePath(), "music");
    pending_.emplace(type, eng::AudioLibrary::LoadSongAsync(it->second.songPath, cache));
}

bool MusicPlayer::IsReady(MusicType type) const {
    auto it = musicDict.find(type);
    return it != musicDict.end() && it->second.loop;
}

void MusicPlayer::Update() {
    // Songs rendered on the worker are picked up here, on the main thread.
    for (auto it = pending_.begin(); it != pending_.end();) {
        if (!it->second.IsReady()) {
            ++it;
            continue;
        }
        eng::RenderedSong song = it->second.Get();
        auto track = musicDict.find(it->first);
        // A render that gave no loop leaves the track as it was, but its pending entry is still
        // erased below. That is how PlayTrack learns of the failure.
        if (track != musicDict.end() && song.loop) {
            track->second.intro = song.intro;
            track->second.loop = song.loop;
            // The start routine reads clips from the table; keep our copy of the current track current.
            if (currentMusic && currentMusic->type == it->first) currentMusic = track->second;
        }
        it = pending_.erase(it);
    }
}

const MusicTrack* MusicPlayer::GetMusic(MusicType type) {
    auto it = musicDict.find(type);
    if (it == musicDict.end()) {
        eng::Log::Error(std::string("No music found for type: ") + MusicTypeName(type));
        return nullptr;
    }
    return &it->second;
}

void MusicPlayer::StartMusic(MusicType type) {
    if (currentMusic && currentMusic->type == type) return;  // never restarted, even when faded out
    const MusicTrack* track = GetMusic(type);
    if (!track) return;
    // On the first start this is empty, and PlayTrack then skips the fade-out because there is
    // nothing to fade.
    lastMusic = currentMusic;
    currentMusic = *track;
    // The newest request wins: a start still waiting for its fade or its render gives way.
    start_.Stop();
    start_ = StartRoutine(PlayTrack(type));
}

void MusicPlayer::Fade(bool fadeIn, float duration) {
    // The stopped routine never reaches the line that lowers IsFading, so the flag stays up until
    // the new fade ends.
    fade_.Stop();
    // Raised before the routine starts, because the routine lowers it at its end. In the other
    // order, a fade that finished inside StartRoutine would leave it true and PlayTrack waiting.
    IsFading = true;
    fade_ = StartRoutine(FadeRoutine(fadeIn, duration));
}

eng::Routine MusicPlayer::FadeRoutine(bool fadeIn, float duration) {
    float target = fadeIn ? 1.0f : 0.0f;
    // Starting from the present volumes lets a fade take over from a half-finished one without a
    // jump. Fading out from 0.8 over 0.2 seconds, 0.05 seconds in gives k = 0.25 and a volume of
    // 0.6.
    float introFrom = introSource ? introSource->volume() : 0.0f;
    float musicFrom = musicSource ? musicSource->volume() : 0.0f;
    float elapsed = 0.0f;
    while (elapsed < duration) {
        co_await eng::NextFrame();
        elapsed += eng::Time::deltaTime();
        float k = std::min(1.0f, elapsed / duration);
        if (introSource) introSource->SetVolume(introFrom + (target - introFrom) * k);
        if (musicSource) musicSource->SetVolume(musicFrom + (target - musicFrom) * k);
    }
    // A fade of 0 (or less) lands here at once.
    if (introSource) introSource->SetVolume(target);
    if (musicSource) musicSource->SetVolume(target);
    IsFading = false;
}

eng::Routine MusicPlayer::PlayTrack(MusicType type) {
    if (!IsReady(type)) {
        RequestRender(type);
        // The second condition ends the wait when the render has failed or was never requested;
        // readiness is then checked again to tell the cases apart.
        co_await eng::WaitUntil([this, type] { return IsReady(type) || !pending_.count(type); });
        if (!IsReady(type)) {
            eng::Log::Error(std::string("Music could not be made for type: ") + MusicTypeName(type));
            co_return;
        }
    }
    // StartMusic stops only start_, so a start replaced in mid-fade leaves its fade running. The
    // newer start waits here for the rest of it instead of fading a second time.
    if (IsFading) {
        // A running fade is taken as the way out of the old music.
        co_await eng::WaitWhile([this] { return IsFading; });
    } else if (lastMusic) {
        Fade(false, transitionFadeOutDuration);
        co_await eng::WaitWhile([this] { return IsFading; });
    }
    if (!introSource || !musicSource) co_return;
    const MusicTrack track = musicDict[type];
    // The fade-out left both sources at 0, so the volumes have to be raised again before anything
    // is scheduled.
    introSource->SetVolume(track.intro ? 1.0f : 0.0f);
    musicSource->SetVolume(1.0f);
    double t = eng::Audio::Time() + 0.1;
    if (track.intro) {
        introSource->clip = track.intro;
        introSource->loop = false;
        introSource->PlayScheduled(t);
        // The loop's start is worked out from the intro's length in frames, in double so that
        // fractions of a second survive: 120000 frames at 48000 per second put the loop 2.5
        // seconds after the intro.
        t += static_cast<double>(track.intro->Frames()) / track.intro->SampleRate();
    } else {
        introSource->Stop();
    }
    musicSource->clip = track.loop;
    musicSource->loop = true;
    musicSource->PlayScheduled(t);
}
