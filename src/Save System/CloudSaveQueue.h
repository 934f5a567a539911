#pragma once
#include <deque>
#include <functional>
#include <string>

#include "engine/core/Routine.h"
#include "engine/core/SceneSingleton.h"

// The one line of cloud work for the whole program, in the persistent scene: uploads and
// synchronisations run one after another in the order they were asked for, so a load's sync always
// sees the uploads begun before it, and an upload begun just before a reload still finishes after it.
// A job is a routine; the queue starts the next one when the last has ended, never inside the call
// that added it.
class CloudSaveQueue : public eng::SceneSingleton<CloudSaveQueue> {
public:
    using Job = std::function<eng::Routine()>;

    void Enqueue(std::string name, Job job);
    // Nothing waiting and nothing running.
    bool IsIdle() const { return jobs.empty() && !running; }
    size_t PendingCount() const { return jobs.size() + (running ? 1 : 0); }
    // Name of the job running now (empty when idle).
    const std::string& RunningJob() const { return runningName; }

    // The queue of the persistent services. The game scene's first save comes before the persistent
    // scene is built, so the first caller makes it, kept alive across loads like the persistent scene's
    // objects; the persistent scene's builder only makes one when none exists.
    static CloudSaveQueue& Instance();

    void OnDisable() override;

    // The first cloud job gives a sign-in under way a few seconds; later ones do not wait.
    bool signInGraceOver = false;

private:
    eng::Routine Runner();
    std::deque<std::pair<std::string, Job>> jobs;
    bool running = false;
    std::string runningName;
    eng::RoutineHandle runner;
};
