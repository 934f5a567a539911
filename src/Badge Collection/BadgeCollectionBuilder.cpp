/*
 * Builds the objects of the badge screen and hands them to the components that run it.
 * PopInPanel::Create supplies the shared frame, and BuildBadgeCollection adds the collection and
 * fills in its references. The info area is built at once, while BuildBadge is only passed on as
 * the template, which the collection calls for each achievement when it initialises.
 */
#include "Badge Collection/BadgeCollectionBuilder.h"

#include "Badge Collection/BadgeCollection.h"
#include "Badge Collection/BadgeInfoPanel.h"
#include "Badge Collection/BadgePanel.h"
#include "UI/HitArea.h"
#include "UI/LocalizedText.h"
#include "UI/PopInPanel.h"
#include "engine/core/GameObject.h"
#include "engine/render/Palette.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIFactory.h"

using eng::Palette;
using eng::UIFactory;

namespace {
// Over the table's HUD and its calls, under the skill tree (170) and the popups (200).
constexpr int CANVAS_ORDER = 150;
// Six badges a row in the grid; about 45 badges fill eight rows.
constexpr float BADGE_SIZE = 148;
// Leaves (148 - 122) / 2 = 13 units between the icon and the cell's edge on each side.
constexpr float ICON_SIZE = 122;

BadgePanel* BuildBadge(eng::GameObject* parent) {
    eng::RectTransform* root = UIFactory::CreateRect(parent, "Badge", {}, {BADGE_SIZE, BADGE_SIZE});
    eng::GameObject* go = root->gameObject();
    // At 156 units square, the outline stands out 4 units beyond the cell on each side and so
    // frames it.
    eng::Image* outline =
        UIFactory::CreateImage(go, "Outline", "Badge_Outline", {}, {BADGE_SIZE + 8, BADGE_SIZE + 8});
    // The pictures ignore the pointer, so they cannot take presses meant for the hit area that
    // covers the cell.
    outline->raycastTarget = false;
    eng::Image* icon = UIFactory::CreateImage(go, "Icon", "", {}, {ICON_SIZE, ICON_SIZE});
    icon->preserveAspect = true;
    icon->raycastTarget = false;
    // The centre lies 148 / 2 - 22 = 52 units from the cell's middle on both axes. With half the
    // dot's 44 added that makes 74, flush with the cell's edges, so a new dot size needs a new
    // offset.
    eng::Image* dot = UIFactory::CreateImage(go, "Notification", "NotificationDot",
                                             {BADGE_SIZE / 2 - 22, BADGE_SIZE / 2 - 22}, {44, 44});
    dot->preserveAspect = true;
    dot->raycastTarget = false;
    // The whole cell takes the press (the grid's gaps are a finger wide).
    eng::Button* button = HitArea::Create(go, {BADGE_SIZE, BADGE_SIZE});

    auto* badge = go->AddComponent<BadgePanel>();
    badge->icon = icon;
    badge->outline = outline;
    badge->button = button;
    badge->notificationIcon = dot;
    // A new badge shows neither outline nor dot until it is told to.
    outline->gameObject()->SetActive(false);
    dot->gameObject()->SetActive(false);
    return badge;
}

// Stacks the parts by centre and height: the icon covers 140 to 360, the title 65 to 135, the
// description -105 to 65, the reward -182 to -118 and the button -355 to -245. The description
// touches the title's lower edge, so making either taller means moving its neighbours.
BadgeInfoPanel* BuildInfo(eng::GameObject* area) {
    eng::Image* icon = UIFactory::CreateImage(area, "Icon", "", {0, 250}, {220, 220});
    icon->preserveAspect = true;
    icon->raycastTarget = false;
    eng::Label* title = LocalizedText::Create(area, "Title", 46, {0, 100}, {500, 70});
    title->bold = true;
    title->wrap = false;
    title->color = Palette::GOLD_LIGHT;
    eng::Label* description = LocalizedText::Create(area, "Description", 34, {0, -20}, {490, 170});
    description->wrap = true;
    eng::Label* reward = LocalizedText::Create(area, "Reward", 38, {0, -150}, {490, 64});
    reward->wrap = false;
    reward->bold = true;
    eng::Button* claim = UIFactory::CreateButton(area, "Claim Button", "", "Button_Gold", {0, -300}, {360, 110});
    LocalizedText::BindButton(claim, "badges_claim", 20, 44);
    // Shares its centre with the claim button. That works because UpdateInfo shows the button only
    // for an unclaimed badge and this label only for a claimed one.
    eng::Label* claimed = LocalizedText::Create(area, "Claimed", 40, {0, -300}, {490, 90});
    claimed->bold = true;
    claimed->color = Palette::GREEN;
    // Bound to a fixed key, like the claim button's text. Title, description and reward depend on
    // the selected badge, so BadgeInfoPanel writes those itself.
    LocalizedText::Bind(claimed, "badges_claimed");

    auto* info = area->AddComponent<BadgeInfoPanel>();
    info->titleLabel = title;
    info->icon = icon;
    info->descriptionLabel = description;
    info->rewardLabel = reward;
    info->claimedLabel = claimed;
    info->button = claim;
    // Both stay hidden until UpdateInfo knows the badge's state.
    claim->gameObject()->SetActive(false);
    claimed->gameObject()->SetActive(false);
    return info;
}
}  // namespace

BadgeCollection* BuildBadgeCollection() {
    // The last argument matches the size BuildBadge gives its root, so change both through
    // BADGE_SIZE.
    PopInPanel::Parts parts =
        PopInPanel::Create("Badge Collection", "badges_title", CANVAS_ORDER, {BADGE_SIZE, BADGE_SIZE});
    auto* collection = parts.root->AddComponent<BadgeCollection>();
    collection->popIn = parts.popIn;
    collection->badgePanelPrefab = BuildBadge;
    collection->badgePanelParent = parts.gridContent;
    collection->infoPanel = BuildInfo(parts.infoArea);
    collection->backButton = parts.backButton;
    return collection;
}
