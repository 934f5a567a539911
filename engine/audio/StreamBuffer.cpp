/*
 * Keeps a ring of decoded frames ahead of the mixer. Fill reads how far the mixer has got from
 * needed_, writes clip frames into the freed slots and then publishes the new end through
 * written_; the mixer answers by raising needed_ again. A process-wide counter follows the memory
 * held by the rings.
 */
#include "engine/audio/StreamBuffer.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace eng {

namespace {
std::atomic<size_t>& Live() {
    static std::atomic<size_t> bytes{0};
    return bytes;
}
}  // namespace

// A missing clip gets one channel and length 0, which makes Fill return before it touches the
// clip. The ring holds at least 1024 frames and is never resized, so the destructor subtracts
// exactly what was added here.
StreamBuffer::StreamBuffer(ClipPtr clip, bool loop, int64_t capacityFrames)
    : clip_(std::move(clip)),
      loop_(loop),
      channels_(clip_ ? clip_->Channels() : 1),
      length_(clip_ ? clip_->Frames() : 0),
      capacity_(std::max<int64_t>(1024, capacityFrames)) {
    ring_.assign(static_cast<size_t>(capacity_) * static_cast<size_t>(channels_), 0);
    Live().fetch_add(ring_.size() * sizeof(int16_t), std::memory_order_relaxed);
}

StreamBuffer::~StreamBuffer() {
    Live().fetch_sub(ring_.size() * sizeof(int16_t), std::memory_order_relaxed);
}

size_t StreamBuffer::LiveBytes() {
    return Live().load(std::memory_order_relaxed);
}

bool StreamBuffer::Fill() {
    // Also keeps the modulo by length_ below from dividing by zero.
    if (length_ <= 0) return false;
    const uint64_t end = loop_ ? UINT64_MAX : static_cast<uint64_t>(length_);
    // Acquire pairs with Release: the mixer has finished with the slots below this frame before
    // they are overwritten.
    const uint64_t needed = needed_.load(std::memory_order_acquire);
    uint64_t written = written_.load(std::memory_order_relaxed);
    // The mixer went on past frames that never came (it played silence): catch up with it.
    if (written < needed) written = needed;
    const uint64_t limit = std::min(end, needed + static_cast<uint64_t>(capacity_));
    while (written < limit) {
        const int64_t clipFrame = static_cast<int64_t>(written % static_cast<uint64_t>(length_));
        const int64_t slot = static_cast<int64_t>(written % static_cast<uint64_t>(capacity_));
        int64_t run = static_cast<int64_t>(limit - written);
        // A run stops at the limit, the clip's end or the ring's end, whichever is first. With
        // length 1500, capacity 1024, a loop, needed 900 and written 1000, the runs are 24 (ring
        // end), 476 (clip end) and 424 (limit 1924).
        run = std::min({run, length_ - clipFrame, capacity_ - slot});
        int16_t* to = ring_.data() + static_cast<size_t>(slot) * static_cast<size_t>(channels_);
        const int64_t got = clip_->ReadFrames(clipFrame, run, to);
        if (got < run) {
            // A damaged or shortened file: what is missing plays as silence.
            std::fill(to + got * channels_, to + run * channels_, int16_t{0});
            // Logged once per buffer, however many reads fail.
            if (!readFailed_) {
                readFailed_ = true;
                Log::Error("Could not read the music " + clip_->Name() + " from its file; playing silence");
            }
        }
        written += static_cast<uint64_t>(run);
    }
    // Published after the samples are in place, so the mixer never sees a frame counted as written
    // before its data is there.
    written_.store(written, std::memory_order_release);
    return written < end;
}

}  // namespace eng
