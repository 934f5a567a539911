/*
 * Swaps one object's picture between its default and the equipped skin's. AddTo binds the target
 * components, TakeDefault remembers the picture showing at that moment, and the base class's
 * Refresh then ends in Show, through ShowSkin or ShowDefault.
 */
#include "Night Market/CosmeticSpriteUpdater.h"

#include "General/StaticData.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Image.h"

CosmeticSpriteUpdater* CosmeticSpriteUpdater::AddTo(eng::GameObject* obj, const std::string& type) {
    if (!obj) return nullptr;
    auto* updater = obj->AddComponent<CosmeticSpriteUpdater>();
    updater->cosmeticType = type;
    updater->spriteRenderer = obj->GetComponent<eng::SpriteRenderer>();
    updater->image = obj->GetComponent<eng::Image>();
    return updater;
}

// The renderer wins over the image, in the same order as Show, so the default goes back to the
// component it was read from.
std::shared_ptr<eng::Sprite> CosmeticSpriteUpdater::Current() const {
    if (eng::SpriteRenderer* sr = spriteRenderer.Get()) return sr->sprite;
    if (eng::Image* i = image.Get()) return i->sprite;
    return nullptr;
}

void CosmeticSpriteUpdater::Show(std::shared_ptr<eng::Sprite> sprite) {
    if (eng::SpriteRenderer* sr = spriteRenderer.Get())
        sr->sprite = std::move(sprite);
    else if (eng::Image* i = image.Get())
        i->sprite = std::move(sprite);
}

void CosmeticSpriteUpdater::TakeDefault() {
    // Lets an updater that was not set up by AddTo find its targets on its own object.
    if (!spriteRenderer && !image && gameObject()) {
        spriteRenderer = gameObject()->GetComponent<eng::SpriteRenderer>();
        image = gameObject()->GetComponent<eng::Image>();
    }
    if (!spriteRenderer && !image) {
        eng::Log::Error("Missing SpriteRenderer or Image: " + (gameObject() ? gameObject()->name() : std::string()));
        return;
    }
    defaultSprite = Current();
    TakeOwnID(defaultSprite ? defaultSprite->name : std::string(), spriteID);
}

bool CosmeticSpriteUpdater::ShowSkin(StaticData& registry, const std::string& name) {
    std::shared_ptr<eng::Sprite> skin = registry.SpriteAsset(name);
    // Returning false with the picture untouched makes Refresh fall back to the default.
    if (!skin) return false;
    Show(std::move(skin));
    return true;
}
