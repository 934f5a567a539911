/*
 * Runs decoding jobs on a small pool of threads that share one queue, one mutex and one count of
 * unfinished jobs. Post queues a job and may start a worker; a worker, Take and RunQueued all run
 * it through RunIfQueued, where an atomic state lets a single caller claim it. The pool's mutex is
 * not held while a job's work runs, so posting goes on during a long decode.
 */
#include "engine/render/BackgroundDecoder.h"

#include <algorithm>
#include <deque>
#include <mutex>
#include <thread>

#include "engine/platform/Heap.h"

namespace eng {

namespace {

std::atomic<size_t> g_busy{0};

struct Pool {
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::shared_ptr<BackgroundDecoder::Job>> queue;
    std::vector<std::thread> threads;
    bool stop = false;
    bool hold = false;

    // Destroying a std::thread that is still joinable ends the process, so the workers are joined
    // first.
    ~Pool() { Stop(); }

    void Stop() {
        std::vector<std::thread> joining;
        {
            std::lock_guard lock(mutex);
            stop = true;
            queue.clear();
            // The threads are moved out under the lock but joined without it, because a waking
            // worker needs the mutex to see stop.
            joining.swap(threads);
        }
        wake.notify_all();
        for (auto& t : joining) t.join();
        std::lock_guard lock(mutex);
        // Cleared once the workers are gone, so a later Post can start new ones.
        stop = false;
    }
};

Pool& ThePool() {
    static Pool p;
    return p;
}

}  // namespace

void BackgroundDecoder::Job::RunIfQueued() {
    int expected = QUEUED;
    // Losers of this exchange return at once without waiting. A job already taken on the main
    // thread may still sit in the queue; the worker that pops it then does nothing.
    if (!state_.compare_exchange_strong(expected, RUNNING, std::memory_order_acq_rel)) return;
    DecodedPixels pixels = work_ ? work_() : DecodedPixels{};
    {
        // The result and DONE are set under the mutex Take waits with, so the notification cannot
        // fall between its check and its sleep.
        std::lock_guard lock(mutex_);
        result_ = std::move(pixels);
        work_ = nullptr;
        // Counted off before the job shows as done, so that whoever has taken every job it
        // posted never sees one still busy.
        g_busy.fetch_sub(1, std::memory_order_acq_rel);
        state_.store(DONE, std::memory_order_release);
    }
    done_.notify_all();
}

DecodedPixels& BackgroundDecoder::Job::Take() {
    RunIfQueued();
    std::unique_lock lock(mutex_);
    done_.wait(lock, [this] { return state_.load(std::memory_order_acquire) == DONE; });
    return result_;
}

int BackgroundDecoder::WorkerCount() {
    const unsigned cores = std::thread::hardware_concurrency();
    // The core count may be reported as 0, which gives -1 and is raised to 1; 4 cores give 3
    // workers, and so do 16.
    return std::clamp(static_cast<int>(cores) - 1, 1, 3);
}

std::shared_ptr<BackgroundDecoder::Job> BackgroundDecoder::Post(std::function<DecodedPixels()> work) {
    auto job = std::make_shared<Job>(std::move(work));
    g_busy.fetch_add(1, std::memory_order_acq_rel);
    Pool& p = ThePool();
    {
        std::lock_guard lock(p.mutex);
        p.queue.push_back(job);
        // A thread is added while fewer exist than jobs are waiting: the first post starts one,
        // and a second starts another if the first job is still queued.
        if (static_cast<int>(p.threads.size()) < WorkerCount() && p.threads.size() < p.queue.size()) {
            p.threads.emplace_back([&p] {
                for (;;) {
                    std::shared_ptr<Job> next;
                    {
                        std::unique_lock lock(p.mutex);
                        if (p.queue.empty() && !p.stop && g_busy.load(std::memory_order_acquire) == 0) {
                            // A burst of decoding is over: the freed image buffers of this thread's heap
                            // go back to the system instead of staying resident for good.
                            lock.unlock();
                            TrimHeap();
                            // The wait tests its condition under the mutex again, so a job posted
                            // during the trim is not missed.
                            lock.lock();
                        }
                        p.wake.wait(lock, [&p] { return p.stop || (!p.hold && !p.queue.empty()); });
                        if (p.stop) return;
                        next = std::move(p.queue.front());
                        p.queue.pop_front();
                    }
                    next->RunIfQueued();
                }
            });
        }
    }
    p.wake.notify_one();
    return job;
}

size_t BackgroundDecoder::Busy() {
    return g_busy.load(std::memory_order_acquire);
}

void BackgroundDecoder::Stop() {
    ThePool().Stop();
}

void BackgroundDecoder::Hold(bool hold) {
    Pool& p = ThePool();
    {
        std::lock_guard lock(p.mutex);
        p.hold = hold;
    }
    p.wake.notify_all();
}

// Jobs are removed under the lock and run after it is released. With A, B, C queued, a count of 2
// and newestFirst, C runs and then B.
size_t BackgroundDecoder::RunQueued(size_t count, bool newestFirst) {
    Pool& p = ThePool();
    std::vector<std::shared_ptr<Job>> taken;
    {
        std::lock_guard lock(p.mutex);
        while (taken.size() < count && !p.queue.empty()) {
            if (newestFirst) {
                taken.push_back(std::move(p.queue.back()));
                p.queue.pop_back();
            } else {
                taken.push_back(std::move(p.queue.front()));
                p.queue.pop_front();
            }
        }
    }
    for (auto& job : taken) job->RunIfQueued();
    return taken.size();
}

}  // namespace eng
