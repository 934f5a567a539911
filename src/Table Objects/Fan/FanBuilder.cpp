#include "Table Objects/Fan/FanBuilder.h"

#include "Night Market/CosmeticSpriteUpdater.h"
#include "Table Objects/Fan/Fan.h"
#include "Table Objects/Fan/StickyMat.h"
#include "UI/ProgressBar.h"
#include "engine/anim/AnimationSet.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/render/SpriteAssets.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIFactory.h"
#include "engine/ui/WorldCanvasRenderer.h"

namespace {
// Below the bot on the left rim: what it blows crosses open felt up to the bot's intake.
constexpr float FAN_X = -1.85f;
constexpr float FAN_Y = -0.55f;
constexpr float FAN_SCALE = 0.8f;
// Bottom of the felt, under the landing lane.
constexpr float MAT_X = 0.35f;
constexpr float MAT_Y = -1.45f;
constexpr int FAN_SORTING_ORDER = -100;
// Under every gadget and item: things lie on it.
constexpr int MAT_SORTING_ORDER = -5000;

eng::Animator* FanLook(eng::GameObject* parent, const char* name, const char* set) {
    eng::GameObject* obj = eng::GameObject::Create(name, parent);
    obj->transform().localScale = {FAN_SCALE, FAN_SCALE};
    auto* renderer = obj->AddComponent<eng::SpriteRenderer>();
    renderer->sprite = eng::SpriteAssets::Find("Fan", std::string(set) + "_0");
    renderer->sortingOrder = FAN_SORTING_ORDER;
    auto* animator = obj->AddComponent<eng::Animator>();
    animator->SetAnimationSet(eng::AnimationSet::Load("Fan", set));
    animator->speed = 0;
    return animator;
}
}  // namespace

Fan* BuildFan() {
    eng::GameObject* obj = eng::GameObject::Create("Fan");
    obj->SetActive(false);
    obj->transform().SetPosition(eng::Vec3{FAN_X, FAN_Y, 0});
    eng::Animator* hand = FanLook(obj, "Hand Fan", "HandFan");
    eng::Animator* electric = FanLook(obj, "Electric Fan", "ElectricFan");
    electric->gameObject()->SetActive(false);

    // The battery bar and the stop button under the electric fan, on a world canvas that takes the
    // pointer (a press on the button is the interface's, not the fan's).
    eng::GameObject* canvasObj = eng::GameObject::Create("Battery Canvas", obj);
    canvasObj->transform().localPosition = {0, -0.52f, 0};
    canvasObj->transform().localScale = {0.01f, 0.01f};
    auto* canvas = canvasObj->AddComponent<eng::Canvas>();
    canvas->SetRenderMode(eng::Canvas::RenderMode::WorldSpace);
    canvas->receivesPointer = true;
    eng::RectTransform::Ensure(canvasObj)->sizeDelta = {120, 30};
    if (auto* wr = canvasObj->GetComponent<eng::WorldCanvasRenderer>())
        wr->sortingOrder = FAN_SORTING_ORDER + 1;
    ProgressBar* bar = ProgressBar::Create(canvasObj, "Battery Bar", {-16, 0}, {80, 18});
    eng::Button* stop =
        eng::UIFactory::CreateButton(canvasObj, "Stop Button", "", "Button_FanStop", {44, 0}, {30, 30});
    if (eng::GameObject* label = stop->gameObject()->Find("Label")) label->SetActive(false);
    if (eng::Image* image = stop->gameObject()->GetComponent<eng::Image>()) image->preserveAspect = true;

    auto* fan = obj->AddComponent<Fan>();
    fan->animators.emplace_back(hand);
    fan->animators.emplace_back(electric);
    fan->batteryBar = bar;
    fan->stopButton = stop;
    // The fan's head and stand as drawn (0.9 x 1.0 units at 0.8).
    fan->boxCollider2D.size = {0.75f, 0.8f};
    return fan;
}

StickyMat* BuildStickyMat() {
    eng::GameObject* obj = eng::GameObject::Create("Sticky Mat");
    obj->SetActive(false);
    obj->transform().SetPosition(eng::Vec3{MAT_X, MAT_Y, 0});
    auto* renderer = obj->AddComponent<eng::SpriteRenderer>();
    renderer->sprite = eng::SpriteAssets::Find("Fan", "StickyMat_Pad");
    renderer->sortingOrder = MAT_SORTING_ORDER;
    CosmeticSpriteUpdater::AddTo(obj, "mat");
    auto* mat = obj->AddComponent<StickyMat>();
    // The pad as drawn: an item whose centre lies on it sticks.
    mat->boxCollider.size = {1.58f, 0.66f};
    return mat;
}
