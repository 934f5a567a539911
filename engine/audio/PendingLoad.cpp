/*
 * Checks the flag once without the lock, for speed, and again under it, for callers that waited
 * while another thread ran the work.
 */
#include "engine/audio/PendingLoad.h"

namespace eng {

void PendingLoad::Run() {
    if (Done()) return;
    std::lock_guard lock(mutex_);
    if (Done()) return;
    auto work = std::move(work_);
    work_ = nullptr;
    if (work) work();
    // Set after the work, so a thread that sees Done() also sees its results.
    done_.store(true, std::memory_order_release);
}

}  // namespace eng
