#pragma once
#include <vector>

#include "engine/core/Component.h"

namespace eng {
class Button;
class GameObject;
}  // namespace eng

// Opens and closes a credits panel, hiding the objects it covers while it shows. The main menu's
// credits close on Escape or their back button; the final credits stay up until their roll has ended.
class CreditsMenu : public eng::Component {
public:
    std::vector<eng::Weak<eng::GameObject>> objectsToDisable;
    eng::Weak<eng::GameObject> creditsPanel;
    bool finalCredits = false;
    eng::Weak<eng::Button> backButton;

    void ShowCreditsPanel();
    void CloseCreditsPanel();
    bool IsShowing() const;

    void Awake() override;
    void Start() override;
    void Update() override;

private:
    void EnsureInitialised();
    bool initialised_ = false;
};
