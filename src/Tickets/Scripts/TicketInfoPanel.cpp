/*
 * Fills the odds card beside an open ticket. UpdateData takes the ticket's type, derives the text
 * entries from it and then hands one symbol to each reward row, while RefreshTexts turns the
 * entries into localized text and runs again after a change of language. Texts are kept in the
 * panel's strings as well as in the labels, so a missing label loses nothing.
 */
#include "Tickets/Scripts/TicketInfoPanel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "General/BigNumFormatter.h"
#include "General/Helper.h"
#include "General/StaticData.h"
#include "Localization/LocalizationManager.h"
#include "Perks/PerkManager.h"
#include "Save System/SaveData.h"
#include "Tickets/Scripts/Ticket.h"
#include "Tickets/Scripts/TicketRewardInfoGroup.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Label.h"

// The handler captures the panel itself, so its subscription is kept in the panel's own bag.
void TicketInfoPanel::Start() {
    if (LocalizationManager* loc = LocalizationManager::Current())
        localeSubscriptions += loc->OnLocaleChanged.Subscribe([this] { RefreshTexts(); });
}

// The share is per mille, so dividing by 10 gives percent: 25 is 2.5 and shows as 2, while 35 is
// 3.5 and shows as 4. Between 1 and 10 one decimal stays: 5 shows as 0.5, and 9.7 rounds to "1.0",
// which is cut to 1.
std::string TicketInfoPanel::ChanceText(float c) {
    if (c < 1) return "<<space=2>0.1<space=2>%";
    char buf[32];
    if (c >= 10) {
        std::snprintf(buf, sizeof buf, "%.0f", std::nearbyint(c / 10.0f));  // halves to even
        return std::string(buf) + "<space=2>%";
    }
    // At most one decimal, no trailing zero ("0.#").
    std::snprintf(buf, sizeof buf, "%.1f", c / 10.0f);
    std::string s = buf;
    if (s.size() > 2 && s.compare(s.size() - 2, 2, ".0") == 0) s.resize(s.size() - 2);
    return s + "<space=2>%";
}

// An empty entry gives an empty text without a lookup, which covers a change of language before
// the first UpdateData. The reward rows are not touched here.
void TicketInfoPanel::RefreshTexts() {
    titleText = titleEntry.empty() ? std::string() : LocalizationManager::GetString(titleEntry);
    descriptionText =
        descriptionEntry.empty() ? std::string() : LocalizationManager::GetString(descriptionEntry);
    if (eng::Label* l = titleLabel.Get()) l->SetText(titleText);
    if (eng::Label* l = descriptionLabel.Get()) l->SetText(descriptionText);
    UpdateHardnessLabel();
}

// Replaces only the first "{x}"; without a ticket or its data the number is 0.
void TicketInfoPanel::UpdateHardnessLabel() {
    const Ticket* t = ticket.Get();
    std::string text = LocalizationManager::GetString(hardnessString);
    const auto at = text.find("{x}");
    if (at != std::string::npos)
        text.replace(at, 3, std::to_string(t && t->Data() ? t->Data()->hardness : 0));
    hardnessText = std::move(text);
    if (eng::Label* l = hardnessLabel.Get()) l->SetText(hardnessText);
}

// A ticket without data still replaces the stored handle, but the texts and rows keep what they
// showed before.
void TicketInfoPanel::UpdateData(Ticket* _ticket) {
    ticket = eng::Weak<Ticket>(_ticket);
    const TicketData* data = _ticket ? _ticket->Data() : nullptr;
    if (!data) return;
    const std::string shared = data->SharedID();
    // Variants share their texts: "Final Chance_Win" reads "Final Chance_name".
    titleEntry = shared + "_name";
    descriptionEntry = shared + "_description";
    RefreshTexts();

    // The very factor the card pays with, so the panel never promises what the card does not pay.
    const float levelMult = _ticket->LevelMult();

    std::vector<SymbolChance> chances = Helper::GetNormalizedChances(PerkManager::GetSymbolChances(*_ticket));
    const int slotCount = std::max(1, static_cast<int>(_ticket->Symbols().size()));  // none counts as one
    // Added after the normalizing, so this chance neither shrinks the others nor is scaled with
    // them.
    SymbolChance sc;
    if (PerkManager::TryGetSuperJackpotChanceChance(data->id, slotCount, sc) && sc.data)
        chances.push_back(sc);

    const bool showCount =
        std::find(ticketsToShowCount.begin(), ticketsToShowCount.end(), data->id) != ticketsToShowCount.end();
    StaticData* registry = StaticData::Current();
    // Row i shows chance i. Rows left over are hidden, and reactivated when a later update needs
    // them.
    for (size_t i = 0; i < rewardGroups.size(); ++i) {
        TicketRewardInfoGroup* row = rewardGroups[i].Get();
        if (!row) continue;
        if (i >= chances.size() || !chances[i].data) {
            row->gameObject()->SetActive(false);
            continue;
        }
        row->gameObject()->SetActive(true);
        const SymbolData& s = *chances[i].data;
        const double v = s.value * static_cast<double>(levelMult);
        std::string value;
        // A multiplier shows its own value without the level factor. Money includes it: 80000 at a
        // factor of 1.5 is 120000, which takes the formatter's other mode from 100000 up.
        if (s.type == SymbolType::Mult) {
            char buf[32];
            std::snprintf(buf, sizeof buf, "%g", s.value);
            value = std::string("x<space=2>") + buf;
        } else if (v >= 100000 || v <= -100000) {
            value = "$<space=2>" + BigNumFormatter::ToFormattedString(v, true, 1);
        } else if (s.IsSuperJackpotChanceSymbol()) {
            value = "?";
        } else {
            value = "$<space=2>" + BigNumFormatter::ToFormattedString(v, false, 1);
        }
        const std::string alt = s.id + "_alt";
        const std::string icon = registry && registry->HasSprite(alt) ? alt : s.SharedID();
        row->UpdateData(icon, ChanceText(chances[i].chance), value, s.countNeeded, false, showCount);
    }
}
