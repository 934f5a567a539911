/*
 * Runs cloud jobs one at a time, in the order queued, on an object kept alive across scenes:
 * Enqueue starts Runner if it is idle, Runner awaits a job to its end before taking the next, and
 * OnDisable drops the rest.
 */
#include "Save System/CloudSaveQueue.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

void CloudSaveQueue::Enqueue(std::string name, Job job) {
    jobs.emplace_back(std::move(name), std::move(job));
    // A running Runner needs no second start, as it looks at the list again after each job.
    if (!runner.IsRunning()) runner = StartRoutine(Runner());
}

void CloudSaveQueue::OnDisable() {
    // The runner stops with the object; whatever was waiting is not done.
    if (!jobs.empty() || running)
        eng::Log::Warning("Cloud save queue stopped with " + std::to_string(PendingCount()) + " job(s) left");
    jobs.clear();
    running = false;
    runningName.clear();
}

eng::Routine CloudSaveQueue::Runner() {
    // Never inside the call that queued the job: the caller finishes its frame first.
    co_await eng::NextFrame{};
    while (!jobs.empty()) {
        std::string name = std::move(jobs.front().first);
        Job job = std::move(jobs.front().second);
        // Removed before it starts, so the list holds only jobs not yet begun.
        jobs.pop_front();
        running = true;
        runningName = name;
        eng::Routine work = job();
        co_await std::move(work);
        running = false;
        runningName.clear();
    }
}

CloudSaveQueue& CloudSaveQueue::Instance() {
    if (CloudSaveQueue* queue = Current()) return *queue;
    eng::GameObject* object = eng::GameObject::Create("CloudSaveQueue");
    auto* queue = object->AddComponent<CloudSaveQueue>();
    if (eng::Engine* engine = eng::Engine::Instance()) engine->Scenes().KeepAlive(object);
    return *queue;
}
