#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/platform/Localization.h"

namespace eng {
class Label;
}
struct UpgradeData;
struct UpgradeSaveData;

// The small label of a shop row: a ticket's level, a coin's strength, an upgrade's count or "owned".
class ShopPanelLevelLabel : public eng::Component {
public:
    eng::Weak<eng::Label> label;
    eng::LocalizedString ticketLevelShortString{"UI", "level_short"};
    eng::LocalizedString strengthString{"UI", "coin_strength"};
    eng::LocalizedString maxedString{"UI", "upgrade_maxed"};
    eng::LocalizedString maxedStringShort{"UI", "ticket_maxed_short"};
    eng::LocalizedString ownedString{"UI", "upgrade_owned"};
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
    // The entry's text; the English wording when no string table answers (scenes without one).
    static std::string Text(const eng::LocalizedString& entry, const char* english);
    void SetParentActive(bool active);
};
