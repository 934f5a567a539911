#include "Table Objects/Phone/PhoneBuilder.h"

#include "Night Market/CosmeticSpriteUpdater.h"
#include "Table Objects/Phone/Phone.h"
#include "UI/Dialogue/DialoguePanelBuilder.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/render/SpriteAssets.h"
#include "engine/render/SpriteRenderer.h"

namespace {

// Right of the felt, in the gap the other gadgets of that rim leave (they sit at x 2.95).
constexpr float PHONE_X = 2.95f;
constexpr float PHONE_Y = -0.72f;
// With the gadgets: above the felt, below the items.
constexpr int PHONE_SORTING_ORDER = -100;
constexpr float RING_VOLUME = 0.6f;

}  // namespace

Phone* BuildPhone() {
    // Built switched off so the phone reads the handset's rest and the ring volume once they are set.
    eng::GameObject* obj = eng::GameObject::Create("Phone");
    obj->SetActive(false);
    obj->transform().SetPosition(eng::Vec3{PHONE_X, PHONE_Y, 0});
    auto* body = obj->AddComponent<eng::SpriteRenderer>();
    body->sprite = eng::SpriteAssets::Find("Table", "Phone");
    body->sortingOrder = PHONE_SORTING_ORDER;

    eng::GameObject* handset = eng::GameObject::Create("Handset", obj);
    handset->transform().localPosition = {0, 0.2f, 0};
    auto* handsetRenderer = handset->AddComponent<eng::SpriteRenderer>();
    handsetRenderer->sprite = eng::SpriteAssets::Find("Table", "Phone_Handset");
    handsetRenderer->sortingOrder = PHONE_SORTING_ORDER + 1;
    CosmeticSpriteUpdater::AddTo(handset, "phone");

    auto* ring = obj->AddComponent<eng::AudioSource>();
    ring->bus = eng::AudioBus::SFX;
    ring->SetVolume(RING_VOLUME);

    auto* phone = obj->AddComponent<Phone>();
    phone->phone = handset;
    phone->ringingSoundSource = ring;
    // The body and the handset, a little generous for fingers; it reaches up to the lower half of
    // a lifted handset and stops short of the machine above.
    phone->boxCollider2D.size = {1.1f, 1.1f};
    phone->boxCollider2D.offset = {0, 0.1f};
    obj->SetActive(true);

    BuildDialoguePanel(phone);
    return phone;
}
