#pragma once
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace eng {
class GameObject;
class Image;
class Sprite;
class SpriteRenderer;
}  // namespace eng

// Gives a sprite renderer (or, without one, a UI image) the picture of the equipped skin of its
// type: "<cosmetic id>_<own id>" (or "<skin>_<customID>"), where the own id is the part after the
// "_" of the default picture's name. Without such a picture, or without a skin of its type, the
// default shows.
class CosmeticSpriteUpdater : public eng::Component {
public:
    std::string cosmeticType;
    std::string customID;
    eng::Weak<eng::SpriteRenderer> spriteRenderer;
    eng::Weak<eng::Image> image;
    std::shared_ptr<eng::Sprite> defaultSprite;
    std::string spriteID;

    // Puts an updater of `type` on the object, for its sprite renderer or image.
    static CosmeticSpriteUpdater* AddTo(eng::GameObject* obj, const std::string& type);

    // Takes the target's current sprite as the new default, with `customID`, and refreshes.
    void UpdateData(const std::string& _customID);
    void Refresh();
    // The sprite name a skin gives this object.
    std::string AssetName(const std::string& cosmeticID, const std::string& skin) const;

    void Awake() override;
    void Start() override { Refresh(); }

private:
    void TakeDefault();
    std::shared_ptr<eng::Sprite> Current() const;
    void Show(std::shared_ptr<eng::Sprite> sprite);
};
