#include "Night Market/CosmeticAnimationUpdater.h"

#include <cctype>

#include "General/StaticData.h"
#include "Night Market/CosmeticData.h"
#include "Night Market/CosmeticManager.h"
#include "engine/anim/AnimationSet.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Image.h"

namespace {
std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}
std::string OwnID(const std::string& name) {
    const size_t at = name.find('_');
    if (at == std::string::npos) return "";
    const size_t end = name.find('_', at + 1);
    return name.substr(at + 1, end == std::string::npos ? std::string::npos : end - at - 1);
}
}  // namespace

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
    if (const size_t slash = name.rfind('/'); slash != std::string::npos) name = name.substr(slash + 1);
    if (name.find('_') != std::string::npos)
        animationID = OwnID(name);
    else
        eng::Log::Error("Original sprite is missing _ and sprite ID, current name is: " + name);
}

void CosmeticAnimationUpdater::Awake() {
    TakeDefault();
    if (CosmeticManager* manager = CosmeticManager::Current()) {
        eng::Weak<CosmeticAnimationUpdater> self(this);
        subscriptions += manager->OnCosmeticsUpdated.Subscribe([self] {
            if (CosmeticAnimationUpdater* me = self.Get()) me->Refresh();
        });
    }
}

void CosmeticAnimationUpdater::UpdateData(const std::string& _customID) {
    customID = _customID;
    TakeDefault();
    Refresh();
}

std::string CosmeticAnimationUpdater::AssetName(const std::string& cosmeticID, const std::string& skin) const {
    return customID.empty() ? cosmeticID + "_" + animationID : skin + "_" + customID;
}

void CosmeticAnimationUpdater::Show(std::shared_ptr<const eng::AnimationSet> set) {
    eng::Animator* a = animator.Get();
    if (!a || !set || a->animationSet() == set.get()) return;
    const std::string state = a->CurrentState();
    const float at = a->NormalizedTime();
    const float speed = a->speed;
    // A switched-off animator (a cat that has died) keeps the picture it shows.
    eng::GameObject* obj = a->gameObject();
    auto* renderer = obj ? obj->GetComponent<eng::SpriteRenderer>() : nullptr;
    auto* img = obj && !renderer ? obj->GetComponent<eng::Image>() : nullptr;
    const bool hold = !a->enabled();
    auto shown = renderer ? renderer->sprite : img ? img->sprite : nullptr;
    a->SetAnimationSet(std::move(set));
    if (!state.empty() && a->animationSet()->IndexOf(state) >= 0) a->PlayAt(state, at);
    a->speed = speed;
    if (hold) {
        if (renderer) renderer->sprite = shown;
        if (img) img->sprite = shown;
    }
}

void CosmeticAnimationUpdater::Refresh() {
    const CosmeticData* worn =
        CosmeticManager::Current() ? CosmeticManager::EquippedOfType(Lower(cosmeticType)) : nullptr;
    StaticData* registry = StaticData::Current();
    if (!worn || !registry) {
        Show(defaultController);
        return;
    }
    std::shared_ptr<const eng::AnimationSet> skin = registry->AnimationSetAsset(AssetName(worn->id, worn->Skin()));
    Show(skin ? skin : defaultController);
}
