#include "Table Objects/Scratch Bot/ScratchBotBuilder.h"

#include "Table Objects/Scratch Bot/ScratchBot.h"
#include "engine/anim/AnimationSet.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/render/Palette.h"
#include "engine/render/ParticlePresets.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteAssets.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/WorldText.h"

namespace {
// Upper left of the felt: a dragged ticket's centre reaches it (x from -2.1), and it stays off the
// landing lane in the middle.
constexpr float BOT_X = -1.75f;
constexpr float BOT_Y = 1.2f;
// The body is drawn 1.3 x 1.2 units; on the table it stands a little smaller.
constexpr float BODY_SCALE = 0.8f;
constexpr int BOT_SORTING_ORDER = -100;
// Labels and flakes show over the ticket riding through the bot (items count up from 1), under the
// trash can's refusal sign.
constexpr int BOT_OVERLAY_ORDER = 400000;

eng::WorldText* Text(eng::GameObject* parent, const char* name, eng::Vec2 at, eng::Vec2 box, float size,
                     eng::Color color) {
    eng::GameObject* obj = eng::GameObject::Create(name, parent);
    obj->transform().localPosition = eng::Vec3{at, 0};
    auto* text = obj->AddComponent<eng::WorldText>();
    text->boxSize = box;
    text->settings.fontSize = size;
    text->settings.color = color;
    text->settings.bold = true;
    text->settings.align = eng::TextAlign::Center;
    text->settings.verticalAlign = eng::TextVerticalAlign::Middle;
    text->settings.autoSize = true;
    text->settings.minSize = 10;
    text->settings.maxSize = size;
    text->sortingOrder = BOT_OVERLAY_ORDER;
    return text;
}
}  // namespace

ScratchBot* BuildScratchBot() {
    eng::GameObject* obj = eng::GameObject::Create("Scratch Bot");
    obj->SetActive(false);
    obj->transform().SetPosition(eng::Vec3{BOT_X, BOT_Y, 0});

    eng::GameObject* body = eng::GameObject::Create("Body", obj);
    body->transform().localScale = {BODY_SCALE, BODY_SCALE};
    auto* renderer = body->AddComponent<eng::SpriteRenderer>();
    renderer->sprite = eng::SpriteAssets::Find("Scratch Bot", "ScratchBot_0");
    renderer->sortingOrder = BOT_SORTING_ORDER;
    auto* animator = body->AddComponent<eng::Animator>();
    animator->SetAnimationSet(eng::AnimationSet::Load("Scratch Bot", "ScratchBot"));

    // The slot on top takes tickets in; the tray below is where finished ones wait.
    eng::GameObject* intake = eng::GameObject::Create("Start Pos", obj);
    intake->transform().localPosition = {0, 0.25f, 0};
    eng::GameObject* output = eng::GameObject::Create("End Pos", obj);
    output->transform().localPosition = {0, -0.45f, 0};
    eng::GameObject* inside = eng::GameObject::Create("Tickets Getting Scratched", obj);

    eng::GameObject* flakesObj = eng::GameObject::Create("Scratch Flakes", obj);
    flakesObj->transform().localPosition = {0, -0.2f, 0};
    auto* flakes = flakesObj->AddComponent<eng::ParticleSystem>();
    flakes->settings = eng::ParticlePresets::Flakes();
    flakes->settings.looping = true;
    flakes->settings.rate = 40;
    flakes->settings.shape = eng::ParticleSystem::Shape::Box;
    flakes->settings.shapeSize = {0.7f, 0.1f};
    flakes->settings.direction = -90;
    flakes->settings.spread = 60;
    flakes->sprite = eng::SpriteAssets::Find("Particles", "Flake");
    flakes->sortingOrder = BOT_OVERLAY_ORDER;

    eng::WorldText* capacityLabel =
        Text(obj, "Capacity Label", {0, 0.35f}, {0.66f, 0.15f}, 20, eng::Palette::CREAM);
    eng::WorldText* warning =
        Text(obj, "Too Hard Warning", {0.45f, -0.75f}, {2.0f, 0.4f}, 30, eng::Palette::RED);

    auto* bot = obj->AddComponent<ScratchBot>();
    bot->animators.emplace_back(animator);
    bot->particles.emplace_back(flakes);
    bot->ticketsGettingScratchedParent = inside;
    bot->startPos = intake;
    bot->endPos = output;
    bot->capacityLabel = capacityLabel;
    bot->ticketTooHardWarningLabel = warning;
    // The body as it stands on the table.
    bot->boxCollider.size = {1.3f * BODY_SCALE, 1.2f * BODY_SCALE};
    bot->processingDuration = 8;
    bot->particlesStartRatio = 0.2f;
    bot->particlesStopRatio = 0.8f;
    bot->changeSpriteToScratchedRatioStart = 0.3f;
    bot->changeSpriteToScratchedRatioStop = 0.7f;
    bot->ticketTooHardWarningLabelFadeDelay = 0.8f;
    bot->ticketTooHardWarningLabelFadeDuration = 0.6f;
    return bot;
}
