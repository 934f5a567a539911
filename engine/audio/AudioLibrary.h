#pragma once
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/Tracker.h"
#include "engine/core/Routine.h"

namespace eng {

// Loads sounds from the asset folders. A sound file is a synth recipe (.json, rendered at load) or
// a WAV file. A recipe file makes one clip named after the file, or several: "variants" (a list
// of {"name", "transpose", "gainDb"} over the file's own recipe) or "clips" (names to recipes).
// Renders are kept for the life of the process, so a second load of the same text costs nothing.
class AudioLibrary {
public:
    // Every clip of a folder of the shipped assets ("audio"), in natural order of clip names, with
    // renders cached in the data folder. A broken file is logged and skipped.
    static std::vector<ClipPtr> LoadFolder(const std::string& assetFolder);
    // The same for a folder given by its path (`cacheFolder` empty: no disk cache).
    static std::vector<ClipPtr> LoadFolderAt(const std::string& path, const std::string& cacheFolder = "");
    // The clips of one recipe file's text.
    static std::vector<ClipPtr> LoadRecipeText(const std::string& text, const std::string& defaultName,
                                               std::string* error, const std::string& cacheFolder = "");
    // Drops the renders kept in memory (the disk cache stays).
    static void ForgetRenders();

    // A song file of the tracker format, rendered on a worker thread. The result is picked up on the
    // main thread by awaiting the future. Renders are cached in memory and under `cacheFolder`
    // (empty: no disk cache). A broken song gives an empty RenderedSong and logs.
    static Future<RenderedSong> LoadSongAsync(const std::string& path, const std::string& cacheFolder);
    // The same, at once, on the calling thread.
    static RenderedSong LoadSong(const std::string& path, const std::string& cacheFolder, std::string* error);
    // Cancels queued song renders and waits for the one in flight (before shutting down).
    static void StopBackgroundWork();
};

}  // namespace eng
