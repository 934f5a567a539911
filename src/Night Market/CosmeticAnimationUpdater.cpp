/*
 * Swaps an object's animation set for that of a skin, or back to the default. TakeDefault
 * remembers the authored set and derives the own id from its name, which has to happen before
 * ShowDefault has a set to return to. Both ways of showing a set end in Show, which carries the
 * playback position across the swap.
 */
#include "Night Market/CosmeticAnimationUpdater.h"

#include "General/StaticData.h"
#include "engine/anim/AnimationSet.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Image.h"

CosmeticAnimationUpdater* CosmeticAnimationUpdater::AddTo(eng::GameObject* obj, const std::string& type) {
    if (!obj) return nullptr;
    auto* updater = obj->AddComponent<CosmeticAnimationUpdater>();
    updater->cosmeticType = type;
    updater->animator = obj->GetComponent<eng::Animator>();
    return updater;
}

void CosmeticAnimationUpdater::TakeDefault() {
    if (!animator && gameObject()) animator = gameObject()->GetComponent<eng::Animator>();
    eng::Animator* a = animator.Get();
    if (!a) {
        eng::Log::Error("Missing Animator: " + (gameObject() ? gameObject()->name() : std::string()));
        return;
    }
    const eng::AnimationSet* set = a->animationSet();
    defaultController = a->sharedAnimationSet();
    // Sets are named with their folder ("Mundo/Mundo_Paw"); the own id comes from the name itself.
    std::string name = set ? set->name : std::string();
    // "Mundo/Mundo_Paw" becomes "Mundo_Paw"; a name without a folder is left whole.
    if (const size_t slash = name.rfind('/'); slash != std::string::npos) name = name.substr(slash + 1);
    TakeOwnID(name, animationID);
}

void CosmeticAnimationUpdater::Show(std::shared_ptr<const eng::AnimationSet> set) {
    eng::Animator* a = animator.Get();
    // Returning when the set is already on keeps a repeated update from disturbing the running
    // animation.
    if (!a || !set || a->animationSet() == set.get()) return;
    const std::string state = a->CurrentState();
    const float at = a->NormalizedTime();
    const float speed = a->speed;
    // A switched-off animator (a cat that has died) keeps the picture it shows.
    eng::GameObject* obj = a->gameObject();
    auto* renderer = obj ? obj->GetComponent<eng::SpriteRenderer>() : nullptr;
    // An Image is looked for only when there is no SpriteRenderer, so at most one of the two is
    // saved and restored.
    auto* img = obj && !renderer ? obj->GetComponent<eng::Image>() : nullptr;
    const bool hold = !a->enabled();
    auto shown = renderer ? renderer->sprite : img ? img->sprite : nullptr;
    a->SetAnimationSet(std::move(set));
    // The old position is resumed only if the new set has a state of that name. The set is read
    // back from the animator because `set` was moved from above.
    if (!state.empty() && a->animationSet()->IndexOf(state) >= 0) a->PlayAt(state, at);
    a->speed = speed;
    if (hold) {
        if (renderer) renderer->sprite = shown;
        if (img) img->sprite = shown;
    }
}

bool CosmeticAnimationUpdater::ShowSkin(StaticData& registry, const std::string& name) {
    std::shared_ptr<const eng::AnimationSet> skin = registry.AnimationSetAsset(name);
    // False means the registry has no such set; the animator is left untouched.
    if (!skin) return false;
    Show(std::move(skin));
    return true;
}
