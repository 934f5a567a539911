#pragma once
#include <string>

#include "Music/MusicType.h"
#include "engine/audio/AudioClip.h"

// One piece of music: an optional intro played once, then a loop that repeats for ever.
// A track from the music folder names its song file and gets its clips once they are rendered.
struct MusicTrack {
    MusicType type = MusicType::DayJob;
    eng::ClipPtr intro;
    eng::ClipPtr loop;
    std::string songPath;
};
