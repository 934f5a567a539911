/*
 * Assembles the challenge interface in code: the manager with its in-run panel on the HUD canvas,
 * and the skill tree's tab with its list and info box. Local helpers create labels, icons and hold
 * buttons with shared settings; the two public functions place them and store them in the
 * components' fields. BuildTab creates no entries itself but gives ChallengesPanel a template
 * function that calls BuildEntry. Labels are either bound to a localization key here or left empty
 * for the components to fill.
 */
#include "Challenges/ChallengesBuilder.h"
#include "UI/Ticket Shop/Scripts/ShopRowBuilder.h"

#include <algorithm>

#include "Challenges/ChallengeInfoPanel.h"
#include "Challenges/ChallengeManager.h"
#include "Challenges/ChallengePanel.h"
#include "Challenges/ChallengesPanel.h"
#include "Table Objects/The Machine/TarnwickButton.h"
#include "UI/ButtonProgressBar.h"
#include "UI/HitArea.h"
#include "UI/LocalizedText.h"
#include "UI/Pause Menu/PauseMenuBuilder.h"
#include "UI/ProgressBar.h"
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

constexpr float ENTRY_SIZE = 200;
constexpr float ENTRY_GAP = 60;
// Four entries and three gaps take 4 * 200 + 3 * 60 = 980 of the list's width of 1300, so a fifth
// column of 260 more would still fit, but a sixth would not.
constexpr int ENTRY_COLUMNS = 4;
// The same places as the tree's board and info box, so the tabs feel like one screen.
constexpr eng::Vec2 LIST_CENTER{-290, -40};
constexpr eng::Vec2 LIST_SIZE{1300, 820};
constexpr eng::Vec2 INFO_CENTER{650, -70};
constexpr eng::Vec2 INFO_SIZE{560, 700};
constexpr float HOLD_SECONDS = 2.0f;

eng::Label* TextLabel(eng::GameObject* parent, const char* name, float size, eng::Vec2 at, eng::Vec2 box,
                      eng::Color color, bool bold) {
    // The given size is the upper limit: automatic sizing works between 18 and that value. The
    // bold flag also decides the layout, since bold labels stay on one line and the others wrap.
    eng::Label* l = UIFactory::CreateLabel(parent, name, "", size, at, box);
    l->bold = bold;
    l->wrap = !bold;
    l->autoSize = true;
    l->minSize = 18;
    l->maxSize = size;
    l->color = color;
    l->raycastTarget = false;
    LocalizedText::Follow(l);
    return l;
}

// A hold button of the kit, resized with its bar.
ButtonProgressBar* HoldButton(eng::GameObject* parent, const char* name, const char* key, const char* style,
                              eng::Vec2 size) {
    // The kit's button gets its new size here, and the parts that depend on it must follow. The
    // bar is 40 narrower than the button, so 350 gives 310. The label's largest size is capped at
    // 0.42 of the height, about 31 for a button 74 high; a smaller limit already set stays.
    ButtonProgressBar* hold = PauseMenuBuilder::CreateHoldButton(parent, name, key, style, HOLD_SECONDS, 0);
    hold->GetComponent<eng::RectTransform>()->sizeDelta = size;
    if (ProgressBar* bar = hold->progressBar.Get())
        bar->GetComponent<eng::RectTransform>()->sizeDelta = {size.x - 40, 12};
    // The text stays clear of the bar along the bottom on a low button.
    if (auto* face = hold->GetComponent<TarnwickButton>())
        for (eng::Label* l : {face->label.Get(), face->labelUnderlay.Get()})
            if (l) l->maxSize = std::min(l->maxSize, size.y * 0.42f);
    return hold;
}

// The sprite may be null, as for the entry and info icons, whose pictures are set later by their
// panels. Raycasts are off so that the picture does not take presses meant for the hit area.
eng::Image* Icon(eng::GameObject* parent, const char* name, const std::shared_ptr<eng::Sprite>& sprite,
                 eng::Vec2 at, eng::Vec2 size) {
    eng::Image* i = UIFactory::CreateImage(parent, name, "", at, size);
    i->sprite = sprite;
    i->preserveAspect = true;
    i->raycastTarget = false;
    return i;
}

ChallengePanel* BuildEntry(eng::GameObject* parent, int index) {
    // Fills row by row from the left: index 5 is column 1 of row 1.
    const int column = index % ENTRY_COLUMNS, row = index / ENTRY_COLUMNS;
    const float step = ENTRY_SIZE + ENTRY_GAP;
    // Columns are centred around 0 with a step of 260, giving x = -390, -130, 130 and 390. Rows
    // start at 410 - 200 = 210 and go down by 310, so index 5 lands at (-130, -100). A third row
    // would be centred at -410, on the lower edge of the list, so the space holds two rows.
    const eng::Vec2 at{(column - (ENTRY_COLUMNS - 1) / 2.0f) * step, LIST_SIZE.y / 2 - 200 - row * (step + 50)};
    eng::RectTransform* root = UIFactory::CreateRect(parent, "Challenge " + std::to_string(index), at,
                                                     {ENTRY_SIZE, ENTRY_SIZE});
    eng::GameObject* go = root->gameObject();
    eng::Image* outline = UIFactory::CreateImage(go, "Outline", "SkillNode_Outline", {},
                                                 {ENTRY_SIZE + 36, ENTRY_SIZE + 36});
    outline->raycastTarget = false;
    eng::Image* bg = UIFactory::CreateImage(go, "Background", "SkillNode", {}, {ENTRY_SIZE, ENTRY_SIZE});
    bg->raycastTarget = false;
    eng::Image* icon = Icon(go, "Icon", nullptr, {0, 6}, {ENTRY_SIZE - 50, ENTRY_SIZE - 50});
    eng::Image* question = Icon(go, "Question Mark", eng::SpriteAssets::Get("Challenges", "QuestionMark"), {},
                                {ENTRY_SIZE - 70, ENTRY_SIZE - 70});
    eng::Image* check = Icon(go, "Check Mark", eng::SpriteAssets::Get("Challenges", "Challenge_Check"),
                             {ENTRY_SIZE / 2 - 22, -ENTRY_SIZE / 2 + 22}, {76, 76});
    // The whole square takes the press, with a finger's margin.
    eng::Button* button = HitArea::Create(go, {ENTRY_SIZE + 20, ENTRY_SIZE + 20});

    auto* panel = go->AddComponent<ChallengePanel>();
    panel->button = button;
    panel->icon = icon;
    panel->outline = outline;
    panel->questionMarkIcon = question;
    panel->checkmarkIcon = check;
    panel->bg = bg;
    panel->lockedColor = {0.42f, 0.4f, 0.38f, 1};
    // This replaces the component's own default of 0.72, 0.70, 0.66, so changing that default
    // alone does not alter the entries built here.
    panel->notCompletedIconTint = {0.78f, 0.76f, 0.72f, 1};
    // These three start switched off; the UpdateData call that follows in ChallengesPanel turns on
    // the ones the row and the save call for.
    outline->gameObject()->SetActive(false);
    check->gameObject()->SetActive(false);
    question->gameObject()->SetActive(false);
    return panel;
}

}  // namespace

ChallengeManager* ChallengesBuilder::BuildManager(eng::GameObject* hudCanvas) {
    auto* manager = eng::GameObject::Create("ChallengeManager")->AddComponent<ChallengeManager>();
    // Without a canvas the manager is still usable: its three interface fields stay empty, and its
    // methods check each before use.
    if (!hudCanvas) return manager;
    eng::Image* frame = UIFactory::CreateImage(hudCanvas, "Active Challenge", "PanelInset", {}, {380, 150});
    frame->color = {0.1f, 0.08f, 0.07f, 0.9f};
    eng::RectTransform* rt = frame->rectTransform();
    // On the table's lower left corner, beside the shop (which takes the left fifth at every width):
    // the gadgets fill the right-hand side.
    rt->SetAnchors({ShopRowBuilder::SIDE_SHARE, 0}, {ShopRowBuilder::SIDE_SHARE, 0});
    // Both anchors share one point and the pivot is the panel's lower left corner, so the offset
    // below places that corner 4 to the right of the anchor and 6 above it.
    rt->pivot = {0, 0};
    rt->anchoredPosition = {4, 6};
    eng::GameObject* go = frame->gameObject();
    eng::Label* caption = TextLabel(go, "Caption", 22, {0, 54}, {350, 30}, Palette::GOLD_LIGHT, true);
    LocalizedText::Bind(caption, "challenge_active");
    eng::Label* name = TextLabel(go, "Active Challenge Name", 32, {0, 22}, {350, 40}, Palette::CREAM, true);
    ButtonProgressBar* abandon = HoldButton(go, "Abandon Challenge", "challenge_abandon", "Button_Red", {350, 74});
    abandon->GetComponent<eng::RectTransform>()->anchoredPosition = {0, -34};
    manager->activeChallengePanel = go;
    manager->activeChallengePanelChallengeLabel = name;
    manager->abandonChallengeButton = abandon;
    // Hidden until ChallengeManager::Start finds an active challenge.
    go->SetActive(false);
    return manager;
}

ChallengesPanel* ChallengesBuilder::BuildTab(eng::GameObject* page) {
    eng::Image* board = UIFactory::CreateImage(page, "Challenge Board", "PanelInset", LIST_CENTER, LIST_SIZE);
    board->color = {0.08f, 0.07f, 0.06f, 0.85f};
    eng::Label* heading = TextLabel(board->gameObject(), "Challenges Heading", 40,
                                    {0, LIST_SIZE.y / 2 - 60}, {LIST_SIZE.x - 80, 60}, Palette::CREAM, true);
    LocalizedText::Bind(heading, "challenge_heading");
    // Same size and centre as the board, because BuildEntry computes its positions from LIST_SIZE
    // around the parent's centre.
    eng::GameObject* list =
        UIFactory::CreateRect(board->gameObject(), "Challenge List", {}, LIST_SIZE)->gameObject();

    eng::Image* frame = UIFactory::CreateImage(page, "Challenge Info", "PanelInset", INFO_CENTER, INFO_SIZE);
    frame->color = {0.1f, 0.08f, 0.07f, 0.92f};
    eng::GameObject* go = frame->gameObject();
    eng::Image* icon = Icon(go, "Icon", nullptr, {0, INFO_SIZE.y / 2 - 100}, {150, 150});
    eng::Label* title =
        TextLabel(go, "Title", 44, {0, INFO_SIZE.y / 2 - 215}, {INFO_SIZE.x - 40, 60}, Palette::GOLD_LIGHT, true);
    eng::Label* description =
        TextLabel(go, "Description", 30, {0, -10}, {INFO_SIZE.x - 50, 190}, Palette::CREAM, false);
    eng::Label* reward = TextLabel(go, "Reward", 30, {0, -160}, {INFO_SIZE.x - 50, 100}, Palette::GREEN, false);
    ButtonProgressBar* start = HoldButton(go, "Start Challenge", "challenge_start", "Button_Gold",
                                          {INFO_SIZE.x - 80, 110});
    // The centre is at -350 + 85 = -265. With a height of 110 the button spans -210 to -320: its
    // top meets the lower edge of the reward box, and 30 remain below it. Moving or enlarging
    // either one makes them overlap.
    start->GetComponent<eng::RectTransform>()->anchoredPosition = {0, -INFO_SIZE.y / 2 + 85};

    auto* info = go->AddComponent<ChallengeInfoPanel>();
    info->titleLabel = title;
    info->icon = icon;
    info->descriptionLabel = description;
    info->rewardLabel = reward;
    info->button = start;
    info->lockSprite = eng::SpriteAssets::Get("Challenges", "Challenge_Lock");

    auto* panel = page->AddComponent<ChallengesPanel>();
    panel->challengePanelParent = list;
    panel->infoPanel = info;
    // Both components share this button: ChallengeInfoPanel shows or hides it, and ChallengesPanel
    // subscribes to its action.
    panel->startChallengeButton = start;
    eng::Weak<ChallengesPanel> weak(panel);
    // The number of entries already in the list is the index of the new one, so the first gets 0
    // and the next 1. The reference is weak because the function is stored in the very panel it
    // refers to.
    panel->challengePanelPrefab = [weak](eng::GameObject* parent) {
        ChallengesPanel* me = weak.Get();
        return BuildEntry(parent, me ? static_cast<int>(me->panels.size()) : 0);
    };
    return panel;
}
