#pragma once
#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"

namespace eng {

// RIFF WAVE files: 8/16/24/32-bit PCM and 32-bit float, mono or stereo.
class WavFile {
public:
    // Null (and logged) when the file is missing or not a WAV we read.
    static std::shared_ptr<AudioClip> Read(const std::string& path, const std::string& name);
    // 16-bit PCM, or 32-bit float with `asFloat`. False (and logged) on a write error.
    static bool Write(const std::string& path, const AudioClip& clip, bool asFloat = false);
};

}  // namespace eng
