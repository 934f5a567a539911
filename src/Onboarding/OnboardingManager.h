#pragma once
#include <string>

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneSingleton.h"

namespace eng {
class GameObject;
}
class OnboardingHint;

// The first-ticket tutorial: for a player who has never earned experience on "Day Job", a pointer
// shows how to buy it, open it and scratch it. The first revealed window ends it for good (the step
// "ScratchTicket" in the save document).
class OnboardingManager : public eng::SceneSingleton<OnboardingManager> {
public:
    static constexpr const char* SCRATCH_TICKET_STEP = "ScratchTicket";
    static constexpr const char* FIRST_TICKET_ID = "Day Job";

    eng::Weak<OnboardingHint> buyTicketHint;
    eng::Weak<OnboardingHint> openTicketHint;
    eng::Weak<OnboardingHint> scratchTicketHint;
    // The hint shown last (it stays current while hidden by scratching).
    eng::Weak<OnboardingHint> currentHint;

    // Shows the hint that fits the table now, or reports that the tutorial is complete.
    void UpdateState(bool& allCompleted);
    static void CompleteOnboardingStep(const std::string& id);
    static bool OnboardingStepCompleted(const std::string& id);
    // The handlers are listening (the tutorial runs in this scene).
    bool IsListening() const { return revealed.Active(); }

    void Start() override;

    // The manager and its three hints under the table's HUD canvas: over the shop and the table,
    // under the menus built after them.
    static OnboardingManager* Build(eng::GameObject* hud);

private:
    eng::Routine StartUp();
    void ShowHint(OnboardingHint* hint, eng::GameObject* target);
    // UpdateState for a handler that stops listening once the tutorial is complete.
    void UpdateFrom(eng::Subscription& handler);

    eng::Subscription bought;
    eng::Subscription opened;
    eng::Subscription closed;
    eng::Subscription scratched;
    eng::Subscription revealed;
};
