#pragma once
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace eng {

// One background thread that runs jobs in the order they were given: the local games service's file
// work, so a slow or synced disk never stalls a frame. A job must only touch what it owns or
// captured by value and hand its result back through a Future. The destructor finishes the jobs
// already given, then joins.
class ServiceWorker {
public:
    ServiceWorker();
    ~ServiceWorker();
    ServiceWorker(const ServiceWorker&) = delete;
    ServiceWorker& operator=(const ServiceWorker&) = delete;

    void Post(std::function<void()> job);
    // Blocks until every job given so far has run (tests and shutdown).
    void Drain();

private:
    void Run();
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<std::function<void()>> jobs_;
    bool busy_ = false;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace eng
