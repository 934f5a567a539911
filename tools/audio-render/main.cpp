// audio-render: renders the game's sound recipes and songs to WAV files for listening, and prints
// their levels (peak, DC offset) and, for songs, the size of the jumps at the loop seam and at the
// hand-over from intro to loop next to the largest jump inside the music.
//
//   audio-render [--out DIR] [--only NAME] [--float]
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/audio/AudioLibrary.h"
#include "engine/audio/WavFile.h"
#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "engine/platform/Platform.h"

namespace fs = std::filesystem;

namespace {

// A clip's loudest point and its mean level. The peak is in decibels against a sample value of
// 1.0, and -200 stands for a clip with no signal, since the logarithm of zero is not finite.
struct Levels {
    double peakDb = -200, dc = 0;
};

// One pass over the clip's float samples gives one peak and one mean for the whole clip, with no
// split by channel. A largest value of 0.5 comes out as 20 * log10(0.5) = -6.02 dB. An empty clip
// yields -200 dB and a DC offset of 0, without a division by zero.
Levels Measure(const eng::AudioClip& c) {
    Levels l;
    float peak = 0;
    double sum = 0;
    const std::vector<float> samples = c.ToFloat();
    for (float v : samples) {
        peak = std::max(peak, std::abs(v));
        sum += v;
    }
    l.peakDb = peak > 0 ? 20.0 * std::log10(peak) : -200;
    l.dc = samples.empty() ? 0 : sum / static_cast<double>(samples.size());
    return l;
}

// The step from a frame of one clip to a frame of another, taken as the larger of the left and the
// right difference. Two clips are allowed so that the same measure serves neighbouring frames, the
// loop's own seam and the change from intro to loop.
float Jump(const eng::AudioClip& a, int64_t fa, const eng::AudioClip& b, int64_t fb) {
    return std::max(std::abs(a.Left(fa) - b.Left(fb)), std::abs(a.Right(fa) - b.Right(fb)));
}

// Starts at frame 1 because each frame is compared with the one before it. A clip of one frame or
// none has no inner step and gives 0.
float LargestInnerJump(const eng::AudioClip& c) {
    float m = 0;
    for (int64_t i = 1; i < c.Frames(); ++i) m = std::max(m, Jump(c, i, c, i - 1));
    return m;
}

// A case-sensitive search for part of a name: "--only coin" takes each sound and song whose name
// contains "coin".
bool Wanted(const std::string& only, const std::string& name) {
    return only.empty() || name.find(only) != std::string::npos;
}

}  // namespace

// Ends with 2 on a wrong command line, 1 when a sound or song was flagged, broken or gave a
// warning, and 0 otherwise, so a script can act on the result.
int main(int argc, char** argv) {
    std::string out = "audio-render-out", only;
    bool asFloat = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--out" && i + 1 < argc)
            out = argv[++i];
        else if (a == "--only" && i + 1 < argc)
            only = argv[++i];
        else if (a == "--float")
            asFloat = true;
        else {
            std::fprintf(stderr, "usage: audio-render [--out DIR] [--only NAME] [--float]\n");
            return 2;
        }
    }
    eng::Log::AddSink(std::make_shared<eng::StderrSink>(eng::LogType::Warning));
    fs::create_directories(out);
    int failures = 0;

    std::string assets = eng::Platform::AssetsPath();
    // The timer covers loading the whole folder. The name filter comes after it, so --only
    // shortens the list printed but not this time.
    auto t0 = std::chrono::steady_clock::now();
    auto clips = eng::AudioLibrary::LoadFolderAt(eng::Files::Join(assets, "audio"));
    double sfxSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    std::printf("%-22s %8s %9s %10s\n", "sound", "seconds", "peak dB", "dc");
    for (auto& c : clips) {
        if (!Wanted(only, c->Name())) continue;
        Levels l = Measure(*c);
        // -0.1 dB is about 0.989 of full scale and -30 dB about 0.032, so a clip close to clipping
        // and a nearly silent one are both flagged. A clip without signal, at -200 dB, falls under
        // the lower limit too.
        bool bad = l.peakDb > -0.1 || l.peakDb < -30 || std::abs(l.dc) > 0.005;
        failures += bad;
        std::printf("%-22s %8.2f %9.2f %10.5f%s\n", c->Name().c_str(), c->LengthSeconds(), l.peakDb, l.dc,
                    bad ? "  <-- check" : "");
        eng::WavFile::Write(eng::Files::Join(out, c->Name() + ".wav"), *c, asFloat);
    }
    std::printf("%zu sounds rendered in %.2f s\n\n", clips.size(), sfxSeconds);

    std::vector<std::string> songs;
    std::error_code ec;
    for (auto& e : fs::directory_iterator(eng::Files::Join(assets, "music"), ec))
        if (e.path().extension() == ".json") songs.push_back(e.path().string());
    // A directory is read in no set order; sorting keeps the report the same from run to run.
    std::sort(songs.begin(), songs.end());
    std::printf("%-12s %7s %7s %9s %10s %10s %10s %8s\n", "song", "intro", "loop", "peak dB", "dc",
                "loop seam", "intro seam", "render");
    double total = 0;
    for (auto& path : songs) {
        std::string name = fs::path(path).stem().string();
        if (!Wanted(only, name)) continue;
        auto s0 = std::chrono::steady_clock::now();
        std::string error;
        // The song is parsed here just for its warnings, each of which counts as a failure.
        // LoadSong below reads the file again by its path to render it.
        if (auto text = eng::Files::ReadText(path)) {
            eng::TrackerSong parsed;
            try {
                if (eng::Tracker::Parse(nlohmann::json::parse(*text), parsed, &error))
                    for (auto& w : parsed.warnings) {
                        std::printf("%-12s warning: %s\n", name.c_str(), w.c_str());
                        ++failures;
                    }
            } catch (const std::exception& e) {
                error = e.what();
            }
        }
        eng::RenderedSong song = eng::AudioLibrary::LoadSong(path, "", &error);
        double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - s0).count();
        total += secs;
        if (!song.loop) {
            std::printf("%-12s broken: %s\n", name.c_str(), error.c_str());
            ++failures;
            continue;
        }
        const eng::AudioClip& loop = *song.loop;
        Levels l = Measure(loop);
        float inner = LargestInnerJump(loop);
        float loopSeam = Jump(loop, 0, loop, loop.Frames() - 1);
        float introSeam = song.intro ? Jump(loop, 0, *song.intro, song.intro->Frames() - 1) : 0.0f;
        if (song.intro) inner = std::max(inner, LargestInnerJump(*song.intro));
        // A seam is judged against the song's own largest step: with 0.12 inside the music a seam
        // of 0.10 passes and one of 0.15 is flagged. A song without an intro has an intro seam of
        // 0 and cannot fail on it.
        bool bad = l.peakDb > -0.1 || std::abs(l.dc) > 0.005 || loopSeam > inner || introSeam > inner;
        failures += bad;
        std::printf("%-12s %7.2f %7.2f %9.2f %10.5f %10.4f %10.4f %7.2fs%s\n", name.c_str(),
                    song.intro ? song.intro->LengthSeconds() : 0.0, loop.LengthSeconds(), l.peakDb, l.dc,
                    loopSeam, introSeam, secs, bad ? "  <-- check" : "");
        std::printf("%-12s (largest step inside: %.4f)\n", "", inner);
        if (song.intro) eng::WavFile::Write(eng::Files::Join(out, name + "_intro.wav"), *song.intro, asFloat);
        eng::WavFile::Write(eng::Files::Join(out, name + "_loop.wav"), loop, asFloat);
        // What a player hears: the intro, then the loop twice.
        std::vector<float> preview;
        if (song.intro) preview = song.intro->ToFloat();
        const std::vector<float> loopSamples = loop.ToFloat();
        for (int k = 0; k < 2; ++k) preview.insert(preview.end(), loopSamples.begin(), loopSamples.end());
        eng::AudioClip p(name + "_preview", 2, loop.SampleRate(), std::move(preview));
        eng::WavFile::Write(eng::Files::Join(out, name + "_preview.wav"), p, asFloat);
    }
    std::printf("songs rendered in %.2f s\n", total);
    return failures == 0 ? 0 : 1;
}
