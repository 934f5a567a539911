#include "Scenes/TableGadgets.h"

#include <string>

#include "Table Objects/Egg Timer/EggTimer.h"
#include "Table Objects/Fan/Fan.h"
#include "Table Objects/Fan/StickyMat.h"
#include "Table Objects/Mundo/Mundo.h"
#include "Table Objects/Scratch Bot/ScratchBot.h"
#include "Table Objects/Spell Book/SpellBook.h"
#include "Table Objects/Subscription Bot/SubscriptionBot.h"
#include "Table Objects/The Machine/TheMachine.h"
#include "Table Objects/Trash Can/TrashCan.h"
#include "Upgrades/UpgradeShop.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/SpriteAssets.h"
#include "engine/render/SpriteRenderer.h"

namespace {

// The icons are drawn 1.2 units wide; on the table a gadget takes about half of that.
constexpr float GADGET_SCALE = 0.55f;
// Above the felt, below the items (their sorting orders count up from 1).
constexpr int GADGET_SORTING_ORDER = -100;
constexpr int MAT_SORTING_ORDER = -5000;

// A hidden object at `position` showing the gadget's upgrade icon, with its component.
template <class T>
T* Gadget(const std::string& name, eng::Vec2 position, int sortingOrder = GADGET_SORTING_ORDER) {
    eng::GameObject* obj = eng::GameObject::Create(name);
    obj->SetActive(false);
    obj->transform().SetPosition(eng::Vec3{position, 0});
    obj->transform().localScale = {GADGET_SCALE, GADGET_SCALE};
    auto* renderer = obj->AddComponent<eng::SpriteRenderer>();
    renderer->sprite = eng::SpriteAssets::Find("Upgrades", name);
    renderer->sortingOrder = sortingOrder;
    return obj->AddComponent<T>();
}

}  // namespace

void BuildTableGadgets() {
    // The table's items stay within x -2.1..3.2 and y -1.8..1.8; the gadgets sit along that rim.
    TrashCan* trashCan = Gadget<TrashCan>("Trash Can", {2.95f, -1.45f});
    Gadget<ScratchBot>("Scratch Bot", {-1.85f, 1.35f});
    Gadget<Fan>("Fan", {-1.85f, -0.15f});
    StickyMat* mat = Gadget<StickyMat>("Sticky Mat", {0.6f, -1.5f}, MAT_SORTING_ORDER);
    // The area items stick to: the icon's footprint on the table.
    const float half = 0.6f * GADGET_SCALE;
    mat->area = {0.6f - half, -1.5f - half, 2 * half, 2 * half};
    Gadget<Mundo>("Mundo", {-0.6f, 1.5f});
    Gadget<SubscriptionBot>("Subscription Bot", {2.95f, 1.35f});
    Gadget<EggTimer>("Egg Timer", {1.7f, 1.55f});
    Gadget<TheMachine>("The Machine", {2.95f, 0.05f});
    // The book's panel belongs to the screen, not the table; it stays shown and does nothing until
    // it is unlocked.
    eng::GameObject::Create("Spell Book")->AddComponent<SpellBook>();

    if (eng::Engine* engine = eng::Engine::Instance())
        if (UpgradeShop* shop = engine->FindFirst<UpgradeShop>()) shop->trashCan = trashCan->gameObject();
}
