#pragma once
#include <atomic>
#include <cstdint>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace eng {

// The read-ahead of one voice playing a streamed clip: a ring of 16-bit frames that a filler
// thread (or the headless frame loop) tops up from the clip's file, and the mixer reads from.
//
// Frames are counted along the voice's own play-through ("virtual" frames): a loop goes on past
// the clip's end (frame `length` is the clip's frame 0 again), so the count only grows. The filler
// writes frames [needed, needed + capacity) and the mixer reads below `written`: the two never touch
// the same slot. One filler at a time (the mixer's stream lock sees to that); the mixer never waits.
class StreamBuffer {
public:
    // About a second of read-ahead: a slow disk or a busy machine has that long to catch up.
    static constexpr int64_t DEFAULT_CAPACITY = 48000;

    StreamBuffer(ClipPtr clip, bool loop, int64_t capacityFrames = DEFAULT_CAPACITY);
    ~StreamBuffer();
    StreamBuffer(const StreamBuffer&) = delete;
    StreamBuffer& operator=(const StreamBuffer&) = delete;

    // Filler side: reads what fits. Gives false once the clip's end (not looping) is written.
    bool Fill();

    // Mixer side. Frames below this are readable (acquire).
    uint64_t Written() const { return written_.load(std::memory_order_acquire); }
    // One value of a readable frame.
    int16_t At(uint64_t frame, int channel) const {
        return ring_[static_cast<size_t>(frame % capacity_) * channels_ + static_cast<size_t>(channel)];
    }
    // The mixer is done with every frame below `frame` (release).
    void Release(uint64_t frame) { needed_.store(frame, std::memory_order_release); }
    // Counts a block in which the mixer found frames missing (played as silence).
    void CountUnderrun() { underruns_.fetch_add(1, std::memory_order_relaxed); }
    uint32_t Underruns() const { return underruns_.load(std::memory_order_relaxed); }

    int Channels() const { return channels_; }
    int64_t CapacityFrames() const { return capacity_; }
    // Bytes held by the rings of every stream alive.
    static size_t LiveBytes();

private:
    ClipPtr clip_;
    bool loop_;
    int channels_;
    int64_t length_;
    int64_t capacity_;
    std::vector<int16_t> ring_;
    std::atomic<uint64_t> written_{0};
    std::atomic<uint64_t> needed_{0};
    std::atomic<uint32_t> underruns_{0};
    bool readFailed_ = false;
};

}  // namespace eng
