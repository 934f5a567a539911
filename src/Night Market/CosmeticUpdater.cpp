/*
 * Keeps an object's look in step with the equipped skin of its type. Awake records the default and
 * subscribes to the manager, Start makes the first Refresh, and later ones come from the manager's
 * event or UpdateData. The default has to be taken before a skin is shown, because the own id is
 * cut from its name.
 */
#include "Night Market/CosmeticUpdater.h"

#include <cctype>

#include "General/StaticData.h"
#include "Night Market/CosmeticData.h"
#include "Night Market/CosmeticManager.h"
#include "engine/core/Log.h"

namespace {
std::string Lower(std::string s) {
    // The cast matters: tolower is undefined for negative char values.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}
}  // namespace

std::string CosmeticUpdater::OwnIDOf(const std::string& name) {
    const size_t at = name.find('_');
    if (at == std::string::npos) return "";
    // For "Table_Felt_2", at is 5 and end is 10, so four characters from index 6 give "Felt".
    const size_t end = name.find('_', at + 1);
    return name.substr(at + 1, end == std::string::npos ? std::string::npos : end - at - 1);
}

void CosmeticUpdater::TakeOwnID(const std::string& name, std::string& ownID) {
    if (name.find('_') != std::string::npos)
        ownID = OwnIDOf(name);
    else
        eng::Log::Error("Original sprite is missing _ and sprite ID, current name is: " + name);
}

void CosmeticUpdater::Awake() {
    TakeDefault();
    // Without a manager nothing can change the skin: the default stays.
    if (CosmeticManager* manager = CosmeticManager::Current()) {
        // The handler holds a weak reference, so an event after this component is gone does
        // nothing.
        eng::Weak<CosmeticUpdater> self(this);
        subscriptions += manager->OnCosmeticsUpdated.Subscribe([self] {
            if (CosmeticUpdater* me = self.Get()) me->Refresh();
        });
    }
}

void CosmeticUpdater::UpdateData(const std::string& _customID) {
    customID = _customID;
    // Whatever the target shows now becomes the default, so the new asset must be in place before
    // the call.
    TakeDefault();
    Refresh();
}

std::string CosmeticUpdater::AssetName(const std::string& cosmeticID, const std::string& skin) const {
    // With id "neon" and own id "Felt" this gives "neon_Felt"; with customID "Big" and skin "neon"
    // it gives "neon_Big".
    return customID.empty() ? cosmeticID + "_" + OwnID() : skin + "_" + customID;
}

void CosmeticUpdater::Refresh() {
    const CosmeticData* worn =
        CosmeticManager::Current() ? CosmeticManager::EquippedOfType(Lower(cosmeticType)) : nullptr;
    StaticData* registry = StaticData::Current();
    // The null checks come first, as the asset name is built from worn.
    if (!worn || !registry || !ShowSkin(*registry, AssetName(worn->id, worn->Skin()))) ShowDefault();
}
