#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"

class Ticket;
class TicketRewardInfoGroup;
namespace eng {
class Label;
}  // namespace eng

// The odds card beside an open ticket: the type's name, description and hardness, and one row per
// symbol with its current odds (luck column and perks included) and what it pays at the type's level.
class TicketInfoPanel : public eng::Component {
public:
    eng::Weak<eng::Label> titleLabel;
    eng::Weak<eng::Label> descriptionLabel;
    eng::Weak<eng::Label> hardnessLabel;
    std::vector<eng::Weak<TicketRewardInfoGroup>> rewardGroups;
    // The entry of the hardness line, with "{x}" for the number.
    std::string hardnessString = "ticket_hardness";
    // Ticket ids whose rows show the copies-needed badge.
    std::vector<std::string> ticketsToShowCount;
    eng::Weak<Ticket> ticket;

    // Entries of the "UI" table the title and description show, and what they read now.
    std::string titleEntry;
    std::string descriptionEntry;
    std::string titleText;
    std::string descriptionText;
    std::string hardnessText;

    void Start() override;
    void UpdateData(Ticket* _ticket);
    void UpdateHardnessLabel();
    // Re-reads the localized texts (after a change of language).
    void RefreshTexts();

    // The odds text of a per-mille share.
    static std::string ChanceText(float perMille);

private:
    eng::SubscriptionBag localeSubscriptions;
};
