/*
 * Assembles the loan screen in code: a canvas root, the table button, the wrong-delivery icon, a
 * backdrop, the off-screen marker and the panel with its rows. Build calls BuildRow once for each
 * index below LoanPanel::MAX_LOANS, then adds the LoanPanel component and hands it references to
 * what was made. The root stays inactive until that wiring is finished, so a new reference must be
 * set before the final SetActive(true). Layout is in canvas units around each parent's centre with
 * y pointing up, unless anchors and pivot are changed afterwards.
 */
#include "Loans/LoanPanelBuilder.h"

#include "Loans/LoanGroup.h"
#include "Loans/LoanPanel.h"
#include "Localization/LocalizationManager.h"
#include "UI/ButtonProgressBar.h"
#include "UI/LocalizedText.h"
#include "UI/ProgressBar.h"
#include "UI/Ticket Shop/Scripts/ShopRowBuilder.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIFactory.h"

using eng::UIFactory;

namespace {
constexpr float PANEL_WIDTH = 760;
constexpr float PANEL_HEIGHT = 960;
constexpr float ROW_WIDTH = 700;
constexpr float ROW_HEIGHT = 210;
constexpr float ROW_SPACING = 16;
const eng::Color INK = eng::Color::FromRGBA8(0x2B, 0x21, 0x18);
const eng::Color PAPER = eng::Color::FromRGBA8(0xF4, 0xE9, 0xD2);
const eng::Color CREAM = eng::Color::FromRGBA8(0xFF, 0xF4, 0xDC);

// Passes true to include inactive objects, because Build calls this while the whole root is
// switched off. The result can be null, so callers test it before styling or binding the text.
eng::Label* ButtonLabel(eng::Button* button) {
    return button->gameObject()->GetComponentInChildren<eng::Label>(true);
}

// Anchor and pivot both move to the top right corner, so the offset runs from the parent's corner
// to the element's own corner: negative x goes left and negative y goes down. It replaces whatever
// position the element was created with.
void PinTopRight(eng::RectTransform* rt, eng::Vec2 offset) {
    rt->SetAnchors({1, 1}, {1, 1});
    rt->pivot = {1, 1};
    rt->anchoredPosition = offset;
}
}  // namespace

LoanGroup* LoanPanelBuilder::BuildRow(eng::GameObject* parent, int index) {
    const float top = PANEL_HEIGHT / 2 - 130;  // below the title
    // Row centres step down by 226, the row height plus the spacing: index 0 gives 350 - 105 =
    // 245, index 1 gives 19 and index 2 gives -207. The last row ends at -312, above the Back
    // button's top edge at -355; a fourth row at -433 would cover that button, so raising
    // MAX_LOANS needs a new layout.
    const float y = top - ROW_HEIGHT / 2 - index * (ROW_HEIGHT + ROW_SPACING);
    eng::Image* bg = UIFactory::CreateImage(parent, "Loan " + std::to_string(index + 1), "PanelInset", {0, y},
                                            {ROW_WIDTH, ROW_HEIGHT});
    bg->color = PAPER;
    eng::GameObject* row = bg->gameObject();

    // Number and effect on the left, the debt on the right, the hold button under the debt.
    eng::Label* number = UIFactory::CreateLabel(row, "Loan Number", "", 34, {}, {330, 50});
    number->rectTransform()->SetAnchors({0, 1}, {0, 1});
    number->rectTransform()->pivot = {0, 1};
    number->rectTransform()->anchoredPosition = {28, -22};
    number->alignment = eng::Label::Align::Left;
    number->bold = true;
    number->wrap = false;
    number->color = INK;
    LocalizedText::Follow(number);

    eng::Label* description = UIFactory::CreateLabel(row, "Description", "", 30, {}, {360, 110});
    description->rectTransform()->SetAnchors({0, 0}, {0, 0});
    description->rectTransform()->pivot = {0, 0};
    description->rectTransform()->anchoredPosition = {28, 22};
    description->alignment = eng::Label::Align::TopLeft;
    description->autoSize = true;
    description->minSize = 20;
    description->maxSize = 30;
    description->color = INK;
    LocalizedText::Follow(description);

    eng::Image* coin = UIFactory::CreateImage(row, "Money Icon", "Currency_Money", {}, {52, 52});
    coin->preserveAspect = true;
    coin->raycastTarget = false;
    // The coin's right edge is 250 from the row's right side, exactly where the amount label
    // begins: its right inset of 20 plus its width of 230.
    PinTopRight(coin->rectTransform(), {-250, -22});
    eng::Label* amount = UIFactory::CreateLabel(row, "Debt", "0", 40, {}, {230, 56});
    PinTopRight(amount->rectTransform(), {-20, -20});
    amount->alignment = eng::Label::Align::Left;
    amount->bold = true;
    amount->wrap = false;
    amount->autoSize = true;
    amount->minSize = 22;
    amount->maxSize = 40;
    amount->color = INK;

    eng::Button* pay =
        UIFactory::CreateButton(row, "Pay Off", "Hold to pay off", "Button_Green", {}, {300, 96});
    // Starts 96 below the row's top and is 96 high, so it ends at 192 of the row's 210.
    PinTopRight(pay->rectTransform(), {-20, -96});
    if (eng::Label* text = ButtonLabel(pay)) {
        text->autoSize = true;
        text->minSize = 18;
        text->maxSize = 30;
        text->color = CREAM;
        LocalizedText::Bind(text, "loan_pay_off");
    }
    // The fill runs along the foot of the button while it is held.
    ProgressBar* bar = ProgressBar::Create(pay->gameObject(), "Hold Bar", {}, {260, 16}, "BarHold");
    eng::RectTransform* barRect = eng::RectTransform::Of(bar->gameObject());
    // Anchored to the middle of the button's bottom edge and lifted by 10, so the bar keeps its
    // place at the foot if the button's size changes.
    barRect->SetAnchors({0.5f, 0}, {0.5f, 0});
    barRect->pivot = {0.5f, 0};
    barRect->anchoredPosition = {0, 10};
    auto* hold = pay->gameObject()->AddComponent<ButtonProgressBar>();
    hold->duration = 1.5f;
    hold->progressBar = bar;
    hold->button = pay;

    auto* group = row->AddComponent<LoanGroup>();
    group->loanNumLabel = number;
    group->amountLabel = amount;
    group->descriptionLabel = description;
    // A live reference instead of a resolved string, so the row's number text can be resolved
    // again when the language changes.
    group->loanNumString = LocalizationManager::GetLocalizedStringReference("loan_number");
    group->payOffButton = hold;
    // Each row has its own off state, so activating the panel does not by itself reveal a row that
    // holds no loan.
    row->SetActive(false);
    return group;
}

LoanPanel* LoanPanelBuilder::Build() {
    eng::Canvas* canvas = UIFactory::CreateCanvas("Loans", {1920, 1080}, 0.5f, CANVAS_SORTING_ORDER);
    eng::GameObject* root = canvas->gameObject();
    // Built switched off so the panel wakes with every reference in place, in a running scene too.
    root->SetActive(false);

    // The table's button, at the top of the strip right of the table, below the pause button.
    eng::Button* open = UIFactory::CreateButton(root, "Loans Button", "Loans", "Button_Red", {}, {280, 100});
    // With a size of 280 by 100 this covers 30 to 310 from the right edge and 160 to 260 from the
    // top.
    PinTopRight(open->rectTransform(), {-30, -160});
    if (eng::Label* text = ButtonLabel(open)) {
        text->autoSize = true;
        text->minSize = 20;
        text->maxSize = 40;
        text->bold = true;
        LocalizedText::Bind(text, "loans_button");
    }

    // Flashed over the table when the shop delivers the wrong ticket.
    eng::Image* icon = UIFactory::CreateImage(root, "Wrong Delivery", "", {0, 330}, {110, 159});
    icon->sprite = ShopRowBuilder::FindSprite("Loan_Small");
    icon->preserveAspect = true;
    icon->raycastTarget = false;
    // A child of the icon, so switching the icon on or off takes the caption with it. The icon
    // reaches 79.5 below its centre and the caption starts at 120 - 35 = 85, just clear of it.
    eng::Label* notice =
        UIFactory::CreateLabel(icon->gameObject(), "Caption", "Wrong delivery!", 44, {0, -120}, {700, 70});
    notice->bold = true;
    notice->wrap = false;
    notice->color = eng::Color::FromRGBA8(0xE8, 0x4A, 0x3C);
    LocalizedText::Bind(notice, "wrong_delivery_notice");
    icon->gameObject()->SetActive(false);

    eng::Image* black = UIFactory::CreateBackdrop(root, "Blackscreen", 0);
    // The backdrop must not catch the pointer, or it could block the table behind it while the
    // panel is closed.
    black->raycastTarget = false;

    // Waits past the right edge; slides in to sit against it.
    eng::RectTransform* outside =
        UIFactory::CreateRect(root, "Outside Screen Pos", {}, {PANEL_WIDTH, PANEL_HEIGHT});
    outside->SetAnchors({1, 0.5f}, {1, 0.5f});
    outside->pivot = {1, 0.5f};
    // The pivot is on the right side, so the offset of 820 puts the left edge at 820 - 760 = 60
    // past the screen edge, with no part of the panel's width in view.
    outside->anchoredPosition = {PANEL_WIDTH + 60, 0};

    eng::Image* frame =
        UIFactory::CreateImage(root, "Loan Panel", "PanelWood", {}, {PANEL_WIDTH, PANEL_HEIGHT});
    eng::RectTransform* frameRect = frame->rectTransform();
    // Same anchors, pivot and size as the outside marker, which makes the two anchored positions
    // directly comparable: the slide between them is 820 + 30 = 850 units. Changing the anchors of
    // one alone would break that.
    frameRect->SetAnchors({1, 0.5f}, {1, 0.5f});
    frameRect->pivot = {1, 0.5f};
    frameRect->anchoredPosition = {-30, 0};
    eng::GameObject* panelObj = frame->gameObject();

    eng::Label* title = UIFactory::CreateLabel(panelObj, "Title", "Loans", 56, {0, PANEL_HEIGHT / 2 - 70},
                                               {PANEL_WIDTH - 120, 80});
    title->bold = true;
    title->wrap = false;
    title->color = CREAM;
    LocalizedText::Bind(title, "loans_title");

    std::vector<LoanGroup*> rows;
    for (int i = 0; i < LoanPanel::MAX_LOANS; ++i) rows.push_back(BuildRow(panelObj, i));

    eng::Button* back = UIFactory::CreateButton(panelObj, "Back", "Back", "Button_Blue",
                                                {0, -PANEL_HEIGHT / 2 + 75}, {300, 100});
    if (eng::Label* text = ButtonLabel(back)) {
        text->color = CREAM;
        LocalizedText::Bind(text, "back");
    }
    panelObj->SetActive(false);

    auto* loans = root->AddComponent<LoanPanel>();
    loans->panel = panelObj;
    // The order must stay that of the indexes, since row i shows the run's loan i. The stored
    // references are weak and do not keep the rows alive.
    for (LoanGroup* row : rows) loans->loanGroups.emplace_back(row);
    loans->loanPanelButton = open;
    loans->backButton = back;
    loans->blackscreen = black;
    loans->wrongDeliveryIcon = icon;
    loans->outsideScreenPos = outside;
    root->SetActive(true);
    return loans;
}
