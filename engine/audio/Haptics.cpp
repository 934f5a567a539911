/*
 * Sums up a clip's segments and filters the recorded entries, walking each list once in order.
 */
#include "engine/audio/Haptics.h"

#include <algorithm>

namespace eng {

double HapticClip::Duration() const {
    double total = 0;
    // A negative duration counts as zero and so cannot shorten the total.
    for (auto& s : segments) total += std::max(0.0f, s.seconds);
    return total;
}

float HapticClip::PeakStrength() const {
    float peak = 0;
    for (auto& s : segments) peak = std::max(peak, s.strength);
    // A clip without segments gives 0.
    return std::clamp(peak, 0.0f, 1.0f);
}

std::vector<std::string> RecordingHaptics::Played() const {
    std::vector<std::string> out;
    for (auto& e : entries)
        if (e.action == "play") out.push_back(e.clip);
    return out;
}

}  // namespace eng
