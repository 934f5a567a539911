#include "General/WristProtectionBuilder.h"

#include "General/WristProtectionManager.h"
#include "General/WristProtectionPopup.h"
#include "engine/core/GameObject.h"
#include "engine/render/Palette.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIFactory.h"

namespace {
// Canvas units of the 1920 x 1080 reference: along the top edge, left of the pause button, where it
// covers neither the felt nor a gadget on the rim (the trash can's area must stay the table's).
constexpr float WIDTH = 360;
constexpr float HEIGHT = 76;
constexpr float RIGHT_GAP = 170;
constexpr float TOP_GAP = 34;
constexpr float ARROW = 64;
}  // namespace

WristProtectionManager* BuildWristProtection(eng::GameObject* hud, eng::GameObject* popups) {
    eng::RectTransform* group = eng::UIFactory::CreateRect(hud, "Scratch Mode", {}, {WIDTH, HEIGHT});
    group->SetAnchors({1, 1}, {1, 1});
    group->pivot = {1, 1};
    group->anchoredPosition = {-RIGHT_GAP, -TOP_GAP};
    auto* manager = group->gameObject()->AddComponent<WristProtectionManager>();

    eng::Button* left =
        eng::UIFactory::CreateButton(group->gameObject(), "Scratch Mode Previous", "<", "ButtonRound",
                                     {-(WIDTH - ARROW) / 2, 0}, {ARROW, ARROW});
    eng::Button* right =
        eng::UIFactory::CreateButton(group->gameObject(), "Scratch Mode Next", ">", "ButtonRound",
                                     {(WIDTH - ARROW) / 2, 0}, {ARROW, ARROW});
    // The name is a flat button of its own: a press on it opens the choice of all three.
    eng::Button* name = eng::UIFactory::CreateButton(group->gameObject(), "Scratch Mode Label", "", "Panel",
                                                     {0, 0}, {WIDTH - 2 * ARROW - 16, HEIGHT});
    // The mode's name is a label of its own, so it can be told from the buttons' captions.
    if (eng::GameObject* caption = name->gameObject()->Find("Label")) caption->SetActive(false);
    eng::Label* label = eng::UIFactory::CreateLabel(name->gameObject(), "Scratch Mode Name", "", 30);
    label->rectTransform()->Stretch(0);
    label->raycastTarget = false;
    label->bold = true;
    label->color = eng::Palette::OUTLINE;
    manager->modeLabelLocalized = label;
    manager->cycleLeftButton = left;
    manager->cycleRightButton = right;

    WristProtectionPopup* popup = WristProtectionPopup::Create(popups);
    manager->popup = popup;
    eng::Weak<WristProtectionPopup> weakPopup(popup);
    manager->subscriptions += name->onClick.Subscribe([weakPopup] {
        if (WristProtectionPopup* p = weakPopup.Get()) p->Show();
    });
    return manager;
}
