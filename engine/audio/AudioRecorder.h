#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/AudioBus.h"

namespace eng {

// What the game asked the mixer to play, in order. Headless runs keep it for tests to read.
struct AudioPlayRecord {
    std::string clip;
    AudioBus bus = AudioBus::SFX;
    float volume = 1.0f;
    float pitch = 1.0f;
    bool loop = false;
    int64_t startFrame = -1;   // the output frame it is scheduled on; -1 for "at once"
    int64_t requestFrame = 0;  // the output clock when it was asked for
};

class AudioRecorder {
public:
    void Record(AudioPlayRecord record);
    const std::vector<AudioPlayRecord>& Plays() const { return plays_; }
    // Plays of clips whose name is `clip` (exactly).
    size_t Count(const std::string& clip) const;
    std::vector<std::string> ClipNames() const;
    void Clear() { plays_.clear(); }
    void SetEnabled(bool on) { enabled_ = on; }
    bool Enabled() const { return enabled_; }

    // A long headless run forgets the oldest half past this.
    static constexpr size_t CAPACITY = 20000;

private:
    std::vector<AudioPlayRecord> plays_;
    bool enabled_ = false;
};

}  // namespace eng
