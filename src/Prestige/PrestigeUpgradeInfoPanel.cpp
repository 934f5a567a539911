/*
 * Fills the box for the selected skill tree node. UpdateInfo drives it: it settles whether the
 * node can be read, writes title and description, then the value line and last the price,
 * returning early once the rest does not apply. Levels and money come from the current save, and
 * the prestige panel's IsPrestige decides whether buying is offered. No node is remembered here,
 * so a changed level or balance shows only after another UpdateInfo call.
 */
#include "Prestige/PrestigeUpgradeInfoPanel.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "Localization/LocalizationManager.h"
#include "Perks/PerkData.h"
#include "Player/Player.h"
#include "Player/PlayerScratchTool.h"
#include "Player/PlayerScratching.h"
#include "Prestige/PrestigePanel.h"
#include "Save System/SaveData.h"
#include "engine/core/GameObject.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"

namespace {
constexpr const char* NIGHT_MARKET_ID = "Night Market";
constexpr const char* BIG_SPONGE_ID = "Big Sponge";

// The search resumes behind the inserted text, so a replacement that contains the placeholder is
// not expanded again. `from` must not be empty, since it would match everywhere and the loop would
// never end.
void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

void SetShown(eng::Component* c, bool shown) {
    if (c) c->gameObject()->SetActive(shown);
}

// Falls back to a default-built tool's list when the player, its scratching or its tool is
// missing. The result refers into the live tool, so use it at once and don't store it.
const std::vector<std::string>& CoinLadder() {
    static const PlayerScratchTool defaults;
    Player* player = Player::Current();
    PlayerScratching* scratching = player ? player->Scratching() : nullptr;
    PlayerScratchTool* tool = scratching ? scratching->scratchTool.Get() : nullptr;
    return tool ? tool->scratchTools : defaults.scratchTools;
}
}  // namespace

// 5 gives "5" and 0.25 gives "0.25". The size limit keeps the integer cast in range; larger
// values, fractions and NaN go through %g, which keeps six significant digits.
std::string PrestigeUpgradeInfoPanel::PlainNumber(float value) {
    if (std::floor(value) == value && std::fabs(value) < 1e9f)
        return std::to_string(static_cast<long long>(value));
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", static_cast<double>(value));
    return buffer;
}

std::string PrestigeUpgradeInfoPanel::Description(const PerkData& perk, int bought) {
    std::string text = LocalizationManager::GetDescription(perk.id);
    ReplaceAll(text, "{x}", PlainNumber(perk.value));
    if (perk.type == PerkType::Hotkeys) {
        ReplaceAll(text, "{claimButton}", "Space");
        ReplaceAll(text, "{trashButton}", "X");
        ReplaceAll(text, "{multiBuyButtons}", "1-4");
        ReplaceAll(text, "{spellButton}", "S");
    } else if (perk.type == PerkType::ToolBelt) {
        // Names the tool of the next level, or of the last one once maxed. With a count of 3, 0
        // bought gives index 0, the sponge; 1 gives coins[1]; 2 and 3 both give coins[2]. An index
        // past the list takes its last coin.
        const int i = bought == perk.count ? bought - 1 : bought;
        const std::vector<std::string>& coins = CoinLadder();
        std::string tool = BIG_SPONGE_ID;
        if (i > 0)
            tool = static_cast<size_t>(i) < coins.size() ? coins[static_cast<size_t>(i)] : coins.back();
        ReplaceAll(text, "{y}", LocalizationManager::GetName(tool));
    }
    return text;
}

void PrestigeUpgradeInfoPanel::UpdateDescriptionLabel(const PerkData& perk) {
    SaveData* save = SaveData::CurrentOrNull();
    const int bought = save ? save->GetPrestigeUpgradeBuyCount(perk.id) : 0;
    if (eng::Label* label = descriptionLabel.Get()) label->SetText(Description(perk, bought));
}

void PrestigeUpgradeInfoPanel::UpdateInfo(const PerkData* perk, int price, int count,
                                          std::shared_ptr<eng::Sprite> iconSprite, bool unlocked) {
    const bool readable = unlocked && perk;
    if (eng::Image* i = icon.Get()) i->sprite = unlocked ? iconSprite : questionMarkSprite;
    SetShown(titleLabel.Get(), readable);
    SetShown(descriptionLabel.Get(), readable);
    SetShown(effectIncreaseLabel.Get(), false);
    if (!readable) {
        SetButtonEnabled(false);
        return;
    }
    if (eng::Label* title = titleLabel.Get()) title->SetText(LocalizationManager::GetName(perk->id));
    UpdateDescriptionLabel(*perk);
    SetButtonEnabled(true);
    // The maxed branch below switches this off, and the same button serves the next node shown.
    if (eng::Button* b = button.Get()) b->interactable = true;

    PrestigePanel* panel = PrestigePanel::Current();
    const bool prestigeMode = panel && panel->IsPrestige;
    if (perk->count > 1 && perk->type != PerkType::ToolBelt) {
        // Sign and unit are read from the perk's own description, not the localized one. With
        // value 5, 2 of 4 levels bought and both characters present, the line reads "-10% ->
        // -15%".
        const std::string sign = perk->description.find('-') != std::string::npos ? "-" : "";
        const std::string percent = perk->description.find('%') != std::string::npos ? "%" : "";
        const std::string now = sign + PlainNumber(perk->value * static_cast<float>(count)) + percent;
        std::string line;
        if (!prestigeMode) {
            line = currentValueString.GetLocalizedString();
            ReplaceAll(line, "{x}", now);
        } else if (count < perk->count) {
            line = now + " -> " + sign + PlainNumber(perk->value * static_cast<float>(count + 1)) + percent;
        } else {
            if (eng::Button* b = button.Get()) b->interactable = false;
            line = upgradeMaxedString.GetLocalizedString() + ": " + now;
        }
        if (eng::Label* effect = effectIncreaseLabel.Get()) {
            effect->SetText(line);
            SetShown(effect, true);
        }
    }
    if (count >= perk->count || !prestigeMode) {
        SetButtonEnabled(false);
        return;
    }
    SaveData* save = SaveData::CurrentOrNull();
    // Must pick the same currency as PrestigeUpgradePanel::Buy, or the price color would
    // contradict the purchase. Without a save nothing is held, so a price above 0 shows as
    // unaffordable.
    const double held = !save ? 0 : perk->id == NIGHT_MARKET_ID ? save->GetTokens() : save->prestigeCurrency;
    if (eng::Label* label = priceLabel.Get()) {
        label->SetText(std::to_string(price));
        label->color = price <= held ? eng::Color(1, 1, 1, 1) : cantAffordColor;
    }
}

void PrestigeUpgradeInfoPanel::SetButtonEnabled(bool enabled) {
    if (eng::Button* b = button.Get()) b->gameObject()->SetActive(enabled);
}

bool PrestigeUpgradeInfoPanel::IsButtonShown() const {
    eng::Button* b = button.Get();
    return b && b->gameObject()->activeInHierarchy();
}

void PrestigeUpgradeInfoPanel::BouncePriceLabel() {
    eng::GameObject* group = priceGroup.Get();
    if (!group) return;
    // Ends a bounce still running, so that quick repeated calls don't start from a scale caught in
    // mid-punch.
    eng::Tweens::Complete(&group->transform());
    eng::Tweens::PunchScale(group->transform(), {priceBounceScale, priceBounceScale}, priceBounceDuration, 10,
                            1);
}
