#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/SceneSingleton.h"

// The story-call queue. Until the phone plays calls, a queued call is only logged and its callback
// runs at once, so callers' sequences (loans, bankruptcy) go on as if the call had ended.
class DialogueManager : public eng::SceneSingleton<DialogueManager> {
public:
    // Ids queued so far, in order (tests and the later phone read it).
    std::vector<std::string> queuedDialogues;
    // Keeps the callbacks instead of running them, as a real call that has not ended yet would.
    bool holdCallbacks = false;
    std::vector<std::function<void()>> heldCallbacks;
    // Ends the held calls in order.
    void RunHeldCallbacks();

    void QueueDialogue(const std::string& id, bool playOnce, std::function<void()> callback,
                       bool autoPickupPhone);
    // Through the scene's manager; without one the call is logged and the callback still runs.
    static void Queue(const std::string& id, bool playOnce, std::function<void()> callback,
                      bool autoPickupPhone = false);
};
