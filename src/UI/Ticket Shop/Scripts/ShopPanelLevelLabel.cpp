/*
 * Chooses and writes the short status text of a shop row. Init stores the id, and UpdateLabel
 * sorts it into ticket, scratch tool or other upgrade, then reads the level or count from static
 * data, save and player. Nothing is cached except the id, so UpdateLabel must be called after a
 * change; while enabled, the label also calls it itself on a change of language.
 */
#include "UI/Ticket Shop/Scripts/ShopPanelLevelLabel.h"

#include "General/StaticData.h"
#include "Localization/LocalizationManager.h"
#include "Player/PlayerScratchTool.h"
#include "Progression/TicketProgressionManager.h"
#include "Save System/SaveData.h"
#include "Tickets/Scripts/Ticket.h"
#include "UI/Ticket Shop/Scripts/TicketShop.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Label.h"

namespace {
// The player's coin ladder (one per game scene; none in some tests).
PlayerScratchTool* FindScratchTool() {
    eng::Engine* engine = eng::Engine::Instance();
    return engine ? engine->FindFirst<PlayerScratchTool>() : nullptr;
}
}  // namespace

bool ShopPanelLevelLabel::IsTicket() const {
    StaticData* data = StaticData::Current();
    return data && data->ticketData.Contains(ID);
}

bool ShopPanelLevelLabel::IsTicketLevelMaxed() const {
    return IsTicket() && TicketProgressionManager::IsMaxed(ID);
}

bool ShopPanelLevelLabel::IsUpgrade() const {
    StaticData* data = StaticData::Current();
    return data && data->upgradeData.Contains(ID);
}

bool ShopPanelLevelLabel::IsScratchTool() const {
    PlayerScratchTool* tool = FindScratchTool();
    return tool && tool->IsScratchTool(ID);
}

UpgradeData* ShopPanelLevelLabel::GetUpgradeData() const {
    StaticData* data = StaticData::Current();
    return data ? data->GetUpgradeData(ID) : nullptr;
}

UpgradeSaveData* ShopPanelLevelLabel::GetUpgradeSaveData() const {
    SaveData* save = SaveData::Current();
    return save ? save->GetUpgradeSaveData(ID) : nullptr;
}

bool ShopPanelLevelLabel::IsFinalChance() const {
    return Ticket::IsFinalChanceTicket(ID);
}

void ShopPanelLevelLabel::Init(const std::string& id) {
    ID = id;
    if (IsFinalChance()) gameObject()->SetActive(false);
    UpdateLabel();
}

// An upgradeCount of 0 means no cap and is never maxed. With a cap of 5, four bought still shows
// the level and the fifth turns it to "Maxed". A missing record counts as not maxed.
bool ShopPanelLevelLabel::IsUpgradeMaxed() const {
    const UpgradeData* data = GetUpgradeData();
    const UpgradeSaveData* saved = data ? GetUpgradeSaveData() : nullptr;
    return data && saved && data->upgradeCount != 0 && saved->buyCount >= data->upgradeCount;
}

void ShopPanelLevelLabel::UpdateLabel() {
    if (IsFinalChance()) return;
    if (IsTicket()) {
        if (IsTicketLevelMaxed()) {
            SetText(Text(maxedStringShort, "Max"));
            return;
        }
        SaveData* save = SaveData::Current();
        // A ticket with no progress entry shows level 0.
        const TicketProgressionData* progress =
            save ? save->layerOne.ticketProgressionDict.Find(ID) : nullptr;
        SetText(Text(ticketLevelShortString, "Lv.") + " " + std::to_string(progress ? progress->level : 0));
        return;
    }
    if (!IsUpgrade()) return;
    // Tested before the maxed check, so a scratch tool shows its strength even when it is bought
    // out.
    if (IsScratchTool()) {
        std::string text = Text(strengthString, "Strength {x}");
        // Only the first marker is replaced; 3 is its length. A translation without it is shown
        // unchanged.
        const auto pos = text.find("{x}");
        if (pos != std::string::npos)
            text.replace(pos, 3, std::to_string(FindScratchTool()->GetStrength(ID)));
        SetText(text);
        return;
    }
    const UpgradeData* data = GetUpgradeData();
    if (IsUpgradeMaxed()) {
        // The data pointer needs no test here, since IsUpgradeMaxed is true only when the record
        // exists.
        SetText(data->upgradeCount == 1 ? Text(ownedString, "Owned") : Text(maxedString, "Maxed"));
        return;
    }
    // A one-time upgrade has no level worth showing before it is bought, so the whole parent is
    // hidden. The ShopPanel shows it again once sold out.
    if (data && data->upgradeCount == 1) {
        SetParentActive(false);
        return;
    }
    // Undoes an earlier hiding, as the same label can be given another id through Init.
    SetParentActive(true);
    const UpgradeSaveData* saved = GetUpgradeSaveData();
    SetText(Text(ticketLevelShortString, "Lv.") + " " + std::to_string(saved ? saved->buyCount : 0));
}

// An entry that comes back empty or as its own key counts as missing and gives way to the English
// words.
std::string ShopPanelLevelLabel::Text(const eng::LocalizedString& entry, const char* english) {
    const std::string& text = entry.GetLocalizedString();
    return text.empty() || text == entry.Key() ? std::string(english) : text;
}

void ShopPanelLevelLabel::SetText(const std::string& text) {
    if (eng::Label* l = label.Get()) l->SetText(text);
}

void ShopPanelLevelLabel::SetParentActive(bool active) {
    if (eng::GameObject* parent = gameObject()->parent()) parent->SetActive(active);
}

void ShopPanelLevelLabel::OnEnable() {
    if (LocalizationManager* loc = LocalizationManager::Current())
        localeSub_ = loc->OnLocaleChanged.Subscribe([this] { UpdateLabel(); });
}

void ShopPanelLevelLabel::OnDisable() {
    // Dropped here so that a disabled label is not redrawn; OnEnable subscribes anew.
    localeSub_.Reset();
}
