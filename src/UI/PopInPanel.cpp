/*
 * Builds the shared frame of a collection screen and moves it in and out. Create lays out the
 * canvas and returns the parts a screen fills in; Initialise then records the resting and
 * off-screen spots, which Show and Hide fly between. The static moves hold no state of their own:
 * each stops the running tween on its target before starting the next, so opening and closing can
 * interrupt each other. For double presses the screen asks IsDoublePress first and calls
 * NoteSinglePress when the press was a single one.
 */
#include "UI/PopInPanel.h"

#include "General/BigNumFormatter.h"
#include "UI/CanvasFit.h"
#include "UI/LocalizedText.h"
#include "engine/render/Palette.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/UIFactory.h"
#include "Player/Player.h"
#include "Save System/SaveData.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UITweens.h"

namespace {
// The player's default, for a screen shown without a table (tests of the panel alone).
constexpr float DEFAULT_DOUBLE_PRESS = 0.2f;

// Unscaled time keeps the double-press window the same length when game time is slowed or stopped.
float Now() {
    return static_cast<float>(eng::Time::unscaledTime());
}

// The frame of the screen on a 1920 x 1080 canvas: the grid on the left, the info panel right.
constexpr eng::Vec2 FRAME_SIZE{1780, 1000};
// Relative to the centre, the grid covers x from -840 to 240 and the info panel from 300 to 840,
// which leaves a gap of 60 and stays inside the frame's edges at -890 and 890. Both reach up to y
// 360, below the header row.
constexpr eng::Vec2 GRID_CENTER{-300, -50};
constexpr eng::Vec2 GRID_SIZE{1080, 820};
constexpr eng::Vec2 INFO_CENTER{570, -50};
constexpr eng::Vec2 INFO_SIZE{540, 820};
constexpr float HEADER_Y = 438;
constexpr float GRID_SPACING = 22;
}  // namespace

PopInPanel::Parts PopInPanel::Create(const std::string& name, const char* titleKey, int canvasOrder,
                                     eng::Vec2 cellSize) {
    using eng::Palette;
    using eng::UIFactory;
    Parts parts;
    eng::Canvas* canvas = UIFactory::CreateCanvas(name, {1920, 1080}, 0.5f, canvasOrder);
    eng::GameObject* root = canvas->gameObject();
    parts.root = root;
    // Starts fully transparent and out of hit testing; Darken turns both around when the screen
    // opens.
    eng::Image* black = UIFactory::CreateBackdrop(root, "Blackscreen", 0);
    black->raycastTarget = false;
    // Far enough down to hide the whole frame: moved by -1400, its top edge sits at -900, while
    // the canvas ends at -540.
    eng::RectTransform* outside = UIFactory::CreateRect(root, "Outside Screen Pos", {0, -1400}, {1920, 1080});
    eng::RectTransform* panel = UIFactory::CreateStretched(root, name + " Panel");
    parts.panel = panel->gameObject();
    eng::Image* frame = UIFactory::CreateImage(parts.panel, "Frame", "PanelWood", {}, FRAME_SIZE);
    frame->raycastTarget = true;  // presses between the entries stay on the screen

    eng::Label* title = UIFactory::CreateLabel(parts.panel, "Title", "", 60, {0, HEADER_Y}, {900, 90});
    title->bold = true;
    title->wrap = false;
    title->autoSize = true;
    title->minSize = 28;
    title->maxSize = 60;
    title->color = Palette::CREAM;
    title->raycastTarget = false;
    LocalizedText::Bind(title, titleKey);

    eng::RectTransform* tokens = UIFactory::CreateRect(parts.panel, "Tokens", {-660, HEADER_Y}, {360, 90});
    eng::Image* tokenIcon =
        UIFactory::CreateImage(tokens->gameObject(), "Token Icon", "Currency_Token", {-130, 0}, {76, 76});
    tokenIcon->preserveAspect = true;
    tokenIcon->raycastTarget = false;
    eng::Label* tokenLabel =
        UIFactory::CreateLabel(tokens->gameObject(), "Tokens Label", "0", 60, {40, 0}, {260, 86});
    tokenLabel->bold = true;
    tokenLabel->wrap = false;
    tokenLabel->autoSize = true;
    tokenLabel->minSize = 24;
    tokenLabel->maxSize = 60;
    tokenLabel->alignment = eng::Label::Align::Left;
    tokenLabel->color = eng::Color::FromRGBA8(0xBE, 0x9C, 0x7E);
    tokenLabel->raycastTarget = false;
    LocalizedText::Follow(tokenLabel);

    // The centre comes out at 890 - 170 = 720, so the 260-wide button ends at 850, 40 units inside
    // the frame.
    eng::Button* back = UIFactory::CreateButton(parts.panel, "Back Button", "", "Button_Blue",
                                                {FRAME_SIZE.x / 2 - 170, HEADER_Y}, {260, 96});
    LocalizedText::BindButton(back, "back", 18, 40);
    parts.backButton = back;

    // The entries: a masked view that scrolls by drag and wheel, cells row by row.
    eng::Image* inset = UIFactory::CreateImage(parts.panel, "Grid Frame", "PanelInset", GRID_CENTER,
                                               {GRID_SIZE.x + 24, GRID_SIZE.y + 24});
    inset->color = {0.08f, 0.07f, 0.06f, 0.85f};
    inset->raycastTarget = false;
    // Drawn clear so that the inset behind it shows through; this object carries the mask and the
    // scrolling.
    eng::Image* view = UIFactory::CreateImage(parts.panel, "Grid", "", GRID_CENTER, GRID_SIZE);
    view->color = eng::Color::Clear();
    view->gameObject()->AddComponent<eng::RectMask>();
    auto* scroll = view->gameObject()->AddComponent<eng::ScrollRect>();
    eng::RectTransform* content = UIFactory::CreateRect(view->gameObject(), "Content", {}, {0, 0});
    // Anchored along the view's top edge with the pivot at its own top, the content takes the
    // view's width and grows downward as rows are added, so the first row stays at the top.
    content->anchorMin = {0, 1};
    content->anchorMax = {1, 1};
    content->pivot = {0.5f, 1};
    auto* grid = content->gameObject()->AddComponent<eng::GridLayoutGroup>();
    grid->cellSize = cellSize;
    grid->spacing = {GRID_SPACING, GRID_SPACING};
    // Padding equals spacing, so the outer margin matches the gap between cells. It leaves 1080 -
    // 44 = 1036 units for a row: four cells of 240 with three gaps take 1026.
    grid->padding = {GRID_SPACING, GRID_SPACING, GRID_SPACING, GRID_SPACING};
    grid->childAlignment = eng::TextAnchor::UpperCenter;
    content->gameObject()->AddComponent<eng::ContentSizeFitter>();
    scroll->content = content;
    scroll->viewport = view->rectTransform();
    scroll->movementType = eng::ScrollRect::MovementType::Elastic;
    parts.scroll = scroll;
    parts.gridContent = content->gameObject();

    eng::Image* info = UIFactory::CreateImage(parts.panel, "Info Panel", "PanelInset", INFO_CENTER, INFO_SIZE);
    info->color = {0.1f, 0.08f, 0.07f, 0.92f};
    parts.infoArea = info->gameObject();

    auto* popIn = root->AddComponent<PopInPanel>();
    popIn->panel = panel;
    popIn->blackscreen = black;
    popIn->outsideScreenPos = outside;
    popIn->tokensLabel = tokenLabel;
    popIn->tokensGroup = tokens->gameObject();
    popIn->canvasScaler = root->GetComponent<eng::CanvasScaler>();
    parts.popIn = popIn;
    return parts;
}

// Repeated each frame, so a change of the window's shape is picked up while the screen is in use.
void PopInPanel::Update() {
    CanvasFit::FitWholeLayout(canvasScaler.Get());
}

// The designed position must be read before the panel is parked. A second run would take the
// off-screen spot for the resting one, which is why the flag guards it. Show calls this too, in
// case it comes before Start.
void PopInPanel::Initialise() {
    if (initialised_) return;
    initialised_ = true;
    eng::RectTransform* p = panel.Get();
    if (!p) return;
    startPos = p->anchoredPosition;
    if (eng::RectTransform* outside = outsideScreenPos.Get()) outsidePos_ = outside->anchoredPosition;
    p->anchoredPosition = outsidePos_;
    p->gameObject()->SetActive(false);
    if (eng::Image* black = blackscreen.Get()) {
        black->color.a = 0;
        black->raycastTarget = false;
    }
}

bool PopInPanel::IsActive() const {
    eng::RectTransform* p = panel.Get();
    return p && p->gameObject()->activeSelf();
}

void PopInPanel::FlyIn(eng::RectTransform* panel, eng::Vec2 to, float duration, eng::Ease ease) {
    if (!panel) return;
    panel->gameObject()->SetActive(true);
    // The moves are keyed on the panel's transform: a fly-out still under way is stopped with its
    // switch-off, so a quick close and open leaves the panel open.
    eng::Tweens::Kill(&panel->transform());
    // The move starts from wherever the panel is now, so one caught halfway out turns back without
    // a jump.
    eng::UITweens::AnchorPos(panel, to, duration).SetEase(ease);
}

void PopInPanel::Darken(eng::Image* blackscreen, float alpha, float duration) {
    if (!blackscreen) return;
    blackscreen->gameObject()->SetActive(true);
    // A fade-out still running would otherwise keep pulling the alpha back to 0.
    eng::Tweens::Kill(blackscreen);
    // Presses are blocked from the start of the fade, not once it is dark.
    blackscreen->raycastTarget = true;
    if (duration > 0)
        eng::UITweens::Fade(blackscreen, alpha, duration);
    else
        blackscreen->color.a = alpha;
}

void PopInPanel::FlyOut(eng::RectTransform* panel, eng::Image* blackscreen, eng::Vec2 to, float duration,
                        eng::Ease ease) {
    if (blackscreen) {
        eng::Tweens::Kill(blackscreen);
        // Presses pass through as soon as closing begins, without waiting for the fade.
        blackscreen->raycastTarget = false;
        eng::UITweens::Fade(blackscreen, 0, duration);
    }
    if (panel) {
        eng::Tweens::Kill(&panel->transform());
        // The panel may be destroyed during the flight, so the completion step checks a weak
        // reference.
        eng::Weak<eng::RectTransform> weak(panel);
        eng::UITweens::AnchorPos(panel, to, duration).SetEase(ease).OnComplete([weak] {
            if (eng::RectTransform* r = weak.Get()) r->gameObject()->SetActive(false);
        });
    }
}

void PopInPanel::Show() {
    Initialise();
    FlyIn(panel.Get(), startPos, flyInDuration, flyInEase);
    // The backdrop uses the fly-out time: with the defaults it is dark after 0.4 seconds, while
    // the panel flies for 0.7.
    Darken(blackscreen.Get(), blackscreenAlpha, flyOutDuration);
    UpdateTokensLabel(false);
}

// Needs Initialise to have run, since that is what fills outsidePos_.
void PopInPanel::Hide() {
    FlyOut(panel.Get(), blackscreen.Get(), outsidePos_, flyOutDuration, flyOutEase);
}

void PopInPanel::UpdateTokensLabel(bool bounce) {
    if (eng::Label* label = tokensLabel.Get()) {
        // With no save loaded the label shows a balance of 0.
        const SaveData* save = SaveData::HasSaveFileLoaded() ? SaveData::Current() : nullptr;
        label->SetText(BigNumFormatter::ToFormattedString(save ? save->GetTokens() : 0, false, 1));
    }
    if (!bounce) return;
    if (eng::GameObject* group = tokensGroup.Get()) {
        // Finishing the earlier punch puts the group back at its resting scale. If it were merely
        // stopped, the next punch would start from a distorted scale and quick changes could add
        // up.
        eng::Tweens::Complete(&group->transform());
        eng::Tweens::PunchScale(group->transform(), {tokensBounceScale, tokensBounceScale}, tokensBounceDuration,
                                10, 1);
    }
}

bool PopInPanel::IsDoublePress(bool onSelectedEntry) const {
    if (!onSelectedEntry) return false;
    if (Player* player = Player::Current()) return player->IsDoubleClick(lastPanelPress);
    return Now() - lastPanelPress <= DEFAULT_DOUBLE_PRESS;
}

void PopInPanel::NoteSinglePress() {
    lastPanelPress = Now();
}
