#include "Night Market/CosmeticSpriteUpdater.h"

#include <cctype>

#include "General/StaticData.h"
#include "Night Market/CosmeticData.h"
#include "Night Market/CosmeticManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Image.h"

namespace {
std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}
// The part after the first "_" up to the next one: "Table_Felt" -> "Felt".
std::string OwnID(const std::string& name) {
    const size_t at = name.find('_');
    if (at == std::string::npos) return "";
    const size_t end = name.find('_', at + 1);
    return name.substr(at + 1, end == std::string::npos ? std::string::npos : end - at - 1);
}
}  // namespace

CosmeticSpriteUpdater* CosmeticSpriteUpdater::AddTo(eng::GameObject* obj, const std::string& type) {
    if (!obj) return nullptr;
    auto* updater = obj->AddComponent<CosmeticSpriteUpdater>();
    updater->cosmeticType = type;
    updater->spriteRenderer = obj->GetComponent<eng::SpriteRenderer>();
    updater->image = obj->GetComponent<eng::Image>();
    return updater;
}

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
    if (!spriteRenderer && !image && gameObject()) {
        spriteRenderer = gameObject()->GetComponent<eng::SpriteRenderer>();
        image = gameObject()->GetComponent<eng::Image>();
    }
    if (!spriteRenderer && !image) {
        eng::Log::Error("Missing SpriteRenderer or Image: " + (gameObject() ? gameObject()->name() : std::string()));
        return;
    }
    defaultSprite = Current();
    const std::string name = defaultSprite ? defaultSprite->name : std::string();
    if (name.find('_') != std::string::npos)
        spriteID = OwnID(name);
    else
        eng::Log::Error("Original sprite is missing _ and sprite ID, current name is: " + name);
}

void CosmeticSpriteUpdater::Awake() {
    TakeDefault();
    // Without a manager nothing can change the skin: the default stays.
    if (CosmeticManager* manager = CosmeticManager::Current()) {
        eng::Weak<CosmeticSpriteUpdater> self(this);
        subscriptions += manager->OnCosmeticsUpdated.Subscribe([self] {
            if (CosmeticSpriteUpdater* me = self.Get()) me->Refresh();
        });
    }
}

void CosmeticSpriteUpdater::UpdateData(const std::string& _customID) {
    customID = _customID;
    TakeDefault();
    Refresh();
}

std::string CosmeticSpriteUpdater::AssetName(const std::string& cosmeticID, const std::string& skin) const {
    return customID.empty() ? cosmeticID + "_" + spriteID : skin + "_" + customID;
}

void CosmeticSpriteUpdater::Refresh() {
    const CosmeticData* worn = CosmeticManager::Current() ? CosmeticManager::EquippedOfType(Lower(cosmeticType))
                                                          : nullptr;
    StaticData* registry = StaticData::Current();
    if (!worn || !registry) {
        Show(defaultSprite);
        return;
    }
    const std::string name = AssetName(worn->id, worn->Skin());
    std::shared_ptr<eng::Sprite> skin = registry->SpriteAsset(name);
    Show(skin ? skin : defaultSprite);
}
