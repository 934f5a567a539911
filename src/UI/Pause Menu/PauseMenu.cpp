#include "UI/Pause Menu/PauseMenu.h"

#include "Ending/EndingManager.h"
#include "Player/Player.h"
#include "Prestige/PrestigeManager.h"
#include "Save System/SaveData.h"
#include "Save System/SaveManager.h"
#include "Tarnwick/Shaders/Scene Transition/SceneTransitionManager.h"
#include "UI/ButtonProgressBar.h"
#include "UI/Pause Menu/WarningPopup.h"
#include "UI/Settings/SettingsMenu.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"

namespace {
template <class F>
void Bind(eng::Component* owner, eng::Event<>& event, F action) {
    eng::Weak<PauseMenu> self(static_cast<PauseMenu*>(owner));
    owner->subscriptions += event.Subscribe([self, action] {
        if (auto* me = self.Get()) (me->*action)();
    });
}
}  // namespace

void PauseMenu::Start() {
    if (auto* b = pauseButton.Get()) Bind(this, b->onClick, &PauseMenu::Show);
    if (auto* b = returnButton.Get()) Bind(this, b->onClick, &PauseMenu::Hide);
    if (auto* b = abandonRunButton.Get()) Bind(this, b->OnAction, &PauseMenu::AbandonRun);
    if (auto* b = resetProgressButton.Get()) {
        eng::Weak<PauseMenu> self(this);
        subscriptions += b->OnAction.Subscribe([self] {
            PauseMenu* me = self.Get();
            if (!me) return;
            if (WarningPopup* warning = me->warningPopup.Get()) {
                warning->Show([self] {
                    if (auto* menu = self.Get()) menu->ResetProgress();
                });
            }
        });
    }
    if (auto* b = settingsButton.Get()) Bind(this, b->onClick, &PauseMenu::OpenSettings);
    if (auto* b = mainMenuButton.Get()) Bind(this, b->onClick, &PauseMenu::GoToMainMenu);
    if (auto* p = panel.Get()) p->SetActive(false);
    if (auto* c = cheatsButton.Get()) c->SetActive(false);
}

void PauseMenu::Update() {
    // On the way to the main menu the game stays paused behind the wipe: nothing resumes it unsaved.
    if (isLoadingNextScene) return;
    if (!eng::Input::GetKeyDown(eng::Key::Escape)) return;
    SettingsMenu* settings = SettingsMenu::Current();
    if (settings && settings->IsActive())
        settings->Hide();
    else if (IsActive())
        Hide();
    else
        Show();
}

bool PauseMenu::IsActive() const {
    auto* p = panel.Get();
    return p && p->activeSelf();
}

void PauseMenu::Show() {
    if (isLoadingNextScene) return;
    if (EndingManager::IsEnding()) return;
    if (Player* player = Player::Current(); player && player->HasEndingStarted()) return;
    // Between a death and its storing in the save there is no way out: a save from the menu would
    // forget the lost run. Once stored, the skill tree's settings button may open the menu.
    if (PrestigeManager::IsDying() && !(SaveData::Current() && SaveData::Current()->isPrestiging)) return;
    RefreshAbandonButton();
    if (auto* p = panel.Get()) p->SetActive(true);
    eng::Time::SetTimeScale(0);
}

void PauseMenu::Hide() {
    if (isLoadingNextScene) return;
    // A wipe warning left open must not come back with the menu.
    if (WarningPopup* warning = warningPopup.Get(); warning && warning->IsShown()) warning->Hide();
    if (auto* p = panel.Get()) p->SetActive(false);
    eng::Time::SetTimeScale(1);
}

void PauseMenu::RefreshAbandonButton() {
    // Abandoning only makes sense once there is a skill tree to fall back to.
    ButtonProgressBar* abandon = abandonRunButton.Get();
    if (!abandon) return;
    // A run already dying has nothing left to abandon.
    const bool shown =
        SaveData::Current() && SaveData::Current()->prestigeCount > 0 && !PrestigeManager::IsDying();
    abandon->gameObject()->SetActive(shown);
}

void PauseMenu::AbandonRun() {
    if (isLoadingNextScene) return;
    Hide();
    if (PrestigeManager* prestige = PrestigeManager::Current())
        prestige->Death(false, false, false, nullptr, false);
}

void PauseMenu::ResetProgress() {
    if (isLoadingNextScene) return;
    Hide();
    if (SaveManager* saves = SaveManager::Current()) saves->ClearSave();
    eng::Engine* engine = eng::Engine::Instance();
    if (!engine) return;
    // Straight in, without the wipe: the fresh game must start at once.
    if (eng::Scene* active = engine->Scenes().GetActiveScene())
        engine->Scenes().LoadScene(active->name(), eng::LoadSceneMode::Single);
}

void PauseMenu::OpenSettings() {
    if (isLoadingNextScene) return;
    Hide();
    OpenedSettings = true;
    if (SettingsMenu* settings = SettingsMenu::Current()) settings->Show();
}

void PauseMenu::GoToMainMenu() {
    if (SaveManager* saves = SaveManager::Current()) saves->Save();
    if (isLoadingNextScene) return;
    isLoadingNextScene = true;
    if (SceneTransitionManager* transition = SceneTransitionManager::Current())
        transition->LoadScene("Main Menu", eng::LoadSceneMode::Single);
    else if (eng::Engine* engine = eng::Engine::Instance())
        engine->Scenes().LoadScene("Main Menu", eng::LoadSceneMode::Single);
}
