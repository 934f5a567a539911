#include "UI/Ticket Shop/Scripts/ShopRowBuilder.h"
#include "Localization/LocalizedFont.h"

#include "General/StaticData.h"
#include "UI/LocalizedText.h"
#include "UI/MultiBuyButton.h"
#include "UI/MultiBuyPanel.h"
#include "UI/ProgressBar.h"
#include "UI/Ticket Shop/Scripts/Catalog.h"
#include "UI/Ticket Shop/Scripts/ShopPanel.h"
#include "UI/Ticket Shop/Scripts/ShopPanelLevelLabel.h"
#include "UI/Ticket Shop/Scripts/ShopTabs.h"
#include "UI/Ticket Shop/Scripts/TicketShop.h"
#include "Upgrades/UpgradeShop.h"
#include "engine/core/GameObject.h"
#include "engine/render/SpriteAssets.h"
#include "engine/ui/Button.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/UIFactory.h"
#include "engine/ui/VerticalLayoutGroup.h"

using eng::UIFactory;

namespace {
const eng::Color GOLD{1.0f, 0.84f, 0.3f, 1};

// A rectangle pinned to the left or right middle of its parent.
eng::RectTransform* Pin(eng::RectTransform* rt, float anchorX, eng::Vec2 pos) {
    rt->anchorMin = rt->anchorMax = {anchorX, 0.5f};
    rt->pivot = {anchorX, 0.5f};
    rt->anchoredPosition = pos;
    return rt;
}

eng::Label* Text(eng::GameObject* parent, const char* name, const std::string& text, float size,
                 eng::Label::Align align, eng::Vec2 pos, eng::Vec2 box, float anchorX) {
    eng::Label* l = UIFactory::CreateLabel(parent, name, text, size, pos, box);
    l->alignment = align;
    l->wrap = false;
    Pin(l->rectTransform(), anchorX, pos);
    return l;
}
}  // namespace

std::shared_ptr<eng::Sprite> ShopRowBuilder::FindSprite(const std::string& name) {
    for (const char* folder : StaticData::SPRITE_FOLDERS)
        if (auto sprite = eng::SpriteAssets::Find(folder, name)) return sprite;
    return nullptr;
}

void ShopRowBuilder::MoveBefore(eng::GameObject* obj, eng::GameObject* sibling) {
    if (!obj || !sibling || obj->parent() != sibling->parent()) return;
    const int target = sibling->transform().GetSiblingIndex();
    obj->transform().SetSiblingIndex(obj->transform().GetSiblingIndex() < target ? target - 1 : target);
}

ShopPanel* ShopRowBuilder::Build(eng::GameObject* parent) {
    // Sized by the list it sits in; everything inside is pinned to its left or right edge so the
    // row reads the same at every width the side panel gets.
    eng::Image* bg = UIFactory::CreateImage(parent, "ShopPanel", "PanelInset", {}, {340, ROW_HEIGHT});
    eng::GameObject* row = bg->gameObject();
    auto* element = row->AddComponent<eng::LayoutElement>();
    element->preferredHeight = element->minHeight = ROW_HEIGHT;
    bg->color = {0.1f, 0.1f, 0.12f, 0.85f};
    auto* button = row->AddComponent<eng::Button>();

    eng::Image* icon = UIFactory::CreateImage(row, "Icon", "", {}, {84, 84});
    icon->preserveAspect = true;
    icon->raycastTarget = false;
    Pin(icon->rectTransform(), 0, {8, 0});

    eng::Label* title = Text(row, "Title", "", 30, eng::Label::Align::Left, {100, 28}, {0, 40}, 0);
    title->bold = true;
    title->autoSize = true;
    title->minSize = 18;
    title->maxSize = 30;
    // Title and price span the row from the icon to the right edge.
    for (eng::Label* l : {title}) {
        eng::RectTransform* rt = l->rectTransform();
        rt->anchorMin = {0, 0.5f};
        rt->anchorMax = {1, 0.5f};
        rt->pivot = {0, 0.5f};
        rt->sizeDelta = {-110, 40};
    }
    eng::Label* price = Text(row, "Price", "$ 0", 30, eng::Label::Align::Left, {100, -6}, {220, 36}, 0);
    price->bold = true;

    // The level bar with its small label, along the bottom.
    eng::RectTransform* group = UIFactory::CreateRect(row, "LevelGroup", {}, {0, 30});
    group->anchorMin = {0, 0.5f};
    group->anchorMax = {1, 0.5f};
    group->pivot = {0, 0.5f};
    group->anchoredPosition = {100, -38};
    group->sizeDelta = {-110, 30};
    // The bar takes what the label on its right leaves.
    ProgressBar* fill = ProgressBar::Create(group->gameObject(), "LevelBar", {}, {0, 18}, "BarFillGold");
    eng::RectTransform* barRect = eng::RectTransform::Of(fill->gameObject());
    barRect->anchorMin = {0, 0.5f};
    barRect->anchorMax = {1, 0.5f};
    barRect->pivot = {0, 0.5f};
    barRect->anchoredPosition = {0, 0};
    barRect->sizeDelta = {-86, 18};
    eng::RectTransform* levelRect =
        UIFactory::CreateRect(group->gameObject(), "LevelLabelRoot", {}, {80, 30});
    Pin(levelRect, 1, {0, 0});
    eng::Label* levelText =
        Text(levelRect->gameObject(), "LevelLabel", "", 22, eng::Label::Align::Right, {0, 0}, {80, 30}, 1);
    auto* levelLabel = levelText->gameObject()->AddComponent<ShopPanelLevelLabel>();
    levelLabel->label = levelText;

    eng::Label* levelUp =
        Text(row, "LevelUp", "Level up!", 26, eng::Label::Align::Right, {-10, -6}, {150, 36}, 1);
    LocalizedText::BindNow(levelUp, "shop_level_up");
    levelUp->color = GOLD;
    levelUp->gameObject()->SetActive(false);

    eng::Image* jackpot = UIFactory::CreateImage(row, "JackpotIcon", "Currency_Money_Small", {}, {30, 30});
    jackpot->raycastTarget = false;
    Pin(jackpot->rectTransform(), 1, {-10, 34});
    jackpot->gameObject()->SetActive(false);
    eng::Image* superJackpot =
        UIFactory::CreateImage(row, "SuperJackpotIcon", "Currency_Prestige", {}, {30, 30});
    superJackpot->raycastTarget = false;
    Pin(superJackpot->rectTransform(), 1, {-44, 34});
    superJackpot->gameObject()->SetActive(false);

    // Locked rows are covered; the cover keeps the press from reaching anything else.
    eng::Image* lockCover = UIFactory::CreateImage(row, "Locked", "", {}, {0, 0});
    lockCover->rectTransform()->Stretch(0);
    lockCover->color = {0, 0, 0, 0.72f};
    // "Locked" stands where the price would be; the title stays readable through the cover.
    eng::Label* locked = Text(lockCover->gameObject(), "LockedLabel", "Locked", 28, eng::Label::Align::Left,
                              {100, -6}, {220, 36}, 0);
    locked->color = {0.85f, 0.85f, 0.85f, 1};
    LocalizedText::BindNow(locked, "shop_locked");
    lockCover->gameObject()->SetActive(false);

    auto* panel = row->AddComponent<ShopPanel>();
    panel->icon = icon;
    panel->titleLabel = title;
    panel->priceLabel = price;
    panel->levelUpLabel = levelUp;
    panel->button = button;
    panel->levelLabelBarGroup = group->gameObject();
    panel->levelBar = fill;
    panel->levelLabel = levelLabel;
    panel->lockedObjects.emplace_back(lockCover->gameObject());
    panel->nonlockedObjects.emplace_back(price->gameObject());
    panel->jackpotIcon = jackpot;
    panel->superJackpotIcon = superJackpot;
    panel->OnCreated();
    // Rows are made after their scene was built: their localized labels follow the fonts here.
    LocalizedFont::AddToLocalizedLabels(row);
    return panel;
}

TicketShop* ShopRowBuilder::BuildTicketShopPanel(eng::GameObject* canvas) {
    // The shop fills the strip left of the table: the camera fit gives the table the middle 60 % of
    // the width, so a fifth of the canvas stays free on each side at every aspect ratio. The top is
    // left to the money label.
    eng::Image* frame = UIFactory::CreateImage(canvas, "ShopPanel", "Panel", {}, {0, 0});
    eng::RectTransform* root = frame->rectTransform();
    root->anchorMin = {0, 0};
    root->anchorMax = {SIDE_SHARE, 1};
    root->pivot = {0, 0};
    root->anchoredPosition = {12, 12};
    root->sizeDelta = {-20, -(12 + TOP_MARGIN)};
    frame->color = {0.16f, 0.12f, 0.1f, 0.95f};
    eng::GameObject* shopObj = frame->gameObject();

    // Tabs across the top.
    auto* tabs = shopObj->AddComponent<ShopTabs>();
    const char* tabNames[] = {"Tickets", "Upgrades"};
    const char* tabKeys[] = {"shop_tab_tickets", "shop_tab_upgrades"};
    for (int i = 0; i < 2; ++i) {
        eng::Button* b = UIFactory::CreateButton(shopObj, std::string("Tab") + tabNames[i], tabNames[i],
                                                 "Tab", {}, {0, 70});
        eng::RectTransform* rt = b->rectTransform();
        rt->anchorMin = {i * 0.5f, 1};
        rt->anchorMax = {(i + 1) * 0.5f, 1};
        rt->pivot = {0.5f, 1};
        rt->anchoredPosition = {0, -10};
        rt->sizeDelta = {-14, 70};
        if (auto* text = b->gameObject()->GetComponentInChildren<eng::Label>()) {
            text->autoSize = true;
            text->minSize = 18;
            text->maxSize = 32;
            // The tab's title follows the language.
            LocalizedText::Bind(text, tabKeys[i]);
        }
        tabs->buttons.emplace_back(b);
    }

    // The multi-buy strip under the tabs.
    constexpr float TOP = 94;  // tabs and margin
    constexpr float STRIP = 72;
    eng::RectTransform* strip = UIFactory::CreateRect(shopObj, "MultiBuy", {}, {-20, STRIP});
    strip->anchorMin = {0, 1};
    strip->anchorMax = {1, 1};
    strip->pivot = {0.5f, 1};
    strip->anchoredPosition = {0, -TOP};
    auto* stripLayout = strip->gameObject()->AddComponent<eng::HorizontalLayoutGroup>();
    stripLayout->spacing = 10;
    stripLayout->childControlWidth = stripLayout->childControlHeight = true;
    stripLayout->childForceExpandWidth = stripLayout->childForceExpandHeight = true;
    auto* multiBuy = shopObj->AddComponent<MultiBuyPanel>();
    multiBuy->panel = strip->gameObject();
    multiBuy->ticketShopRectTop = TOP + STRIP + 8;
    for (int count : {1, 5, 10, 25}) {
        eng::Button* b = UIFactory::CreateButton(strip->gameObject(), "x" + std::to_string(count),
                                                 "x" + std::to_string(count), "ButtonRound", {}, {70, STRIP});
        auto* mb = b->gameObject()->AddComponent<MultiBuyButton>();
        mb->button = b;
        mb->buyCount = count;
        mb->bgImage = b->GetComponent<eng::Image>();
        multiBuy->buttons.emplace_back(mb);
    }
    tabs->multiBuyPanel = strip->gameObject();

    // The two tab pages: scroll lists below the tabs.
    auto makeList = [&](const char* name) {
        eng::ScrollRect* scroll = UIFactory::CreateScrollView(shopObj, name, {}, {0, 0});
        eng::RectTransform* rt = scroll->GetComponent<eng::RectTransform>();
        rt->anchorMin = {0, 0};
        rt->anchorMax = {1, 1};
        rt->pivot = {0.5f, 0.5f};
        rt->sizeDelta = {-16, -(TOP + 8)};
        rt->anchoredPosition = {0, -TOP / 2};
        auto* layout = scroll->content.Get()->GetComponent<eng::VerticalLayoutGroup>();
        layout->spacing = 8;
        layout->padding = {8, 8, 8, 8};
        layout->childControlWidth = layout->childControlHeight = true;
        layout->childForceExpandWidth = true;
        return scroll;
    };
    eng::ScrollRect* ticketList = makeList("TicketList");
    eng::ScrollRect* upgradeList = makeList("UpgradeList");
    multiBuy->shopTransforms.emplace_back(ticketList->GetComponent<eng::RectTransform>());
    tabs->panels.emplace_back(ticketList->gameObject());
    tabs->panels.emplace_back(upgradeList->gameObject());

    eng::GameObject* ticketContent = ticketList->content.Get()->gameObject();
    auto* shop = shopObj->AddComponent<TicketShop>();
    shop->shopPanelParent = ticketContent;
    for (int act = 1; act <= 4; ++act) {
        eng::Image* pageBg =
            UIFactory::CreateImage(ticketContent, "Catalog " + std::to_string(act), "", {}, {300, 60});
        pageBg->color = {0.24f, 0.18f, 0.12f, 0.9f};
        eng::GameObject* page = pageBg->gameObject();
        auto* pageLayout = page->AddComponent<eng::VerticalLayoutGroup>();
        pageLayout->spacing = 8;
        pageLayout->padding = {6, 6, 6, 10};
        pageLayout->childControlWidth = pageLayout->childControlHeight = true;
        pageLayout->childForceExpandWidth = true;
        page->AddComponent<eng::LayoutElement>();
        eng::Label* header =
            UIFactory::CreateLabel(page, "Header", "Catalog " + std::to_string(act), 36, {}, {280, 52});
        LocalizedText::BindNow(header, "progression_catalog_num", std::to_string(act));
        header->color = GOLD;
        header->bold = true;
        auto* headerElement = header->gameObject()->AddComponent<eng::LayoutElement>();
        headerElement->preferredHeight = 52;
        auto* catalog = page->AddComponent<Catalog>();
        catalog->act = act;
        catalog->bgImage = pageBg;
        // The rows size the page; the page only asks for its header.
        catalog->height = catalog->shortHeight = 64;
        shop->catalogs.emplace_back(page);
    }

    // The upgrade page holds two lists, each its own parent, so the main list's ordering (open rows
    // first, padlocked ones last) never moves the secondary list: the always open one (the
    // collection and the coin ladder) on top, then the gadgets the money goals open.
    eng::GameObject* upgradeContent = upgradeList->content.Get()->gameObject();
    auto makeUpgradeList = [&](const char* name) {
        eng::RectTransform* list = UIFactory::CreateRect(upgradeContent, name, {}, {300, 0});
        auto* layout = list->gameObject()->AddComponent<eng::VerticalLayoutGroup>();
        layout->spacing = 8;
        layout->childControlWidth = layout->childControlHeight = true;
        layout->childForceExpandWidth = true;
        return list->gameObject();
    };
    eng::GameObject* secondaryList = makeUpgradeList("Secondary Upgrades");
    eng::GameObject* mainList = makeUpgradeList("Main Upgrades");
    auto* upgrades = shopObj->AddComponent<UpgradeShop>();
    upgrades->shopPanelParent = mainList;
    upgrades->secondaryShopPanelParent = secondaryList;
    return shop;
}

TicketShop* BuildTicketShopPanel(eng::GameObject* canvas) {
    return ShopRowBuilder::BuildTicketShopPanel(canvas);
}
