#include "engine/render/BackgroundDecoder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace eng {
namespace {

DecodedPixels Pixels(int width) {
    DecodedPixels p;
    p.width = width;
    p.height = 1;
    p.rgba.assign(static_cast<size_t>(width) * 4, 7);
    p.ok = true;
    return p;
}

// Many jobs taken at once by the main thread while the workers are on them: each is decoded
// exactly once, by whichever side got to it first, and hands back its own pixels.
TEST(BackgroundDecoder, EveryJobRunsOnceWhoeverTakesIt) {
    constexpr int JOBS = 64;
    std::vector<std::atomic<int>> runs(JOBS);
    std::vector<std::shared_ptr<BackgroundDecoder::Job>> jobs;
    for (int i = 0; i < JOBS; ++i)
        jobs.push_back(BackgroundDecoder::Post([i, &runs] {
            ++runs[i];
            std::this_thread::sleep_for(std::chrono::microseconds(200));
            return Pixels(i + 1);
        }));
    // Taken from the last: those still queued are decoded here, the rest waited for.
    for (int i = JOBS - 1; i >= 0; --i) {
        DecodedPixels& p = jobs[i]->Take();
        EXPECT_TRUE(jobs[i]->Done());
        EXPECT_EQ(p.width, i + 1);
        EXPECT_EQ(p.rgba.size(), static_cast<size_t>(i + 1) * 4);
    }
    for (int i = 0; i < JOBS; ++i) EXPECT_EQ(runs[i].load(), 1) << "job " << i;
    EXPECT_EQ(BackgroundDecoder::Busy(), 0u);
}

// Stopped with work queued (the process or the graphics going away): the running jobs finish, the
// queued ones are not lost - taking one decodes it on the spot - and posting again starts workers.
TEST(BackgroundDecoder, QueuedWorkSurvivesAStop) {
    std::atomic<bool> release{false};
    std::vector<std::shared_ptr<BackgroundDecoder::Job>> jobs;
    for (int i = 0; i < BackgroundDecoder::WorkerCount() + 4; ++i)
        jobs.push_back(BackgroundDecoder::Post([&release, i] {
            while (!release) std::this_thread::sleep_for(std::chrono::microseconds(100));
            return Pixels(i + 1);
        }));
    std::thread stopper([] { BackgroundDecoder::Stop(); });
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    release = true;
    stopper.join();
    for (size_t i = 0; i < jobs.size(); ++i) EXPECT_EQ(jobs[i]->Take().width, static_cast<int>(i) + 1);
    EXPECT_EQ(BackgroundDecoder::Busy(), 0u);

    auto again = BackgroundDecoder::Post([] { return Pixels(3); });
    for (int i = 0; i < 2000 && !again->Done(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_TRUE(again->Done()) << "no worker picked the job up after the stop";
    EXPECT_EQ(again->Take().width, 3);
}

}  // namespace
}  // namespace eng
