/*
 * Builds the skill tree screen, the death vignette, the white screen and the two table buttons in
 * code, and links them to PrestigePanel and PrestigeManager. Build is the entry: it makes the
 * overlay canvases, calls BuildPanel for the tree, then creates the manager and hangs the buttons
 * on the HUD canvas. BuildPanel reads the node layout, builds the nodes in one pass and joins them
 * to their prerequisites in a second, then fills in the panel's references while the screen is
 * still switched off. The click handlers are attached later by PrestigePanel itself, so the
 * references must be in place before it initialises.
 */
#include "Prestige/PrestigePanelBuilder.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "Challenges/ChallengesBuilder.h"
#include "Challenges/ChallengesPanel.h"
#include "General/Helper.h"
#include "General/StaticData.h"
#include "Perks/PerkType.h"
#include "Prestige/PrestigeManager.h"
#include "Prestige/PrestigePanel.h"
#include "Prestige/PrestigeUpgradeInfoPanel.h"
#include "Prestige/PrestigeUpgradePanel.h"
#include "Prestige/SkillTreeLayout.h"
#include "Progression/ProgressionManager.h"
#include "Table Objects/The Machine/TarnwickButton.h"
#include "UI/ButtonProgressBar.h"
#include "UI/HitArea.h"
#include "UI/LocalizedText.h"
#include "UI/Pause Menu/PauseMenuBuilder.h"
#include "UI/Popup.h"
#include "UI/Ticket Shop/Scripts/LocalizedStringWithValue.h"
#include "UI/UITabButton.h"
#include "UI/UITabs.h"
#include "UI/Vignette.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "engine/platform/Platform.h"
#include "engine/render/Palette.h"
#include "engine/render/SpriteAssets.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIFactory.h"

using eng::Palette;
using eng::UIFactory;

namespace {

// Side of a node's square in canvas units; the outlines, icon, count label and press area below
// are all sized from it.
constexpr float NODE_SIZE = 86;
// The board and the info panel share the 1920-unit width. Around its centre at -290 the board runs
// from -940 to 360, and the info panel runs from 370 to 930, which leaves a gap of 10 between
// them. Widening one means moving or narrowing the other.
constexpr float BOARD_WIDTH = 1300;
constexpr float BOARD_HEIGHT = 820;
constexpr eng::Vec2 BOARD_CENTER{-290, -40};
constexpr float INFO_WIDTH = 560;
constexpr float INFO_HEIGHT = 560;
constexpr eng::Vec2 INFO_CENTER{650, 60};
constexpr float LINE_WIDTH = 6;

using NodeLayout = SkillTreeLayout::Node;

// Gives null when the button has no label, so callers test the result before writing to it.
eng::Label* ButtonLabel(eng::Button* button) {
    return button->gameObject()->GetComponentInChildren<eng::Label>(true);
}

// Uses one point as both anchor and pivot, so the offset is the distance between that point of the
// parent and the same point of the element. With {1, 1} and {-30, -20} the top right corner sits
// 30 left of and 20 below the parent's, whatever the element's size.
void Pin(eng::RectTransform* rt, eng::Vec2 anchor, eng::Vec2 offset) {
    rt->SetAnchors(anchor, anchor);
    rt->pivot = anchor;
    rt->anchoredPosition = offset;
}

// A folder set in the registry wins over the platform's own assets path.
std::string AssetsRoot() {
    StaticData* registry = StaticData::Current();
    if (registry && !registry->assetsFolder.empty()) return registry->assetsFolder;
    return eng::Platform::AssetsPath();
}

// Falls back to the grid when the file cannot be read or yields no nodes. Parse errors alone do
// not trigger it: they are logged, and the nodes that were read are still used.
std::vector<NodeLayout> ReadLayout() {
    const std::string path = PrestigePanelBuilder::LayoutPath();
    const std::optional<std::string> text = eng::Files::ReadText(path);
    if (!text) {
        eng::Log::Error("Skill tree: no layout at " + path + "; every perk is laid out in a grid");
        return SkillTreeLayout::Fallback().nodes;
    }
    std::vector<std::string> errors;
    SkillTreeLayout layout = SkillTreeLayout::Parse(*text, errors);
    for (const std::string& e : errors) eng::Log::Error("Skill tree: " + e);
    if (layout.nodes.empty()) {
        eng::Log::Error("Skill tree: the layout " + path + " has no nodes; every perk is laid out in a grid");
        return SkillTreeLayout::Fallback().nodes;
    }
    return layout.nodes;
}

// Draws a horizontal or vertical stretch as a stretched image without rotation; a slanted pair of
// points would come out as a filled box. The width is added to the length, so from (0, 0) to (100,
// 0) the image is 106 by 6 and sticks out 3 at both ends, which closes the corner where two
// stretches meet.
eng::Image* Line(eng::GameObject* parent, eng::Vec2 from, eng::Vec2 to) {
    const eng::Vec2 centre{(from.x + to.x) / 2, (from.y + to.y) / 2};
    const eng::Vec2 size{std::max(LINE_WIDTH, std::fabs(to.x - from.x) + LINE_WIDTH),
                         std::max(LINE_WIDTH, std::fabs(to.y - from.y) + LINE_WIDTH)};
    eng::Image* line = UIFactory::CreateImage(parent, "Branch", "", centre, size);
    line->color = {Palette::PAPER.r, Palette::PAPER.g, Palette::PAPER.b, 0.35f};
    line->raycastTarget = false;
    return line;
}

// Builds one node from back to front, since later children are drawn over earlier ones. The
// outline is 110 wide and the gold outline 96 behind a background of 86, so just their rims show,
// 12 and 5 units on each side. The perk's data is not known here; EnsureInitialised passes it to
// the node later.
PrestigeUpgradePanel* BuildNode(eng::GameObject* parent, const NodeLayout& layout) {
    // The display name doubles as the perk's id: EnsureInitialised looks the data up under the
    // same string.
    const std::string id = Helper::EnumToDisplayName(layout.perk);
    eng::RectTransform* root =
        UIFactory::CreateRect(parent, "Node " + id, layout.position, {NODE_SIZE, NODE_SIZE});
    eng::GameObject* go = root->gameObject();
    eng::Image* outline =
        UIFactory::CreateImage(go, "Outline", "SkillNode_Outline", {}, {NODE_SIZE + 24, NODE_SIZE + 24});
    // The pictures and the count ignore presses, which leaves the node's single press area below
    // to receive them.
    outline->raycastTarget = false;
    eng::Image* gold = UIFactory::CreateImage(go, "Gold Outline", "SkillNode_GoldOutline", {},
                                              {NODE_SIZE + 10, NODE_SIZE + 10});
    gold->raycastTarget = false;
    eng::Image* bg = UIFactory::CreateImage(go, "Background", "SkillNode", {}, {NODE_SIZE, NODE_SIZE});
    bg->raycastTarget = false;
    eng::Image* icon = UIFactory::CreateImage(go, "Icon", "", {0, 4}, {NODE_SIZE - 22, NODE_SIZE - 22});
    icon->preserveAspect = true;
    icon->raycastTarget = false;
    eng::Image* question = UIFactory::CreateImage(go, "Question Mark", "SkillNode_QuestionMark", {},
                                                  {NODE_SIZE - 30, NODE_SIZE - 30});
    question->preserveAspect = true;
    question->raycastTarget = false;
    eng::Image* lock = UIFactory::CreateImage(go, "Lock", "Lock", {}, {NODE_SIZE - 40, NODE_SIZE - 34});
    lock->preserveAspect = true;
    lock->raycastTarget = false;
    // Centred 39 below the node's middle, so the text straddles the bottom edge at 43 and covers
    // little of the icon.
    eng::Label* count =
        UIFactory::CreateLabel(go, "Count", "", 26, {0, -NODE_SIZE / 2 + 4}, {NODE_SIZE + 20, 34});
    count->bold = true;
    count->wrap = false;
    count->autoSize = true;
    count->minSize = 14;
    count->maxSize = 26;
    count->color = Palette::CREAM;
    count->raycastTarget = false;
    LocalizedText::Follow(count);
    // The whole square takes the press, with a tap's margin around it for fingers.
    eng::Button* button = HitArea::Create(go, {NODE_SIZE + 20, NODE_SIZE + 20});

    auto* node = go->AddComponent<PrestigeUpgradePanel>();
    node->perk = layout.perk;
    node->button = button;
    node->bg = bg;
    node->icon = icon;
    node->questionMarkIcon = question;
    node->lockImage = lock;
    node->goldOutline = gold;
    node->outline = outline;
    node->countLabel = count;
    // Passed on from the layout. PrestigePanel grants the node for free once that many Final
    // Chance deaths are reached; with 0 it never does.
    node->deathPrestigeNum = layout.deathPrestigeNum;
    node->bgDefaultColor = eng::Color::White();
    node->bgLockedColor = {0.42f, 0.4f, 0.38f, 1};
    // The overlays start switched off, so a node looks plain until its state is first worked out.
    outline->gameObject()->SetActive(false);
    gold->gameObject()->SetActive(false);
    lock->gameObject()->SetActive(false);
    question->gameObject()->SetActive(false);
    return node;
}

// Stacks the details of the selected node from top to bottom. Half the height is 280, so the icon
// is centred at 190, the title at 90, the description at -10, the effect at -105 and the buy
// button at -205. With their heights the description reaches from 60 to -80 and the effect from
// -80 to -130, so a taller row would run into its neighbour.
PrestigeUpgradeInfoPanel* BuildInfoPanel(eng::GameObject* parent) {
    eng::Image* frame =
        UIFactory::CreateImage(parent, "Info Panel", "PanelInset", INFO_CENTER, {INFO_WIDTH, INFO_HEIGHT});
    frame->color = {0.1f, 0.08f, 0.07f, 0.92f};
    eng::GameObject* go = frame->gameObject();
    eng::Image* icon = UIFactory::CreateImage(go, "Icon", "", {0, INFO_HEIGHT / 2 - 90}, {130, 130});
    icon->preserveAspect = true;
    icon->raycastTarget = false;
    eng::Label* title =
        UIFactory::CreateLabel(go, "Title", "", 44, {0, INFO_HEIGHT / 2 - 190}, {INFO_WIDTH - 40, 60});
    title->bold = true;
    title->wrap = false;
    // The title keeps to one line and shrinks from 44 down to 22 for long names.
    title->autoSize = true;
    title->minSize = 22;
    title->maxSize = 44;
    title->color = Palette::GOLD_LIGHT;
    title->raycastTarget = false;
    LocalizedText::Follow(title);
    eng::Label* description =
        UIFactory::CreateLabel(go, "Description", "", 32, {0, INFO_HEIGHT / 2 - 290}, {INFO_WIDTH - 50, 140});
    // The description may wrap, and it shrinks as well, because its box is a fixed 140 high.
    description->wrap = true;
    description->autoSize = true;
    description->minSize = 18;
    description->maxSize = 32;
    description->color = Palette::CREAM;
    description->raycastTarget = false;
    LocalizedText::Follow(description);
    eng::Label* effect =
        UIFactory::CreateLabel(go, "Effect", "", 32, {0, INFO_HEIGHT / 2 - 385}, {INFO_WIDTH - 50, 50});
    effect->bold = true;
    effect->wrap = false;
    effect->autoSize = true;
    effect->minSize = 18;
    effect->maxSize = 32;
    effect->color = Palette::GREEN;
    effect->raycastTarget = false;
    LocalizedText::Follow(effect);

    eng::Button* buy =
        UIFactory::CreateButton(go, "Buy Button", "", "Button_Green", {0, -INFO_HEIGHT / 2 + 75}, {320, 100});
    // The button's own label is switched off because the currency icon and price below take its
    // place.
    if (eng::Label* l = ButtonLabel(buy)) l->gameObject()->SetActive(false);
    // The icon and the number share one parent, so the info panel can treat the price as a single
    // group.
    eng::RectTransform* group = UIFactory::CreateRect(buy->gameObject(), "Price", {}, {300, 90});
    // Starts with the prestige currency; PrestigePanel swaps the sprite when a node priced in
    // tokens is selected.
    eng::Image* currency =
        UIFactory::CreateImage(group->gameObject(), "Currency Icon", "Currency_Prestige", {-70, 2}, {60, 60});
    currency->preserveAspect = true;
    currency->raycastTarget = false;
    eng::Label* price =
        UIFactory::CreateLabel(group->gameObject(), "Price Label", "", 46, {40, 0}, {180, 80});
    price->bold = true;
    price->wrap = false;
    price->autoSize = true;
    price->minSize = 20;
    price->maxSize = 46;
    price->alignment = eng::Label::Align::Left;
    price->raycastTarget = false;

    auto* info = go->AddComponent<PrestigeUpgradeInfoPanel>();
    info->titleLabel = title;
    info->descriptionLabel = description;
    info->effectIncreaseLabel = effect;
    info->priceGroup = group->gameObject();
    info->priceLabel = price;
    info->icon = icon;
    info->questionMarkSprite = eng::SpriteAssets::Find("UI", "SkillNode_QuestionMark");
    info->button = buy;
    info->currencyIcon = currency;
    return info;
}

}  // namespace

// ReadLayout takes its path from here, so the place of the layout file is decided once.
std::string PrestigePanelBuilder::LayoutPath() {
    return eng::Files::Join(eng::Files::Join(AssetsRoot(), "templates"), SkillTreeLayout::FILE_NAME);
}

PrestigePanel* PrestigePanelBuilder::BuildPanel() {
    eng::Canvas* canvas = UIFactory::CreateCanvas("Skill Tree", {1920, 1080}, 0.5f, PANEL_CANVAS_ORDER);
    eng::GameObject* root = canvas->gameObject();
    // Built switched off so the screen wakes with every reference in place.
    root->SetActive(false);

    // Starts fully clear and ignores presses, because this canvas stays switched on while the
    // skill tree is closed and would otherwise cover the table. Being created first, it lies
    // behind the panel.
    eng::Image* black = UIFactory::CreateBackdrop(root, "Blackscreen", 0);
    black->raycastTarget = false;

    // An empty marker whose position is where the panel rests when closed. On a canvas 1080 high,
    // a panel centred at -1400 has its top at -860, well below the screen's bottom edge at -540.
    eng::RectTransform* outside = UIFactory::CreateRect(root, "Outside Screen Pos", {0, -1400}, {1920, 1080});
    eng::RectTransform* panel = UIFactory::CreateStretched(root, "Skill Tree Panel");
    eng::GameObject* panelObj = panel->gameObject();

    // Header: title, currency, tabs, settings and back.
    eng::Label* title = UIFactory::CreateLabel(panelObj, "Title", "", 56, {}, {INFO_WIDTH, 80});
    // Sits over the info column, not over the middle of the screen. With a height of 1080 its box
    // runs from 422 down to 342, just above the info panel's top at 340.
    Pin(title->rectTransform(), {0.5f, 1}, {INFO_CENTER.x, -118});
    title->bold = true;
    title->wrap = false;
    title->color = Palette::CREAM;
    title->raycastTarget = false;
    LocalizedText::Bind(title, "skilltree_title");

    eng::RectTransform* currencyGroup = UIFactory::CreateRect(panelObj, "Prestige Currency", {}, {360, 90});
    Pin(currencyGroup, {0, 1}, {40, -20});
    eng::Image* currencyIcon = UIFactory::CreateImage(currencyGroup->gameObject(), "Currency Icon",
                                                      "Currency_Prestige", {-130, 0}, {76, 76});
    currencyIcon->preserveAspect = true;
    currencyIcon->raycastTarget = false;
    eng::Label* currency =
        UIFactory::CreateLabel(currencyGroup->gameObject(), "Currency Label", "0", 64, {40, 0}, {260, 90});
    currency->bold = true;
    currency->wrap = false;
    currency->autoSize = true;
    currency->minSize = 24;
    currency->maxSize = 64;
    currency->alignment = eng::Label::Align::Left;
    currency->color = Palette::CREAM;
    currency->raycastTarget = false;

    TarnwickButton* settings =
        TarnwickButton::Create(panelObj, "Settings Button", "II", "ButtonRound", {}, {110, 110});
    Pin(settings->GetComponent<eng::RectTransform>(), {1, 1}, {-30, -20});
    TarnwickButton* back = TarnwickButton::Create(panelObj, "Back Button", "", "Button_Blue", {}, {260, 100});
    // The settings button takes the space from 30 to 140 units off the right edge, so starting at
    // 160 leaves a gap of 20 between the two.
    Pin(back->GetComponent<eng::RectTransform>(), {1, 1}, {-160, -25});
    LocalizedText::BindButton(back, "back", 18, 40);

    // Two pages: the tree, and the challenges' place.
    eng::RectTransform* treePage = UIFactory::CreateStretched(panelObj, "Tree Page");
    eng::RectTransform* challengesPage = UIFactory::CreateStretched(panelObj, "Challenges Page");
    ChallengesPanel* challenges = ChallengesBuilder::BuildTab(challengesPage->gameObject());
    auto* tabs = panelObj->AddComponent<UITabs>();
    // Makes a tab button and registers it with the page it opens. The buttons are 250 wide and
    // centred at -440 and -180, so they reach to -315 and start again at -305. The lambda captures
    // locals by reference and must not outlive this function.
    auto makeTab = [&](const char* name, const char* key, float x, eng::GameObject* page) {
        eng::Button* b = UIFactory::CreateButton(panelObj, name, "", "Tab", {}, {250, 76});
        Pin(b->rectTransform(), {0.5f, 1}, {x, -40});
        if (eng::Label* l = ButtonLabel(b)) {
            l->color = Palette::OUTLINE;
            LocalizedText::Bind(l, key);
        }
        auto* tab = b->gameObject()->AddComponent<UITabButton>();
        tab->panel = page;
        tab->button = b;
        tab->image = b->GetComponent<eng::Image>();
        tab->label = ButtonLabel(b);
        tab->selectedColor = Palette::GOLD_LIGHT;
        tabs->tabButtons.emplace_back(tab);
        return b;
    };
    makeTab("Tree Tab", "skilltree_tab_tree", -440, treePage->gameObject());
    eng::Button* challengesTab =
        makeTab("Challenges Tab", "skilltree_tab_challenges", -180, challengesPage->gameObject());
    // The page that UITabs falls back to, which makes the tree the first thing seen when the
    // screen opens.
    tabs->defaultPanel = treePage->gameObject();

    // The board with its branches under the nodes.
    eng::Image* board = UIFactory::CreateImage(treePage->gameObject(), "Board", "PanelInset", BOARD_CENTER,
                                               {BOARD_WIDTH, BOARD_HEIGHT});
    board->color = {0.08f, 0.07f, 0.06f, 0.85f};
    // Same size and centre as the board, so the layout's positions count from the middle of the
    // board for nodes and lines alike.
    eng::GameObject* branches =
        UIFactory::CreateRect(board->gameObject(), "Branches", {}, {BOARD_WIDTH, BOARD_HEIGHT})->gameObject();
    // Created ahead of the nodes, so the lines are drawn underneath them.
    eng::GameObject* lines =
        UIFactory::CreateRect(branches, "Lines", {}, {BOARD_WIDTH, BOARD_HEIGHT})->gameObject();
    const std::vector<NodeLayout> layout = ReadLayout();
    // The nodes are first built and noted by perk, and linked afterwards. A node can therefore
    // wait for one that comes later in the layout.
    std::map<PerkType, PrestigeUpgradePanel*> byPerk;
    std::map<PerkType, eng::Vec2> where;
    for (const NodeLayout& n : layout) {
        byPerk[n.perk] = BuildNode(branches, n);
        where[n.perk] = n.position;
    }
    for (const NodeLayout& n : layout) {
        PrestigeUpgradePanel* node = byPerk[n.perk];
        for (PerkType before : n.unlockedAfter) {
            auto found = byPerk.find(before);
            // A prerequisite without a node is logged and left out, so the node waits only for
            // those that were found.
            if (found == byPerk.end()) {
                eng::Log::Error("Skill tree: " + Helper::EnumToDisplayName(n.perk) + " waits for " +
                                Helper::EnumToDisplayName(before) + ", which has no node");
                continue;
            }
            node->unlockedAfter.emplace_back(found->second);
            // An elbow from the prerequisite to the node.
            const eng::Vec2 a = where[before], b = n.position;
            // From (0, 0) to (200, 100) the bend is at x 100: across to (100, 0), up to (100,
            // 100), across to (200, 100). For two nodes at the same height the middle piece
            // shrinks to a 6 by 6 square hidden in the straight line; for two nodes in one column
            // the outer pieces do.
            const float midX = (a.x + b.x) / 2;
            Line(lines, a, {midX, a.y});
            Line(lines, {midX, a.y}, {midX, b.y});
            Line(lines, {midX, b.y}, b);
        }
    }

    // Placed on the tree page, so it disappears with the tree when the challenges tab is open.
    PrestigeUpgradeInfoPanel* info = BuildInfoPanel(treePage->gameObject());

    ButtonProgressBar* reset = PauseMenuBuilder::CreateHoldButton(treePage->gameObject(), "Respec Button",
                                                                  "skilltree_respec", "Button_Red", 2.0f, 0);
    // The column under the info panel, which ends at -220: this button fills -235 to -335, and the
    // next-run button below it -360 to -470.
    reset->GetComponent<eng::RectTransform>()->anchoredPosition = {INFO_CENTER.x, -285};
    reset->GetComponent<eng::RectTransform>()->sizeDelta = {INFO_WIDTH - 40, 100};
    TarnwickButton* next =
        TarnwickButton::Create(treePage->gameObject(), "Next Run Button", "", "Button_Gold",
                               {INFO_CENTER.x, -415}, {INFO_WIDTH - 40, 110});
    LocalizedText::BindButton(next, "skilltree_next_run", 18, 40);

    // The next run asks once more.
    Popup* confirm = Popup::Create(root, "Next Run Popup");
    if (eng::Label* t = confirm->titleLabel.Get()) LocalizedText::Bind(t, "skilltree_confirm_title");
    if (eng::Label* d = confirm->descriptionLabel.Get()) LocalizedText::Bind(d, "skilltree_confirm_description");
    if (eng::Label* l = confirm->buttonLabel.Get()) LocalizedText::Bind(l, "skilltree_confirm_yes");
    // Stays null when the popup has no button of its own; PrestigePanel then attaches no handler
    // for it.
    eng::Button* popupBack = nullptr;
    if (eng::Button* yes = confirm->button.Get()) {
        // Moves the confirm button to the right to make room for Back at the mirrored place. Back
        // gets the same parent, so both positions are measured from the same point.
        yes->rectTransform()->anchoredPosition = {190, -220};
        popupBack =
            UIFactory::CreateButton(yes->gameObject()->parent(), "Back", "", "Button_Blue", {-190, -220});
        if (eng::Label* l = ButtonLabel(popupBack)) LocalizedText::Bind(l, "back");
    }

    auto* prestige = root->AddComponent<PrestigePanel>();
    prestige->canvasScaler = root->GetComponent<eng::CanvasScaler>();
    prestige->outsideScreenPos = outside;
    prestige->panel = panel;
    prestige->prestigeButton = next->button;
    prestige->resetButton = reset;
    prestige->branchesParent = branches;
    prestige->backButton = back->button;
    prestige->blackscreen = black;
    prestige->infoPanel = info;
    prestige->prestigeCurrencyLabel = currency;
    prestige->prestigeCurrencyGroup = currencyGroup->gameObject();
    prestige->prestigeCurrencyIcon = currencyIcon;
    prestige->prestigeCurrencySprite = eng::SpriteAssets::Find("UI", "Currency_Prestige");
    prestige->tokenSprite = eng::SpriteAssets::Find("UI", "Currency_Token");
    prestige->tabs = tabs;
    prestige->challengesTabButton = challengesTab;
    // The challenges panel was built before its tab existed, so it receives the button here.
    challenges->tabButton = challengesTab;
    prestige->lockSprite = eng::SpriteAssets::Find("UI", "Lock");
    prestige->settingsButton = settings->button;
    prestige->prestigeConfirmPopup = confirm;
    prestige->prestigeConfirmPopupBackButton = popupBack;
    // Has to stay after the assignments above, since switching the root on is what wakes the
    // panel.
    root->SetActive(true);
    return prestige;
}

// Creates the manager whether or not the HUD is there. Without a HUD canvas it returns early:
// deaths still have their vignette, white screen and skill tree, but the two table buttons are not
// made.
PrestigeManager* PrestigePanelBuilder::Build(eng::GameObject* hudCanvas, ProgressionManager* progression) {
    // The vignette and the white screen have canvases of their own, so their order constants can
    // place them in front of or behind the skill tree independently.
    eng::Canvas* vignetteCanvas =
        UIFactory::CreateCanvas("Death Vignette", {1920, 1080}, 0.5f, VIGNETTE_CANVAS_ORDER);
    Vignette* vignette = Vignette::Create(vignetteCanvas->gameObject());

    eng::Canvas* whiteCanvas =
        UIFactory::CreateCanvas("White Screen", {1920, 1080}, 0.5f, WHITE_CANVAS_ORDER);
    eng::Image* white = UIFactory::CreateImage(whiteCanvas->gameObject(), "White Screen", "");
    white->rectTransform()->Stretch();
    // Clear, switched off and deaf to presses until the manager flashes it, so it cannot block the
    // table during a run.
    white->color = {1, 1, 1, 0};
    white->raycastTarget = false;
    white->gameObject()->SetActive(false);

    PrestigePanel* panel = BuildPanel();

    auto* manager = eng::GameObject::Create("PrestigeManager")->AddComponent<PrestigeManager>();
    manager->vignette = vignette;
    manager->whiteScreen = white;
    if (!hudCanvas) {
        eng::Log::Error("Prestige: no HUD canvas for the table's buttons");
        return manager;
    }
    // The skill tree to look at, under the loans button on the right.
    eng::Button* view =
        UIFactory::CreateButton(hudCanvas, "Skill Tree Button", "", "Button_Blue", {}, {280, 100});
    Pin(view->rectTransform(), {1, 1}, {-30, -270});
    if (eng::Label* l = ButtonLabel(view)) {
        l->autoSize = true;
        l->minSize = 18;
        l->maxSize = 38;
        LocalizedText::Bind(l, "skilltree_button");
    }
    view->gameObject()->SetActive(false);
    // Must be set before the panel initialises, because the handler that opens the tree is
    // attached then and not again later.
    panel->prestigePanelButton = view;
    // The manager gets the object to show or hide, while the panel above gets the button to listen
    // to.
    manager->prestigePanelButton = view->gameObject();

    // The voluntary end of the run, bottom right, shown by its money goal.
    ButtonProgressBar* hold = PauseMenuBuilder::CreateHoldButton(hudCanvas, "Prestige Button",
                                                                 "prestige_button", "Button_Gold", 2.0f, 0);
    eng::RectTransform* holdRect = hold->GetComponent<eng::RectTransform>();
    holdRect->sizeDelta = {380, 100};
    // Pinned by its bottom right corner, 30 units in from both edges.
    Pin(holdRect, {1, 0}, {-30, 30});
    // The label shows the currency it would pay: written by the manager, not by the locale text.
    if (auto* face = hold->GetComponent<TarnwickButton>()) {
        // Both the face and its shadow copy lose the component that writes the localized text. If
        // either kept it, the text would compete with the amount the manager writes, and the two
        // labels could differ.
        for (eng::Label* l : {face->label.Get(), face->labelUnderlay.Get()})
            if (l)
                if (auto* fixed = l->GetComponent<LocalizedStringWithValue>())
                    eng::GameObject::Destroy(fixed);
        manager->prestigeButtonLabel = face->label;
        manager->prestigeButtonUnderlay = face->labelUnderlay;
    }
    // Hidden until the goal reward shows it. The progression manager gets the object for that
    // below; without one the button is built but stays hidden, and the log says so.
    hold->gameObject()->SetActive(false);
    manager->prestigeButton = hold;
    if (progression)
        progression->prestigeButton = hold->gameObject();
    else
        eng::Log::Error("Prestige: no progression manager to show the prestige button");
    return manager;
}
