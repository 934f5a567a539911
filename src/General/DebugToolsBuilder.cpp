#include "General/DebugToolsBuilder.h"

#if SCRATCH_TABLE_DEV_TOOLS

#include <string>

#include "General/DebugTools.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Label.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/UIFactory.h"
#include "engine/ui/VerticalLayoutGroup.h"

using eng::UIFactory;

namespace {

constexpr float COLUMN_WIDTH = 340;
constexpr float ROW_WIDTH = 300;
constexpr float ROW_HEIGHT = 64;
// The kit's grey button face, a shade darker, so the panel never passes for part of the game.
const eng::Color GREY{0.85f, 0.85f, 0.85f, 1};

eng::Button* GreyButton(eng::GameObject* parent, const std::string& text) {
    eng::Button* button =
        UIFactory::CreateButton(parent, text, text, "Button_Blue_Disabled", {}, {ROW_WIDTH, ROW_HEIGHT});
    if (auto* face = button->GetComponent<eng::Image>()) face->color = GREY;
    if (auto* label = button->gameObject()->GetComponentInChildren<eng::Label>(true)) {
        label->fontSize = 28;
        label->bold = true;
    }
    return button;
}

eng::Label* InfoLabel(eng::GameObject* parent, const char* name, const char* text) {
    eng::Label* label = UIFactory::CreateLabel(parent, name, text, 26, {}, {ROW_WIDTH, 40});
    label->raycastTarget = false;
    label->alignment = eng::Label::Align::Left;
    return label;
}

}  // namespace

DebugTools* DebugToolsBuilder::Build() {
    eng::Canvas* canvas = UIFactory::CreateCanvas("Debug Tools", {1920, 1080}, 0.5f, CANVAS_SORTING_ORDER);
    eng::GameObject* root = canvas->gameObject();
    auto* tools = root->AddComponent<DebugTools>();

    // The panel: a dark strip down the right edge, below the pause button.
    eng::Image* panel = UIFactory::CreateImage(root, "Debug Panel", "", {}, {COLUMN_WIDTH, 0});
    panel->color = {0, 0, 0, 0.55f};
    eng::RectTransform* panelRect = panel->rectTransform();
    panelRect->SetAnchors({1, 0}, {1, 1});
    panelRect->pivot = {1, 0.5f};
    panelRect->anchoredPosition = {-10, -60};
    panelRect->sizeDelta = {COLUMN_WIDTH, -160};

    eng::ScrollRect* scroll =
        UIFactory::CreateScrollView(panel->gameObject(), "Scroll View", {}, {COLUMN_WIDTH, 0});
    scroll->GetComponent<eng::RectTransform>()->Stretch(0);
    eng::RectTransform* content = scroll->content.Get();
    auto* layout = content->GetComponent<eng::VerticalLayoutGroup>();
    layout->spacing = 8;
    layout->padding.top = 12;
    layout->padding.bottom = 12;
    eng::GameObject* column = content->gameObject();

    for (int act = 1; act <= ACT_COUNT; ++act)
        tools->skipToActButtons.emplace_back(GreyButton(column, "Act " + std::to_string(act)));

    // Below the panel's buttons, which the panel spawns on its first frame in front of this footer.
    tools->simulateCountLabel = InfoLabel(column, "Simulate Count", "Count: 0");
    tools->simulateAverageLabel = InfoLabel(column, "Simulate Average", "Average value: 0");
    tools->currentLuckEfficiencyLabel = InfoLabel(column, "Luck Efficiency", "Luck efficiency: 0");
    eng::Image* fieldImage =
        UIFactory::CreateImage(column, "Loan ID", "InputField", {}, {ROW_WIDTH, ROW_HEIGHT});
    auto* field = fieldImage->gameObject()->AddComponent<eng::InputField>();
    eng::Label* fieldText =
        UIFactory::CreateLabel(fieldImage->gameObject(), "Text", "", 26, {}, {ROW_WIDTH - 24, 50});
    fieldText->raycastTarget = false;
    fieldText->color = eng::Color::FromRGBA8(0x2B, 0x21, 0x18);
    field->textComponent = fieldText;
    eng::Label* placeholder = UIFactory::CreateLabel(fieldImage->gameObject(), "Placeholder", "Loan id", 26,
                                                     {}, {ROW_WIDTH - 24, 50});
    placeholder->raycastTarget = false;
    placeholder->color = {0.17f, 0.13f, 0.09f, 0.5f};
    field->placeholder = placeholder;
    tools->inputField = field;

    eng::Weak<eng::GameObject> footer(tools->simulateCountLabel.Get()->gameObject());
    eng::Weak<eng::GameObject> list(column);
    tools->debugButtonPrefab = [list, footer](eng::GameObject* parent) -> eng::Button* {
        eng::GameObject* into = list.Get() ? list.Get() : parent;
        eng::Button* button = GreyButton(into, "Debug Button");
        if (eng::GameObject* first = footer.Get(); first && first->transform().parent() == &into->transform())
            button->transform().SetSiblingIndex(first->transform().GetSiblingIndex());
        return button;
    };
    tools->debugButtonsParent = panel->gameObject();
    panel->gameObject()->SetActive(false);
    return tools;
}

#endif
