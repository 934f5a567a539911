#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace eng {

// Pixels decoded from an image file (RGBA, rows of width * 4 bytes); ok false when it failed.
struct DecodedPixels {
    std::vector<uint8_t> rgba;
    int width = 0, height = 0;
    bool ok = false;
};

// Image files decoded into pixels on a few worker threads, so that a screen's art is rasterized
// while the opening wipe covers it instead of in the first frames. The work given must touch
// nothing but what it captured (it reads a file and calls IGraphics::DecodeImage, which the SDL
// back end does without its own state). The result is always taken on the main thread; a job
// needed before any worker got to it is done there and then, never twice.
class BackgroundDecoder {
public:
    class Job {
    public:
        explicit Job(std::function<DecodedPixels()> work) : work_(std::move(work)) {}
        // Whether the pixels are there (or the decoding failed): taking them now does not wait.
        bool Done() const { return state_.load(std::memory_order_acquire) == DONE; }
        // The pixels: waits for the worker that is on them, or decodes them here when none has
        // started. Main thread; the pixels may be moved out.
        DecodedPixels& Take();

    private:
        friend class BackgroundDecoder;
        enum : int { QUEUED, RUNNING, DONE };
        // Runs the work if nobody has claimed it yet.
        void RunIfQueued();
        std::function<DecodedPixels()> work_;
        std::atomic<int> state_{QUEUED};
        std::mutex mutex_;
        std::condition_variable done_;
        DecodedPixels result_;
    };

    // Queues `work` for the workers (started on first use).
    static std::shared_ptr<Job> Post(std::function<DecodedPixels()> work);
    // Jobs posted and not yet decoded.
    static size_t Busy();
    // Drops the queued jobs (whoever takes one decodes it then) and waits for the ones running.
    // Before the graphics that decodes them, or the process, goes away.
    static void Stop();
    // How many worker threads decode (a few, leaving a core to the frame loop).
    static int WorkerCount();

    // For tests that choose the order the pixels arrive in: while held, the workers leave what is
    // posted in the queue (a job taken on the main thread is still decoded there at once).
    static void Hold(bool hold);
    // Decodes up to `count` queued jobs on the calling thread, newest or oldest first; how many.
    static size_t RunQueued(size_t count, bool newestFirst);
};

}  // namespace eng
