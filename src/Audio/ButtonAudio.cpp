/*
 * Plays the click sound for plain buttons and decides which buttons count as plain. AddToButtons
 * walks a finished object tree, sets aside the buttons that bring their own sounds and puts a
 * ButtonAudio on the rest. Start then subscribes each one to its button's onClick.
 */
#include "Audio/ButtonAudio.h"

#include <algorithm>
#include <vector>

#include "General/AudioManager.h"
#include "Prestige/PrestigeUpgradePanel.h"
#include "Table Objects/Fan/Fan.h"
#include "Table Objects/Subscription Bot/AutoBuyerSubPanel.h"
#include "Table Objects/Trash Can/TrashCan.h"
#include "Table Objects/The Machine/TarnwickButton.h"
#include "UI/ButtonProgressBar.h"
#include "UI/Ticket Shop/Scripts/ShopPanel.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"

void ButtonAudio::Start() {
    // A button already assigned by AddToButtons is kept; otherwise the one on the same object is
    // used. With neither, the component stays silent.
    if (!button) button = GetComponent<eng::Button>();
    eng::Button* b = button.Get();
    if (!b) return;
    eng::Weak<ButtonAudio> self(this);
    // The handler reaches the component through a weak handle and reads volume at the press, so
    // later changes to it count.
    subscriptions += b->onClick.Subscribe([self] {
        ButtonAudio* me = self.Get();
        if (!me) return;
        if (AudioManager* audio = AudioManager::Current()) audio->PlaySound(CLICK_SOUND, me->volume);
    });
}

// Looks only at components on the button's own object. Owners that sit on another object and
// merely point to their button are found by CollectOwned instead.
bool ButtonAudio::HasOwnSounds(const eng::GameObject& buttonObject) {
    return buttonObject.GetComponent<TarnwickButton>() || buttonObject.GetComponent<ButtonProgressBar>() ||
           buttonObject.GetComponent<ShopPanel>();
}

namespace {
// Buttons whose owner answers a press with a sound of its own: a shop row ("buy", "error"), a
// skill-tree node, a ticket chooser entry, the trash can's button and the fan's stop button.
template <class Owner, class Field>
void CollectOwned(eng::GameObject* root, Field field, std::vector<eng::Button*>& out) {
    std::vector<Owner*> owners;
    root->GetComponentsInChildren<Owner>(owners, /*includeInactive*/ true);
    for (Owner* owner : owners)
        if (eng::Button* b = (owner->*field).Get()) out.push_back(b);
}
}  // namespace

void ButtonAudio::AddToButtons(eng::GameObject* root) {
    if (!root) return;
    // Gathered before the main loop, since a button does not show by itself that some owner
    // elsewhere in the tree refers to it. A new kind of owner with its own press sound needs a
    // line here, or its button would also click.
    std::vector<eng::Button*> owned;
    CollectOwned<ShopPanel>(root, &ShopPanel::button, owned);
    CollectOwned<PrestigeUpgradePanel>(root, &PrestigeUpgradePanel::button, owned);
    CollectOwned<AutoBuyerSubPanel>(root, &AutoBuyerSubPanel::button, owned);
    CollectOwned<TrashCan>(root, &TrashCan::trashButton, owned);
    CollectOwned<Fan>(root, &Fan::stopButton, owned);

    std::vector<eng::Button*> buttons;
    root->GetComponentsInChildren<eng::Button>(buttons, /*includeInactive*/ true);
    for (eng::Button* b : buttons) {
        eng::GameObject* g = b->gameObject();
        // Skipping buttons that already have a ButtonAudio lets this run twice over the same root
        // without doubling the click.
        if (!g || g->GetComponent<ButtonAudio>() || HasOwnSounds(*g)) continue;
        if (std::find(owned.begin(), owned.end(), b) != owned.end()) continue;
        g->AddComponent<ButtonAudio>()->button = b;
    }
}
