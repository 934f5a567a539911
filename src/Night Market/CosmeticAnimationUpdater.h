#pragma once
#include <memory>
#include <string>

#include "Night Market/CosmeticUpdater.h"
#include "engine/core/Object.h"

namespace eng {
class AnimationSet;
class Animator;
class GameObject;
}  // namespace eng

// Gives an animator the animation set of the equipped skin of its type: "<cosmetic id>_<own id>"
// (or "<skin>_<customID>") from the cosmetics' animation folder, where the own id is the part after
// the "_" of the default set's name. A swap carries on in the state of the same name at the same
// point and speed, so what the animation's events drive carries on too.
class CosmeticAnimationUpdater : public CosmeticUpdater {
public:
    eng::Weak<eng::Animator> animator;
    std::shared_ptr<const eng::AnimationSet> defaultController;
    std::string animationID;

    static CosmeticAnimationUpdater* AddTo(eng::GameObject* obj, const std::string& type);

protected:
    void TakeDefault() override;
    const std::string& OwnID() const override { return animationID; }
    void ShowDefault() override { Show(defaultController); }
    bool ShowSkin(StaticData& registry, const std::string& name) override;

private:
    void Show(std::shared_ptr<const eng::AnimationSet> set);
};
