/*
 * Creates the call screen's widgets and then hands them to a new DialogueManager. The backdrop,
 * the off-screen marker and the bubble hang side by side under the canvas, while the label and the
 * hint are children of the bubble and so move with it. The manager and its voice source live on an
 * object of their own, outside the canvas. The widgets come first because the manager's fields are
 * filled from them at the end.
 */
#include "UI/Dialogue/DialoguePanelBuilder.h"

#include "Table Objects/Phone/Phone.h"
#include "UI/Dialogue/DialogueManager.h"
#include "UI/Dialogue/Typewriter.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/render/SpriteAssets.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIFactory.h"

namespace {

// Above the table's HUD and the shop, below the reward popups a call's end may bring.
constexpr int CANVAS_SORTING_ORDER = 150;
// The shop takes the left fifth of the screen; the panel keeps clear of it.
constexpr float PANEL_LEFT = 0.22f;
constexpr float PANEL_RIGHT = 0.98f;
constexpr float PANEL_HEIGHT = 300;
constexpr float PANEL_BOTTOM = 30;

}  // namespace

DialogueManager* BuildDialoguePanel(Phone* phone) {
    eng::Canvas* canvas = eng::UIFactory::CreateCanvas("Dialogue", {1920, 1080}, 0.5f, CANVAS_SORTING_ORDER);
    eng::GameObject* root = canvas->gameObject();

    eng::Image* backdrop = eng::UIFactory::CreateBackdrop(root, "Dialogue Backdrop", 0);
    backdrop->raycastTarget = false;

    // Where the panel waits: just below the bottom edge.
    eng::RectTransform* outside =
        eng::UIFactory::CreateRect(root, "Outside Screen Pos", {}, {0, PANEL_HEIGHT});
    // With the anchors spread sideways, a sizeDelta.x of 0 leaves the width to the anchors: (0.98
    // - 0.22) * 1920 = 1459.2 units at the reference size. The panel uses the same two anchors, so
    // both stay equally wide.
    outside->SetAnchors({PANEL_LEFT, 0}, {PANEL_RIGHT, 0});
    // The pivot is the top edge here but the bottom edge on the panel, so their anchored positions
    // are not interchangeable: y = -40 puts this top edge 40 units below the screen, while the
    // same value on the panel would put its bottom edge there.
    outside->pivot = {0.5f, 1};
    outside->anchoredPosition = {0, -40};
    outside->sizeDelta = {0, PANEL_HEIGHT};

    eng::Image* bubble = eng::UIFactory::CreateImage(root, "Dialogue Panel", "SpeechBubble_Red", {}, {0, 0});
    bubble->type = eng::Image::Type::Sliced;
    eng::RectTransform* panel = bubble->rectTransform();
    panel->SetAnchors({PANEL_LEFT, 0}, {PANEL_RIGHT, 0});
    panel->pivot = {0.5f, 0};
    panel->anchoredPosition = {0, PANEL_BOTTOM};
    panel->sizeDelta = {0, PANEL_HEIGHT};

    eng::Label* text = eng::UIFactory::CreateLabel(bubble->gameObject(), "Dialogue Label", "", 44);
    text->rectTransform()->Stretch(0);
    // Inside the bubble's rim, with room at the bottom right for the hint.
    text->rectTransform()->sizeDelta = {-120, -90};
    // The size above leaves 60 units at each side and 45 above and below; this shift turns them
    // into 50 left, 70 right, 40 top and 50 bottom.
    text->rectTransform()->anchoredPosition = {-10, 5};
    text->alignment = eng::Label::Align::Left;
    text->wrap = true;
    text->autoSize = true;
    text->minSize = 26;
    text->maxSize = 44;
    text->raycastTarget = false;

    eng::Label* hint = eng::UIFactory::CreateLabel(bubble->gameObject(), "Continue Hint", "\u25BC", 34);
    hint->rectTransform()->SetAnchors({1, 0}, {1, 0});
    hint->rectTransform()->pivot = {1, 0};
    hint->rectTransform()->anchoredPosition = {-36, 28};
    hint->rectTransform()->sizeDelta = {50, 44};
    hint->raycastTarget = false;

    eng::GameObject* managerObj = eng::GameObject::Create("DialogueManager");
    auto* voice = managerObj->AddComponent<eng::AudioSource>();
    voice->bus = eng::AudioBus::SFX;
    voice->SetVolume(0.8f);
    auto* typewriter = text->gameObject()->AddComponent<Typewriter>();
    typewriter->label = text;

    auto* dm = managerObj->AddComponent<DialogueManager>();
    dm->panel = panel;
    dm->phone = phone;
    dm->dialogueLabel = text;
    dm->typewriter = typewriter;
    dm->outsideScreenPos = outside;
    dm->bgImage = backdrop;
    dm->speechBubble = bubble;
    dm->dialogueAudioSource = voice;
    dm->redBG = eng::SpriteAssets::Find("UI", "SpeechBubble_Red");
    dm->blueBG = eng::SpriteAssets::Find("UI", "SpeechBubble_Blue");
    dm->continueHint = hint->gameObject();
    hint->color = dm->redVoiceColor;
    return dm;
}
