#include "Table Objects/Egg Timer/EggTimerBuilder.h"

#include "Table Objects/Egg Timer/EggTimer.h"
#include "UI/ProgressBar.h"
#include "engine/core/GameObject.h"
#include "engine/render/SpriteAssets.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/WorldCanvasRenderer.h"

namespace {
// The upper right of the felt, above the landing lane and left of the phone's rim.
constexpr float TIMER_X = 1.85f;
constexpr float TIMER_Y = 0.95f;
constexpr float BODY_SCALE = 0.75f;
// With the other gadgets: above the felt, below the items.
constexpr int TIMER_SORTING_ORDER = -100;
}  // namespace

EggTimer* BuildEggTimer() {
    eng::GameObject* obj = eng::GameObject::Create("Egg Timer");
    obj->SetActive(false);
    obj->transform().SetPosition(eng::Vec3{TIMER_X, TIMER_Y, 0});

    // The egg stands on its base at the object's position; it lifts and rocks from there.
    eng::GameObject* body = eng::GameObject::Create("Body", obj);
    body->transform().localScale = {BODY_SCALE, BODY_SCALE};
    auto* renderer = body->AddComponent<eng::SpriteRenderer>();
    renderer->sprite = eng::SpriteAssets::Find("Egg Timer", "EggTimer");
    renderer->sortingOrder = TIMER_SORTING_ORDER;

    // The charge bar under the egg, on a small world canvas (one canvas unit = one authored pixel).
    eng::GameObject* barCanvas = eng::GameObject::Create("Bar Canvas", obj);
    barCanvas->transform().localPosition = {0, -0.12f, 0};
    barCanvas->transform().localScale = {0.01f, 0.01f};
    auto* canvas = barCanvas->AddComponent<eng::Canvas>();
    canvas->SetRenderMode(eng::Canvas::RenderMode::WorldSpace);
    eng::RectTransform::Ensure(barCanvas)->sizeDelta = {80, 18};
    if (auto* wr = barCanvas->GetComponent<eng::WorldCanvasRenderer>())
        wr->sortingOrder = TIMER_SORTING_ORDER + 1;
    ProgressBar* bar = ProgressBar::Create(barCanvas, "Battery Bar", {}, {80, 18}, "BarFillGold");

    auto* timer = obj->AddComponent<EggTimer>();
    timer->body = body;
    timer->batteryBar = bar;
    // The egg and a little round it, for fingers.
    timer->boxCollider2D.offset = {0, 0.38f};
    timer->boxCollider2D.size = {0.75f, 0.9f};
    return timer;
}
