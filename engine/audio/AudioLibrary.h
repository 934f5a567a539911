#pragma once
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/Tracker.h"
#include "engine/core/Routine.h"

namespace eng {

// Loads sounds from the asset folders. A sound file is a synth recipe (.json) or a WAV file. A
// recipe file makes one clip named after the file, or several: "variants" (a list of {"name",
// "transpose", "gainDb"} over the file's own recipe) or "clips" (names to recipes).
// A recipe is read (and a broken one reported) at load; its clips come back pending and are
// rendered, or read from the disk cache, on the sounds worker, or by the first caller that needs
// their samples. Renders are kept for the life of the process, so a second load costs nothing.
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

    // A song file of the tracker format, rendered on the songs worker. The result is picked up on the
    // main thread by awaiting the future. With a `cacheFolder` the render is kept there and the
    // clips stream from that file (a second ahead per voice) instead of being held; without one
    // (or when it cannot be written) they are held in memory. A broken song gives an empty
    // RenderedSong and logs.
    static Future<RenderedSong> LoadSongAsync(const std::string& path, const std::string& cacheFolder);
    // The same, at once, on the calling thread.
    static RenderedSong LoadSong(const std::string& path, const std::string& cacheFolder, std::string* error);
    // Cancels queued renders and waits for those in flight (before shutting down). A clip whose work
    // was cancelled is still made, on the caller's thread, when it is needed.
    static void StopBackgroundWork();
};

}  // namespace eng
