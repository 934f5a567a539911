#include "UI/Dialogue/DialogueManager.h"

#include <algorithm>

#include "Save System/SaveData.h"
#include "engine/core/Log.h"

void DialogueManager::QueueDialogue(const std::string& id, bool playOnce, std::function<void()> callback,
                                    bool) {
    SaveData* save = SaveData::HasSaveFileLoaded() ? SaveData::Current() : nullptr;
    const bool heard = save && std::find(save->dialoguesPlayed.begin(), save->dialoguesPlayed.end(), id) !=
                                   save->dialoguesPlayed.end();
    if (playOnce && heard) {
        if (callback) callback();
        return;
    }
    eng::Log::Info("Dialogue: " + id);
    queuedDialogues.push_back(id);
    if (save && !heard) save->dialoguesPlayed.push_back(id);
    if (!callback) return;
    if (holdCallbacks)
        heldCallbacks.push_back(std::move(callback));
    else
        callback();
}

void DialogueManager::RunHeldCallbacks() {
    std::vector<std::function<void()>> calls;
    calls.swap(heldCallbacks);
    for (auto& call : calls) call();
}

void DialogueManager::Queue(const std::string& id, bool playOnce, std::function<void()> callback,
                            bool autoPickupPhone) {
    if (DialogueManager* dm = Current()) {
        dm->QueueDialogue(id, playOnce, std::move(callback), autoPickupPhone);
        return;
    }
    eng::Log::Info("Dialogue: " + id);
    if (callback) callback();
}
