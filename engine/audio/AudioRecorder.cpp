/*
 * Logs play requests in call order while enabled, and answers queries by scanning that log.
 */
#include "engine/audio/AudioRecorder.h"

namespace eng {

void AudioRecorder::Record(AudioPlayRecord record) {
    if (!enabled_) return;
    // At 20000 records the oldest 10000 go in one erase, so most calls shift nothing.
    if (plays_.size() >= CAPACITY) plays_.erase(plays_.begin(), plays_.begin() + CAPACITY / 2);
    plays_.push_back(std::move(record));
}

size_t AudioRecorder::Count(const std::string& clip) const {
    size_t n = 0;
    for (auto& p : plays_)
        if (p.clip == clip) ++n;
    return n;
}

std::vector<std::string> AudioRecorder::ClipNames() const {
    std::vector<std::string> out;
    out.reserve(plays_.size());
    for (auto& p : plays_) out.push_back(p.clip);
    return out;
}

}  // namespace eng
