#pragma once
#include <memory>
#include <string>

#include "Night Market/CosmeticUpdater.h"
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
class CosmeticSpriteUpdater : public CosmeticUpdater {
public:
    eng::Weak<eng::SpriteRenderer> spriteRenderer;
    eng::Weak<eng::Image> image;
    std::shared_ptr<eng::Sprite> defaultSprite;
    std::string spriteID;

    // Puts an updater of `type` on the object, for its sprite renderer or image.
    static CosmeticSpriteUpdater* AddTo(eng::GameObject* obj, const std::string& type);

protected:
    void TakeDefault() override;
    const std::string& OwnID() const override { return spriteID; }
    void ShowDefault() override { Show(defaultSprite); }
    bool ShowSkin(StaticData& registry, const std::string& name) override;

private:
    std::shared_ptr<eng::Sprite> Current() const;
    void Show(std::shared_ptr<eng::Sprite> sprite);
};
