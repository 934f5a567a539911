#include "Table Objects/The Machine/TheMachineBuilder.h"

#include "Table Objects/The Machine/TarnwickButton.h"
#include "Table Objects/The Machine/TheMachine.h"
#include "UI/ProgressBar.h"
#include "engine/core/GameObject.h"
#include "engine/render/SpriteAssets.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIFactory.h"
#include "engine/ui/WorldCanvasRenderer.h"

namespace {
constexpr const char* FOLDER = "The Machine";
constexpr int SORTING_ORDER = -100;
// Drawn 1.2 x 1.5 units; shown smaller to fit between the subscription bot and the phone.
constexpr float SCALE = 0.7f;
// The face's UI draws just over the machine.
constexpr int CANVAS_SORTING_ORDER = SORTING_ORDER + 2;
// The canvas is laid out in authored pixels (100 per unit), as the sprite is drawn.
constexpr float CANVAS_W = 120;
constexpr float CANVAS_H = 150;
const eng::Color CREAM = eng::Color::FromRGBA8(0xFF, 0xF4, 0xDC);
const eng::Color PURPLE_LIGHT = eng::Color::FromRGBA8(0xD9, 0xC4, 0xF5);
}  // namespace

TheMachine* BuildTheMachine(eng::Vec2 position) {
    eng::GameObject* obj = eng::GameObject::Create("The Machine");
    obj->SetActive(false);
    obj->transform().SetPosition(eng::Vec3{position, 0});
    obj->transform().localScale = {SCALE, SCALE};
    auto* body = obj->AddComponent<eng::SpriteRenderer>();
    body->sprite = eng::SpriteAssets::Find(FOLDER, "Machine");
    body->sortingOrder = SORTING_ORDER;

    eng::GameObject* canvasObj = eng::GameObject::Create("Machine Canvas", obj);
    canvasObj->transform().localScale = {0.01f, 0.01f};
    auto* canvas = canvasObj->AddComponent<eng::Canvas>();
    canvas->SetRenderMode(eng::Canvas::RenderMode::WorldSpace);
    // The feed button takes the pointer (the table then leaves that press alone).
    canvas->receivesPointer = true;
    eng::RectTransform::Ensure(canvasObj)->sizeDelta = {CANVAS_W, CANVAS_H};
    if (auto* wr = canvasObj->GetComponent<eng::WorldCanvasRenderer>())
        wr->sortingOrder = CANVAS_SORTING_ORDER;

    // The screen at the top of the machine: souls on the left, the income factor on the right.
    eng::Image* soul = eng::UIFactory::CreateImage(canvasObj, "Soul Icon", "", {-38, 46}, {22, 22});
    soul->sprite = eng::SpriteAssets::Find(FOLDER, "Soul");
    soul->preserveAspect = true;
    soul->raycastTarget = false;
    eng::Label* souls = eng::UIFactory::CreateLabel(canvasObj, "Souls", "0", 16, {-12, 46}, {34, 24});
    souls->bold = true;
    souls->wrap = false;
    souls->alignment = eng::Label::Align::Left;
    souls->color = PURPLE_LIGHT;
    eng::Label* mult = eng::UIFactory::CreateLabel(canvasObj, "Income", "x1", 14, {24, 46}, {44, 24});
    mult->bold = true;
    mult->wrap = false;
    mult->color = CREAM;
    mult->autoSize = true;
    mult->minSize = 8;
    mult->maxSize = 14;

    ProgressBar* bar = ProgressBar::Create(canvasObj, "Progress", {0, 8}, {94, 20}, "BarFill");

    TarnwickButton* feed =
        TarnwickButton::Create(canvasObj, "Feed Button", "", "Button_Blue", {0, -51}, {110, 36});
    feed->pixelMoveAmountOnPressed = 3;
    // Long prices shrink to the button rather than spill over it.
    for (eng::Label* l : {feed->label.Get(), feed->labelUnderlay.Get()}) {
        if (!l) continue;
        l->fontSize = 13;
        l->autoSize = true;
        l->minSize = 8;
        l->maxSize = 13;
        l->bold = true;
        l->wrap = false;
        l->rectTransform()->sizeDelta = {100, 30};
    }
    if (eng::Label* l = feed->label.Get()) l->color = CREAM;
    if (eng::Label* l = feed->labelUnderlay.Get()) l->rectTransform()->anchoredPosition = {0, -1.5f};

    auto* machine = obj->AddComponent<TheMachine>();
    machine->feedButton = feed;
    machine->feedButtonLabel = feed->label.Get();
    machine->progressBar = bar;
    machine->soulsLabel = souls;
    machine->moneyMultLabel = mult;
    machine->OnCreated();
    return machine;
}
