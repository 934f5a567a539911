#pragma once
#include <memory>
#include <string>

#include "engine/core/Component.h"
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
class CosmeticAnimationUpdater : public eng::Component {
public:
    std::string cosmeticType;
    std::string customID;
    eng::Weak<eng::Animator> animator;
    std::shared_ptr<const eng::AnimationSet> defaultController;
    std::string animationID;

    static CosmeticAnimationUpdater* AddTo(eng::GameObject* obj, const std::string& type);

    void UpdateData(const std::string& _customID);
    void Refresh();
    std::string AssetName(const std::string& cosmeticID, const std::string& skin) const;

    void Awake() override;
    void Start() override { Refresh(); }

private:
    void TakeDefault();
    void Show(std::shared_ptr<const eng::AnimationSet> set);
};
