#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"

namespace eng {
class Label;
}
struct UpgradeData;
struct UpgradeSaveData;

// The small label of a shop row: a ticket's level, a coin's strength, an upgrade's count or "owned".
class ShopPanelLevelLabel : public eng::Component {
public:
    eng::Weak<eng::Label> label;
    // "UI" entries; shown as written until the string tables are wired in.
    std::string ticketLevelShortString = "Lv.";
    std::string strengthString = "Strength {x}";
    std::string maxedString = "Maxed";
    std::string maxedStringShort = "Max";
    std::string ownedString = "Owned";
    std::string ID;

    bool IsTicket() const;
    bool IsTicketLevelMaxed() const;
    bool IsUpgrade() const;
    bool IsScratchTool() const;
    UpgradeData* GetUpgradeData() const;
    UpgradeSaveData* GetUpgradeSaveData() const;
    bool IsFinalChance() const;

    void Init(const std::string& id);
    void UpdateLabel();
    bool IsUpgradeMaxed() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    eng::Subscription localeSub_;
    void SetText(const std::string& text);
    void SetParentActive(bool active);
};
