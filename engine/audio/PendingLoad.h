#pragma once
#include <atomic>
#include <functional>
#include <mutex>

namespace eng {

// Work that fills one or more pending clips, run exactly once by whichever thread gets there first
// (a background worker, or the main thread that needs a clip now); a second caller waits for it.
class PendingLoad {
public:
    explicit PendingLoad(std::function<void()> work) : work_(std::move(work)) {}
    void Run();
    bool Done() const { return done_.load(std::memory_order_acquire); }

private:
    std::mutex mutex_;
    std::function<void()> work_;
    std::atomic<bool> done_{false};
};

}  // namespace eng
