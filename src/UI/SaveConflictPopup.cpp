/*
 * Builds the save conflict popup, opens it when the save manager reports a conflict, and reloads
 * the active scene when its button is pressed. Awake makes both connections and notes the panel's
 * resting scale, which Show later passes to the opening animation. The blocker and the panel are
 * separate children of the root, so Show has to switch on both.
 */
#include "UI/SaveConflictPopup.h"

#include "Localization/LocalizationManager.h"
#include "Save System/SaveManager.h"
#include "UI/LocalizedText.h"
#include "UI/Popup.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/render/Palette.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIFactory.h"

void SaveConflictPopup::Awake() {
    // Both subscriptions capture this weak reference, so an event arriving after the popup is gone
    // is ignored.
    eng::Weak<SaveConflictPopup> self(this);
    if (eng::Button* b = button.Get())
        subscriptions += b->onClick.Subscribe([self] {
            if (auto* me = self.Get()) me->OnButtonPress();
        });
    if (eng::GameObject* p = panel.Get()) startingScale = p->transform().localScale;
    // The save manager of this scene exists already (it runs before everything else of it).
    if (SaveManager* saves = SaveManager::Current())
        subscriptions += saves->ConflictingSaveDetected.Subscribe([self] {
            if (auto* me = self.Get()) me->Show();
        });
    else
        eng::Log::Error("SaveConflictPopup: no save manager to listen to");
}

// Without a panel nothing happens at all: the blocker stays off too, so the player is not locked
// out by a popup that cannot be seen.
void SaveConflictPopup::Show() {
    eng::GameObject* p = panel.Get();
    if (!p) return;
    eng::Log::Info("Showing the save conflict popup");
    // Real time: the popup may come while the pause menu has stopped the game.
    Popup::ScaleIn(p, startingScale, scaleInDuration, scaleInEase, eng::TimeBase::Unscaled);
    if (eng::GameObject* blocker = inputblocker.Get()) blocker->SetActive(true);
}

// Reads the panel's own active flag, so an inactive parent does not change the answer; a missing
// panel counts as not shown.
bool SaveConflictPopup::IsShown() const {
    const eng::GameObject* p = panel.Get();
    return p && p->activeSelf();
}

void SaveConflictPopup::OnButtonPress() {
    eng::Engine* engine = eng::Engine::Instance();
    if (!engine) return;
    eng::Scene* active = engine->Scenes().GetActiveScene();
    if (!active) return;
    // The popup can open while the game is paused. The time scale is global, so it is put back to
    // 1 before the load, or the reloaded scene could start frozen.
    eng::Time::SetTimeScale(1);
    engine->Scenes().LoadScene(active->name(), eng::LoadSceneMode::Single);
}

namespace {

// Creates a label with its text already looked up, then binds it to the same key. `size` is both
// the starting font size and the upper limit of auto sizing: the title may shrink from 52 down to
// 18 to fit its box.
eng::Label* LocalizedLabel(eng::GameObject* parent, const char* name, const char* key, float size,
                           eng::Vec2 pos, eng::Vec2 box, eng::Color color) {
    eng::Label* label =
        eng::UIFactory::CreateLabel(parent, name, LocalizationManager::GetString(key), size, pos, box);
    // Text is decoration here and must not catch the pointer.
    label->raycastTarget = false;
    label->color = color;
    label->wrap = true;
    label->autoSize = true;
    label->minSize = 18;
    label->maxSize = size;
    LocalizedText::Bind(label, key);
    return label;
}

}  // namespace

SaveConflictPopup* SaveConflictPopup::Create(eng::GameObject* parent) {
    eng::GameObject* root = eng::UIFactory::CreateStretched(parent, "Save Conflict Popup")->gameObject();
    eng::Image* blocker = eng::UIFactory::CreateBackdrop(root, "Input Blocker", 0.7f);

    // The panel is a bare rectangle holding frame, ribbon, icon, text and button, so scaling this
    // one object animates them together while the blocker keeps its full size.
    eng::GameObject* p = eng::UIFactory::CreateRect(root, "Panel", {0, 0}, {900, 620})->gameObject();
    eng::Image* frame = eng::UIFactory::CreateImage(p, "Frame", "PopupFrame", {0, 0}, {900, 620});
    frame->rectTransform()->Stretch(0);
    eng::Image* ribbon = eng::UIFactory::CreateImage(p, "Ribbon", "PopupRibbon", {0, 290}, {700, 130});
    ribbon->raycastTarget = false;
    LocalizedLabel(ribbon->gameObject(), "Title", "saveConflictTitle", 52, {0, 8}, {620, 100},
                   eng::Palette::CREAM);
    eng::Image* icon = eng::UIFactory::CreateImage(p, "Icon", "CloudSave", {0, 150}, {200, 150});
    icon->preserveAspect = true;
    icon->raycastTarget = false;
    LocalizedLabel(p, "Text", "saveConflictText", 36, {0, -20}, {780, 190}, eng::Palette::OUTLINE);
    eng::Button* b = eng::UIFactory::CreateButton(p, "Button", "", "Button_Green", {0, -220}, {420, 110});
    // The button was created with an empty caption, so the text is set on its child named "Label".
    // If there is no such child, the caption step is skipped and the popup is still built.
    if (eng::GameObject* face = b->gameObject()->Find("Label")) {
        auto* l = face->GetComponent<eng::Label>();
        if (l) {
            l->SetText(LocalizationManager::GetString("saveConflictButton"));
            l->autoSize = true;
            l->minSize = 18;
            l->maxSize = 40;
            LocalizedText::Bind(l, "saveConflictButton");
        }
    }

    auto* popup = root->AddComponent<SaveConflictPopup>();
    popup->panel = p;
    popup->inputblocker = blocker->gameObject();
    popup->button = b;
    // Only the two children are switched off. The root that carries the component is left active,
    // and IsShown reports false until Show runs.
    p->SetActive(false);
    blocker->gameObject()->SetActive(false);
    return popup;
}
