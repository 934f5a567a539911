#pragma once
// Story calls in tests that are about something else: which calls were asked for, and playing them
// to their end as a player would (pick up, press through every line) so the callers' sequences go on.
#include <string>
#include <vector>

#include "Table Objects/Phone/Phone.h"
#include "UI/Dialogue/DialogueManager.h"
#include "engine/backends/null/TestWorld.h"

namespace calls {

// The call under way first, then the waiting ones.
inline std::vector<std::string> Requested(const DialogueManager* dm) {
    std::vector<std::string> ids;
    if (!dm) return ids;
    if (dm->currentDialogue) ids.push_back(dm->currentDialogue->id);
    for (const DialogueInfo& info : dm->dialogueQueue) ids.push_back(info.id);
    return ids;
}

// Picks up the ringing call and presses through its lines.
inline void Finish(DialogueManager* dm) {
    if (!dm || !dm->currentDialogue) return;
    if (Phone* phone = dm->phone.Get()) phone->PickupCall();
    for (int i = 0; i < 1000 && dm->currentDialogue; ++i) {
        dm->nextLineCooldown = 0;
        dm->ShowNextLine();
    }
}

// Plays every call under way or waiting, with the real spacing between them; the ids in the order
// they came. Calls queued by the callbacks are played too.
inline std::vector<std::string> AnswerAll(eng::TestWorld& w, DialogueManager* dm, int maxCalls = 20) {
    std::vector<std::string> played;
    for (int n = 0; n < maxCalls && dm; ++n) {
        if (!dm->currentDialogue && dm->dialogueQueue.empty()) break;
        if (!dm->currentDialogue) {
            const std::string next = dm->dialogueQueue.front().id;
            w.StepUntil(
                [&] {
                    return dm->currentDialogue.has_value() || dm->dialogueQueue.empty() ||
                           dm->dialogueQueue.front().id != next;
                },
                dm->sequentialDialogueDelay + 1);
            if (!dm->currentDialogue) {
                played.push_back(next);  // ended at once (heard before, or nothing to say)
                continue;
            }
        }
        played.push_back(dm->currentDialogue->id);
        Finish(dm);
    }
    return played;
}

}  // namespace calls
