#pragma once
#include <string>

#include "engine/core/Component.h"

class StaticData;

// What every skinnable object does alike: it takes its target's current asset as the default, whose
// name gives the object's own id (the part after the "_"); on the first frame and on every change of
// the equipped skins it shows the asset "<cosmetic id>_<own id>" (or "<skin>_<customID>") of the
// equipped skin of its type, or the default when there is none. The kinds differ only in the asset
// they swap: a picture or an animation set.
class CosmeticUpdater : public eng::Component {
public:
    std::string cosmeticType;
    std::string customID;

    // Takes the target's current asset as the new default, with `customID`, and refreshes.
    void UpdateData(const std::string& _customID);
    void Refresh();
    // The asset name a skin gives this object.
    std::string AssetName(const std::string& cosmeticID, const std::string& skin) const;

    void Awake() override;
    void Start() override { Refresh(); }

    // The part after the first "_" up to the next one: "Table_Felt" -> "Felt"; "" without a "_".
    static std::string OwnIDOf(const std::string& name);

protected:
    // Takes the target's current asset as the default and sets the own id from its name.
    virtual void TakeDefault() = 0;
    virtual const std::string& OwnID() const = 0;
    virtual void ShowDefault() = 0;
    // Shows the registry's asset of that name; false when the registry has none.
    virtual bool ShowSkin(StaticData& registry, const std::string& name) = 0;

    // Sets `ownID` from the name of the default; a name without "_" leaves it and logs an error.
    static void TakeOwnID(const std::string& name, std::string& ownID);
};
