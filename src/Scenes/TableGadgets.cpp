#include "Scenes/TableGadgets.h"

#include <string>

#include "Table Objects/Egg Timer/EggTimerBuilder.h"
#include "Table Objects/Fan/FanBuilder.h"
#include "Table Objects/Mundo/MundoBuilder.h"
#include "Table Objects/Scratch Bot/ScratchBotBuilder.h"
#include "Table Objects/Spell Book/SpellBookBuilder.h"
#include "Table Objects/Subscription Bot/SubscriptionBotBuilder.h"
#include "Table Objects/The Machine/TheMachineBuilder.h"
#include "Table Objects/Trash Can/TrashCan.h"
#include "Upgrades/UpgradeShop.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/SpriteAssets.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/UIFactory.h"

namespace {

// Above the felt, below the items (their sorting orders count up from 1).
constexpr int GADGET_SORTING_ORDER = -100;

// Drawn 1.0 x 1.3 units; on the table the can stands about as tall as a lying ticket is long.
constexpr float TRASH_CAN_SCALE = 0.7f;
// The refusal sign shows over held items too (they draw at the orders handed out from 1 up).
constexpr int TRASH_CAN_OVERLAY_ORDER = 500000;
// Over the table's HUD (10), under the popups (200).
constexpr int TRASH_BUTTON_CANVAS_ORDER = 20;

eng::SpriteRenderer* CanPart(eng::GameObject* parent, const char* name, const char* sprite, int order) {
    eng::GameObject* obj = eng::GameObject::Create(name, parent);
    auto* renderer = obj->AddComponent<eng::SpriteRenderer>();
    renderer->sprite = eng::SpriteAssets::Find("Table", sprite);
    renderer->sortingOrder = order;
    return renderer;
}

}  // namespace

// The can with its lid pictures, refusal sign, opening and throw-back point, and the round button
// that the open card shows on a screen canvas of its own.
TrashCan* BuildTrashCan(eng::Vec2 position) {
    eng::GameObject* obj = eng::GameObject::Create("Trash Can");
    obj->SetActive(false);
    obj->transform().SetPosition(eng::Vec3{position, 0});
    obj->transform().localScale = {TRASH_CAN_SCALE, TRASH_CAN_SCALE};
    auto* closed = obj->AddComponent<eng::SpriteRenderer>();
    closed->sprite = eng::SpriteAssets::Find("Table", "TrashCan");
    closed->sortingOrder = GADGET_SORTING_ORDER;
    eng::SpriteRenderer* open = CanPart(obj, "Open", "TrashCan_Open", GADGET_SORTING_ORDER);
    open->SetEnabled(false);
    eng::SpriteRenderer* refuse = CanPart(obj, "Cant Trash", "TrashCan_Refuse", TRASH_CAN_OVERLAY_ORDER);
    refuse->gameObject()->SetActive(false);
    eng::GameObject* center = eng::GameObject::Create("Trash Center", obj);
    center->transform().localPosition = {0, 0.1f, 0};
    // Below and right of the can, so what it refuses flies up and back onto the table.
    eng::GameObject* yeet = eng::GameObject::Create("Yeet Origin", obj);
    yeet->transform().localPosition = {0.6f, -0.8f, 0};

    auto* can = obj->AddComponent<TrashCan>();
    can->closedSR = closed;
    can->openSR = open;
    can->cantTrashOverlay = refuse->gameObject();
    can->trashCenter = center;
    can->yeetOrigin = yeet;
    can->deadSprite = eng::SpriteAssets::Find("Table", "TrashCan_Dead");
    // Lid and body, a little generous so a drop near the rim still lands.
    can->boxCollider.offset = {0, -0.15f};
    can->boxCollider.size = {1.0f, 1.1f};

    eng::Canvas* canvas =
        eng::UIFactory::CreateCanvas("Trash Button Canvas", {1920, 1080}, 0.5f, TRASH_BUTTON_CANVAS_ORDER);
    eng::Button* button = eng::UIFactory::CreateButton(canvas->gameObject(), "Trash Button", "",
                                                       "Button_Trash", {}, {140, 140});
    if (eng::GameObject* label = button->gameObject()->Find("Label")) label->SetActive(false);
    eng::Image* image = button->gameObject()->GetComponent<eng::Image>();
    if (image) {
        image->preserveAspect = true;
        image->color.a = 0;
    }
    button->gameObject()->SetActive(false);
    can->trashButton = button;
    can->trashButtonImage = image;
    return can;
}

void BuildTableGadgets() {
    // The table's items stay within x -2.1..3.2 and y -1.8..1.8; the gadgets sit along that rim.
    TrashCan* trashCan = BuildTrashCan({2.95f, -1.45f});
    BuildScratchBot();
    BuildFan();
    BuildStickyMat();
    BuildMundo({-0.95f, 1.3f});
    BuildSubscriptionBot({2.95f, 1.52f});
    BuildEggTimer();
    BuildTheMachine({2.95f, 0.27f});
    // The book's panel belongs to the screen, not the table; it stays shown and does nothing until
    // it is unlocked.
    BuildSpellBook();

    if (eng::Engine* engine = eng::Engine::Instance())
        if (UpgradeShop* shop = engine->FindFirst<UpgradeShop>()) shop->trashCan = trashCan->gameObject();
}
