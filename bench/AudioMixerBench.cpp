// Mixing cost: 32 looping voices (mono and stereo, some pitched) into one 512-frame device buffer,
// the size the SDL callback asks for. At 48 kHz such a buffer must be ready within 10.7 ms.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/audio/AudioMixer.h"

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

}  // namespace
