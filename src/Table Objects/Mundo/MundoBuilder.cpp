#include "Table Objects/Mundo/MundoBuilder.h"

#include "Night Market/CosmeticAnimationUpdater.h"
#include "Table Objects/Mundo/Mundo.h"
#include "Table Objects/Mundo/PopupText.h"
#include "engine/anim/AnimationSet.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/render/SpriteAssets.h"
#include "engine/render/SpriteRenderer.h"

namespace {
constexpr const char* FOLDER = "Mundo";
// With the other gadgets: above the felt, below the items.
constexpr int SORTING_ORDER = -100;
// Drawn 1 x 1 unit; on the table the cat is a little smaller than the bot it sits by.
constexpr float SCALE = 0.8f;
}  // namespace

Mundo* BuildMundo(eng::Vec2 position) {
    eng::GameObject* obj = eng::GameObject::Create("Mundo");
    obj->SetActive(false);
    obj->transform().SetPosition(eng::Vec3{position, 0});
    obj->transform().localScale = {SCALE, SCALE};
    auto* picture = obj->AddComponent<eng::SpriteRenderer>();
    picture->sprite = eng::SpriteAssets::Find(FOLDER, "Mundo_Idle");
    picture->sortingOrder = SORTING_ORDER;
    auto* paw = obj->AddComponent<eng::Animator>();
    paw->SetAnimationSet(eng::AnimationSet::Load(FOLDER, "Mundo_Paw"));
    // Still until the first finished ticket waits.
    paw->speed = 0;
    CosmeticAnimationUpdater::AddTo(obj, "cat");

    eng::GameObject* sleep = eng::GameObject::Create("Sleep Overlay", obj);
    // Drawn over the cat frame for frame: lids on its eyes, the Zs above its ear.
    sleep->transform().localPosition = {0, 0, 0};
    auto* zzz = sleep->AddComponent<eng::SpriteRenderer>();
    zzz->sortingOrder = SORTING_ORDER + 1;
    auto* sleepAnim = sleep->AddComponent<eng::Animator>();
    sleepAnim->SetAnimationSet(eng::AnimationSet::Load(FOLDER, "Mundo_Sleep"));
    CosmeticAnimationUpdater::AddTo(sleep, "cat");
    sleep->SetActive(false);

    eng::GameObject* popupPos = eng::GameObject::Create("Popup Text Pos", obj);
    popupPos->transform().localPosition = {0, 0.45f, 0};

    auto* cat = obj->AddComponent<Mundo>();
    cat->animator = paw;
    cat->spriteRenderer = picture;
    cat->sleepOverlay = sleepAnim;
    cat->popupTextPos = popupPos;
    cat->popupTextPrefab = [](eng::GameObject* parent) { return PopupText::Create(parent); };
    cat->deadSprite = eng::SpriteAssets::Find(FOLDER, "Mundo_Dead");
    // The body and the paw, a little generous for fingers.
    cat->boxCollider.size = {1.0f, 0.9f};
    return cat;
}
