// Renders every sound and song of the shipped assets into a cache folder, so that the many test
// processes read renders instead of each making them again.
//   audio-cache DIR
#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/audio/AudioLibrary.h"
#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "engine/platform/Platform.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: audio-cache DIR\n");
        return 2;
    }
    eng::Log::AddSink(std::make_shared<eng::StderrSink>(eng::LogType::Warning));
    eng::Platform::SetCachePath(argv[1]);
    size_t clips = eng::AudioLibrary::LoadFolder("audio").size();
    int songs = 0, broken = 0;
    std::error_code ec;
    std::string musicDir = eng::Files::Join(eng::Platform::AssetsPath(), "music");
    for (auto& entry : std::filesystem::directory_iterator(musicDir, ec)) {
        if (entry.path().extension() != ".json") continue;
        std::string error;
        auto song = eng::AudioLibrary::LoadSong(entry.path().string(), eng::Files::Join(argv[1], "music"), &error);
        if (!song.loop) {
            std::fprintf(stderr, "audio-cache: %s: %s\n", entry.path().filename().c_str(), error.c_str());
            ++broken;
        }
        ++songs;
    }
    std::printf("audio-cache: %zu clips, %d songs in %s\n", clips, songs, argv[1]);
    return broken == 0 ? 0 : 1;
}
