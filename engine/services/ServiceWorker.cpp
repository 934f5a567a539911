/*
 * Jobs travel from Post through a mutex-guarded queue to the single thread in Run, which sleeps on
 * wake_ and signals idle_ once the queue is empty. The lock is released while a job runs, so other
 * threads can keep posting.
 */
#include "engine/services/ServiceWorker.h"

#include <exception>

#include "engine/core/Log.h"

namespace eng {

// thread_ is the last member declared, so the mutex, conditions, queue and flags exist before Run
// uses them.
ServiceWorker::ServiceWorker() : thread_([this] { Run(); }) {}

ServiceWorker::~ServiceWorker() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void ServiceWorker::Post(std::function<void()> job) {
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
}

void ServiceWorker::Drain() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return jobs_.empty() && !busy_; });
}

void ServiceWorker::Run() {
    std::unique_lock lock(mutex_);
    while (true) {
        wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
        if (jobs_.empty()) break;  // stopping, and nothing left to do
        std::function<void()> job = std::move(jobs_.front());
        jobs_.pop_front();
        // Covers the time after the pop when jobs_ may be empty but the job still runs; Drain
        // checks both.
        busy_ = true;
        lock.unlock();
        try {
            job();
        } catch (const std::exception& e) {
            Log::Error(std::string("Games service background work failed: ") + e.what());
        } catch (...) {
            Log::Error("Games service background work failed");
        }
        lock.lock();
        busy_ = false;
        if (jobs_.empty()) idle_.notify_all();
    }
    idle_.notify_all();
}

}  // namespace eng
