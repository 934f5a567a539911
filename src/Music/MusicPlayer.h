#pragma once
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Music/MusicTrack.h"
#include "engine/audio/AudioLibrary.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Routine.h"

// Owns the two music sources (intro and loop), the table of tracks and the fades. The loop is
// scheduled on the audio clock to begin on the sample after the intro ends.
class MusicPlayer : public eng::Component {
public:
    float transitionFadeOutDuration = 0.2f;
    eng::Weak<eng::AudioSource> introSource;
    eng::Weak<eng::AudioSource> musicSource;
    std::vector<MusicTrack> tracks;
    std::map<MusicType, MusicTrack> musicDict;
    std::optional<MusicTrack> lastMusic;
    std::optional<MusicTrack> currentMusic;
    bool IsFading = false;

    // With no tracks set, the songs of this asset folder are the tracks (a file per type name).
    bool loadTracksFromFolder = true;
    std::string trackFolder = "music";

    void StartMusic(MusicType type);
    // The track of a type, or null (and logged).
    const MusicTrack* GetMusic(MusicType type);
    // Fades both sources to 1 or 0 over `duration` seconds of game time. A new fade replaces the
    // running one; IsFading follows the newest.
    void Fade(bool fadeIn, float duration);
    // Adds a track; a second track of a type already present is refused (and logged).
    bool RegisterTrack(const MusicTrack& track);
    // True once the track's clips are here (songs from the folder render in the background).
    bool IsReady(MusicType type) const;

    void Awake() override;
    void Update() override;

private:
    eng::Routine FadeRoutine(bool fadeIn, float duration);
    eng::Routine PlayTrack(MusicType type);
    void LoadFolderTracks();
    void RequestRender(MusicType type);

    eng::RoutineHandle fade_;
    eng::RoutineHandle start_;
    std::map<MusicType, eng::Future<eng::RenderedSong>> pending_;
};
