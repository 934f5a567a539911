/*
 * Assembles the super jackpot's scene objects in code and hands them to one manager through its
 * public fields. The drum roll's audio source sits on the manager's own object, the backdrop gets
 * an object of its own, and the canvas group and popup hang on the canvases passed in. Either
 * canvas may be null; the fields that depend on it then stay empty, and the manager checks them
 * before use. Nothing is played or faded here.
 */
#include "General/SuperJackpotBuilder.h"

#include "General/SuperJackpotManager.h"
#include "Particles/God Rays/ItemUnlockPopup.h"
#include "Player/Player.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/render/SpriteAssets.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIFactory.h"

namespace {
// The backdrop art is 6.4 x 3.6 world units; this covers the whole view at the table's widest fit.
constexpr float BACKDROP_SCALE = 3.0f;
// How dark the backdrop gets (its authored alpha, faded to on every super jackpot).
constexpr float BACKDROP_ALPHA = 0.88f;
}  // namespace

SuperJackpotManager* BuildSuperJackpot(eng::GameObject* hud, eng::GameObject* popups) {
    eng::GameObject* obj = eng::GameObject::Create("SuperJackpotManager");
    auto* manager = obj->AddComponent<SuperJackpotManager>();

    auto* drum = obj->AddComponent<eng::AudioSource>();
    drum->bus = eng::AudioBus::SFX;
    drum->loop = true;
    manager->drumRollAudioSource = drum;

    eng::GameObject* bgObj = eng::GameObject::Create("Super Jackpot BG");
    auto* bg = bgObj->AddComponent<eng::SpriteRenderer>();
    bg->sprite = eng::SpriteAssets::Find("Table", "SuperJackpotBG");
    // The manager's Awake copies this alpha into startAlpha and hides the object, so the value set
    // here is the darkness every later fade ends at.
    bg->color = eng::Color(0, 0, 0, BACKDROP_ALPHA);
    bg->sortingOrder = Player::OPEN_TICKET_SORTING_ORDER - SuperJackpotManager::BACKDROP_SORTING_ORDER_BELOW_OPEN;
    bgObj->transform().localScale = {BACKDROP_SCALE, BACKDROP_SCALE};
    manager->superJackpotBG = bg;

    if (hud) {
        eng::CanvasGroup* group = hud->GetComponent<eng::CanvasGroup>();
        // An existing group is reused, so the manager fades and blocks the interface through the
        // same component as other users of that canvas.
        if (!group) group = hud->AddComponent<eng::CanvasGroup>();
        manager->mainCanvasGroup = group;
    }

    if (popups) {
        ItemUnlockPopup* popup = ItemUnlockPopup::Create(popups, "Super Jackpot Popup");
        popup->jackpot = true;
        // Each lookup may fail on its own; the popup then keeps the ribbon it was created with.
        if (eng::GameObject* ribbon = popup->gameObject()->Find("Panel/Ribbon"))
            if (auto* image = ribbon->GetComponent<eng::Image>())
                if (auto sprite = eng::SpriteAssets::Find("UI", "SuperJackpotRibbon")) image->sprite = sprite;
        if (eng::Label* title = popup->label.Get()) title->gameObject()->SetName("Super Jackpot Label");
        // May be null. The icon is then not created either, and the manager shows the popup
        // without a count.
        eng::Label* count = popup->descriptionLabel.Get();
        if (count) {
            count->gameObject()->SetName("Super Jackpot Count");
            count->fontSize = 52;
            count->bold = true;
            // The prestige currency beside the count, right of the centred text.
            eng::Image* icon = eng::UIFactory::CreateImage(count->gameObject(), "Super Jackpot Icon",
                                                           "Currency_Prestige", {78, 0}, {56, 56});
            icon->preserveAspect = true;
            icon->raycastTarget = false;
            manager->superJackpotPopupJPIcon = icon;
        }
        manager->superJackpotPopup = popup;
        manager->superJackpotPopupCountLabel = count;
    }
    return manager;
}
