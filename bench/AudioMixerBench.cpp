// Mixing cost: 32 looping voices (mono and stereo, some pitched) into one 512-frame device buffer,
// the size the SDL callback asks for. At 48 kHz such a buffer must be ready within 10.7 ms.
//   BM_Mix/V/P              V voices of 16-bit clips in memory, P: pitched
//   BM_MixStreamed          the music: an intro and a loop streamed from a file through their
//                           read-ahead, topped up as the filler thread does
//   BM_StreamFill           one top-up of a stream's read-ahead after a device buffer was played
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/PcmFile.h"

namespace {

eng::ClipPtr Tone(int channels, float freq) {
    const int frames = 48000;
    std::vector<float> s(static_cast<size_t>(frames * channels));
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            s[static_cast<size_t>(i * channels + c)] = 0.02f * std::sin(6.2831853f * freq * i / 48000.0f);
    return std::make_shared<eng::AudioClip>("tone", channels, 48000, std::move(s));
}

void BM_Mix(benchmark::State& state) {
    const int voices = static_cast<int>(state.range(0));
    const bool pitched = state.range(1) != 0;
    eng::AudioMixer mixer;
    std::vector<eng::VoicePtr> keep;
    for (int i = 0; i < voices; ++i) {
        float pitch = pitched ? 0.75f + 0.5f * (i % 7) / 6.0f : 1.0f;
        auto bus = i % 3 == 0 ? eng::AudioBus::Music : eng::AudioBus::SFX;
        keep.push_back(
            std::make_shared<eng::Voice>(Tone(1 + i % 2, 220.0f + 10.0f * i), bus, 0.8f, pitch, true, -1));
        mixer.Submit(keep.back());
    }
    std::vector<float> buffer(2 * 512);
    for (auto _ : state) {
        mixer.Render(buffer.data(), 512);
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetItemsProcessed(state.iterations() * 512 * voices);
    state.counters["buffer_us"] = benchmark::Counter(
        static_cast<double>(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Mix)->Args({32, 0})->Args({32, 1})->Args({128, 1})->Unit(benchmark::kMicrosecond);

// A stereo tone of `seconds` written as 16-bit frames, streamed from the file.
eng::ClipPtr StreamedTone(const char* name, double seconds) {
    auto tone = Tone(2, 330.0f);
    const auto path = std::filesystem::temp_directory_path() / (std::string("st-mixbench-") + name + ".pcm");
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        const int64_t frames = static_cast<int64_t>(seconds * 48000);
        for (int64_t done = 0; done < frames; done += tone->Frames()) {
            const int64_t n = std::min(tone->Frames(), frames - done);
            out.write(reinterpret_cast<const char*>(tone->Data()), static_cast<std::streamsize>(n * 4));
        }
    }
    auto file = eng::PcmFile::Open(path.string());
    std::error_code ec;
    std::filesystem::remove(path, ec);  // open: it stays readable until the clip goes
    return eng::AudioClip::Streamed(name, 2, 48000, static_cast<int64_t>(seconds * 48000), file, 0);
}

void BM_MixStreamed(benchmark::State& state) {
    eng::AudioMixer mixer;
    auto intro = std::make_shared<eng::Voice>(StreamedTone("intro", 30), eng::AudioBus::Music, 1.0f, 1.0f, false, -1);
    auto loop = std::make_shared<eng::Voice>(StreamedTone("loop", 60), eng::AudioBus::Music, 1.0f, 1.0f, true, -1);
    mixer.Submit(intro);
    mixer.Submit(loop);
    std::vector<float> buffer(2 * 512);
    int64_t n = 0;
    for (auto _ : state) {
        // The filler runs every 20 ms, about every second buffer.
        if (++n % 2 == 0) mixer.PumpStreams();
        mixer.Render(buffer.data(), 512);
        benchmark::DoNotOptimize(buffer.data());
    }
    state.counters["buffer_us"] = benchmark::Counter(
        static_cast<double>(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["underruns"] = loop->Stream()->Underruns();
}
BENCHMARK(BM_MixStreamed)->Unit(benchmark::kMicrosecond);

void BM_StreamFill(benchmark::State& state) {
    eng::AudioMixer mixer;
    auto loop = std::make_shared<eng::Voice>(StreamedTone("fill", 60), eng::AudioBus::Music, 1.0f, 1.0f, true, -1);
    mixer.Submit(loop);
    std::vector<float> buffer(2 * 512);
    for (auto _ : state) {
        state.PauseTiming();
        mixer.Render(buffer.data(), 512);
        state.ResumeTiming();
        mixer.PumpStreams();
    }
}
BENCHMARK(BM_StreamFill)->Unit(benchmark::kMicrosecond);

}  // namespace
