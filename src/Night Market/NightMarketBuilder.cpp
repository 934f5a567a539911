/*
 * Assembles the night market's objects in code and hands them to the components that run them.
 * BuildNightMarket takes the common frame from PopInPanel, fits the info area and the refund
 * button into it, and passes BuildEntry on as the template from which the market later makes its
 * entries. The market's references have to be set before its first Start or Show, because it wires
 * its buttons once and skips those that are missing.
 */
#include "Night Market/NightMarketBuilder.h"

#include "Night Market/NightMarket.h"
#include "Night Market/NightMarketInfoPanel.h"
#include "Night Market/NightMarketPanel.h"
#include "UI/ButtonProgressBar.h"
#include "UI/HitArea.h"
#include "UI/LocalizedText.h"
#include "UI/Pause Menu/PauseMenuBuilder.h"
#include "UI/PopInPanel.h"
#include "engine/core/GameObject.h"
#include "engine/render/Palette.h"
#include "engine/render/SpriteAssets.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIFactory.h"

using eng::Palette;
using eng::UIFactory;

namespace {
// With the badge collection: over the HUD, under the skill tree and the popups.
constexpr int CANVAS_ORDER = 155;
// The other entry sizes follow from this: an outline of 190 and a background of 172 leave a rim of
// 9 on each side.
constexpr float ENTRY_SIZE = 180;
constexpr float ICON_SIZE = 140;
// Fits the gap between the money (520 wide from x 40) and the progress bar centred above the table.
constexpr float OPEN_BUTTON_SIZE = 76;

// Builds one empty entry under the grid; its picture and colours come later, from UpdateData.
NightMarketPanel* BuildEntry(eng::GameObject* parent) {
    eng::RectTransform* root = UIFactory::CreateRect(parent, "Cosmetic", {}, {ENTRY_SIZE, ENTRY_SIZE});
    eng::GameObject* go = root->gameObject();
    eng::Image* outline =
        UIFactory::CreateImage(go, "Outline", "Badge_Outline", {}, {ENTRY_SIZE + 10, ENTRY_SIZE + 10});
    outline->raycastTarget = false;
    eng::Image* bg = UIFactory::CreateImage(go, "Background", "MarketSlot", {}, {ENTRY_SIZE - 8, ENTRY_SIZE - 8});
    bg->raycastTarget = false;
    eng::Image* icon = UIFactory::CreateImage(go, "Icon", "", {0, 0}, {ICON_SIZE, ICON_SIZE});
    icon->preserveAspect = true;
    icon->raycastTarget = false;
    // The offset of 26 is half the marker's 52, so its centre at (64, -64) puts its edges flush
    // with the corner of the 180 wide entry.
    eng::Image* marker = UIFactory::CreateImage(go, "Equipped Marker", "Equipped_Off",
                                                {ENTRY_SIZE / 2 - 26, -ENTRY_SIZE / 2 + 26}, {52, 52});
    marker->preserveAspect = true;
    marker->raycastTarget = false;
    // The pictures above ignore the pointer, so this one area takes the clicks for the whole
    // entry.
    eng::Button* button = HitArea::Create(go, {ENTRY_SIZE, ENTRY_SIZE});

    auto* entry = go->AddComponent<NightMarketPanel>();
    entry->icon = icon;
    entry->outline = outline;
    entry->bg = bg;
    entry->button = button;
    entry->equippedIcon = marker;
    entry->equippedSprite = eng::SpriteAssets::Find("UI", "Equipped_On");
    entry->unequippedSprite = eng::SpriteAssets::Find("UI", "Equipped_Off");
    // Both start hidden: SetSelected turns the outline on, and UpdateState shows the marker once
    // the skin is bought.
    outline->gameObject()->SetActive(false);
    marker->gameObject()->SetActive(false);
    return entry;
}

// Builds the info panel's contents inside the given area and attaches the component there, so
// switching that object off hides them all.
NightMarketInfoPanel* BuildInfo(eng::GameObject* area) {
    eng::Image* icon = UIFactory::CreateImage(area, "Icon", "", {0, 170}, {250, 250});
    icon->preserveAspect = true;
    icon->raycastTarget = false;
    eng::Label* title = LocalizedText::Create(area, "Title", 46, {0, 0}, {500, 70});
    title->bold = true;
    title->wrap = false;
    title->color = Palette::GOLD_LIGHT;
    // Shares its space with the title and the price: it reaches from -140 to 20 and the price from
    // -122 to -58. That works because UpdateInfo shows the description for locked skins and the
    // other two for unlocked ones.
    eng::Label* description = LocalizedText::Create(area, "Description", 36, {0, -60}, {490, 160});
    description->wrap = true;
    eng::Label* price = LocalizedText::Create(area, "Price", 40, {0, -90}, {490, 64});
    price->wrap = false;
    price->bold = true;
    eng::Button* button = UIFactory::CreateButton(area, "Buy Button", "", "Button_Green", {0, -220}, {380, 110});
    // The text stays empty here, as UpdateButtonLabel picks buy, equip or unequip.
    eng::Label* label = LocalizedText::BindButton(button, "", 20, 44);
    auto* info = area->AddComponent<NightMarketInfoPanel>();
    info->titleLabel = title;
    info->icon = icon;
    info->descriptionLabel = description;
    info->priceLabel = price;
    info->button = button;
    info->buttonLabel = label;
    return info;
}
}  // namespace

// Returns the market in any case; without a HUD canvas it merely has no open button, and without a
// money group the button's place comes from fixed numbers.
NightMarket* BuildNightMarket(eng::GameObject* hudCanvas, eng::RectTransform* moneyGroup) {
    PopInPanel::Parts parts =
        PopInPanel::Create("Night Market", "market_title", CANVAS_ORDER, {ENTRY_SIZE, ENTRY_SIZE});
    // A shorter info frame, with the refund's hold button under it.
    if (auto* rt = parts.infoArea->GetComponent<eng::RectTransform>()) {
        rt->sizeDelta = {540, 660};
        rt->anchoredPosition = {570, 30};
    }
    ButtonProgressBar* respec =
        PauseMenuBuilder::CreateHoldButton(parts.panel, "Refund Button", "market_refund", "Button_Red", 2.0f, 0);
    // The info frame's lower edge is at 30 - 330 = -300 and this button's upper edge at -380 + 50
    // = -330, which leaves a gap of 30. Change the two together.
    if (auto* rt = respec->GetComponent<eng::RectTransform>()) {
        rt->anchoredPosition = {570, -380};
        rt->sizeDelta = {520, 100};
    }

    auto* market = parts.root->AddComponent<NightMarket>();
    market->popIn = parts.popIn;
    // Called by the market once for each row of the cosmetic table, with gridContent as the
    // parent.
    market->NightMarketPanelPrefab = BuildEntry;
    market->NightMarketPanelParent = parts.gridContent;
    market->infoPanel = BuildInfo(parts.infoArea);
    market->backButton = parts.backButton;
    market->respecTokensButton = respec;

    if (!hudCanvas) return market;
    // Always there, at the table's edge beside the money.
    eng::Button* open = UIFactory::CreateButton(hudCanvas, "Night Market Button", "", "Button_NightMarket", {},
                                                {OPEN_BUTTON_SIZE, OPEN_BUTTON_SIZE});
    eng::RectTransform* rt = open->rectTransform();
    // Anchors and pivot all sit in the upper left corner, so the position below is that of the
    // button's own upper left corner.
    rt->SetAnchors({0, 1}, {0, 1});
    rt->pivot = {0, 1};
    // The sum takes the money group's x as its left edge. With the fallback numbers the button
    // lands at 40 + 520 + 2 = 562 and -30 - 4 = -34.
    const eng::Vec2 money = moneyGroup ? moneyGroup->anchoredPosition.Get() : eng::Vec2{40, -30};
    const float moneyWidth = moneyGroup ? moneyGroup->sizeDelta.Get().x : 520.0f;
    rt->anchoredPosition = {money.x + moneyWidth + 2, money.y - 4};
    if (eng::Image* face = open->GetComponent<eng::Image>()) face->preserveAspect = true;
    if (eng::Label* l = open->gameObject()->GetComponentInChildren<eng::Label>(true)) {
        // The moon says what it is; the name sits under it, small.
        l->rectTransform()->SetAnchors({0.5f, 0}, {0.5f, 0});
        // The label's top hangs from the button's lower edge, raised by 2.
        l->rectTransform()->pivot = {0.5f, 1};
        l->rectTransform()->anchoredPosition = {0, 2};
        l->rectTransform()->sizeDelta = {200, 40};
        l->fontSize = 24;
        l->autoSize = true;
        l->minSize = 14;
        l->maxSize = 24;
        l->bold = true;
        l->color = Palette::CREAM;
        // The label is wider than the button, so it must not catch clicks beside it.
        l->raycastTarget = false;
        LocalizedText::Bind(l, "market_open");
    }
    market->openPanelButton = open;
    return market;
}
