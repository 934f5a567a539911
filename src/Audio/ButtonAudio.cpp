#include "Audio/ButtonAudio.h"

#include <vector>

#include "General/AudioManager.h"
#include "Table Objects/The Machine/TarnwickButton.h"
#include "UI/ButtonProgressBar.h"
#include "UI/Ticket Shop/Scripts/ShopPanel.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"

void ButtonAudio::Start() {
    if (!button) button = GetComponent<eng::Button>();
    eng::Button* b = button.Get();
    if (!b) return;
    eng::Weak<ButtonAudio> self(this);
    subscriptions += b->onClick.Subscribe([self] {
        ButtonAudio* me = self.Get();
        if (!me) return;
        if (AudioManager* audio = AudioManager::Current()) audio->PlaySound(CLICK_SOUND, me->volume);
    });
}

bool ButtonAudio::HasOwnSounds(const eng::GameObject& buttonObject) {
    return buttonObject.GetComponent<TarnwickButton>() || buttonObject.GetComponent<ButtonProgressBar>() ||
           buttonObject.GetComponent<ShopPanel>();
}

void ButtonAudio::AddToButtons(eng::GameObject* root) {
    if (!root) return;
    std::vector<eng::Button*> buttons;
    root->GetComponentsInChildren<eng::Button>(buttons, /*includeInactive*/ true);
    for (eng::Button* b : buttons) {
        eng::GameObject* g = b->gameObject();
        if (!g || g->GetComponent<ButtonAudio>() || HasOwnSounds(*g)) continue;
        g->AddComponent<ButtonAudio>()->button = b;
    }
}
