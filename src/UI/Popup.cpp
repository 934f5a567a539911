/*
 * Runs a one-button dialog: Show stores the callback and grows the panel from nothing, and a press
 * on the button shrinks it away and runs the callback. Start, Show and Hide all pass through
 * EnsureInitialised, so the button is bound and the resting scale known whichever comes first.
 * ScaleIn and ScaleOut are static and work on a panel handed to them, so other dialogs can use the
 * same motion.
 */
#include "UI/Popup.h"

#include "engine/core/GameObject.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIFactory.h"

void Popup::Start() {
    EnsureInitialised();
}

// The flag is set first, so the button is never subscribed twice. The scale has to be read here,
// before a ScaleIn sets it to zero, or the popup would grow to nothing.
void Popup::EnsureInitialised() {
    if (initialised_) return;
    initialised_ = true;
    if (auto* b = button.Get()) {
        eng::Weak<Popup> self(this);
        subscriptions += b->onClick.Subscribe([self] {
            if (auto* popup = self.Get()) popup->OnButtonPress();
        });
    }
    if (auto* p = panel.Get()) {
        p->SetActive(false);
        startingScale = p->transform().localScale;
    }
}

void Popup::Show(std::function<void()> onButton) {
    EnsureInitialised();
    callback = std::move(onButton);
    ScaleIn(panel.Get(), startingScale, scaleInDuration, scaleInEase);
}

void Popup::Show(const std::string& title, const std::string& description, const std::string& buttonText,
                 std::function<void()> onButton) {
    // Texts are set before the panel is switched on, so the previous message does not show. A
    // label that is not there is skipped.
    if (auto* l = titleLabel.Get()) l->SetText(title);
    if (auto* l = descriptionLabel.Get()) l->SetText(description);
    if (auto* l = buttonLabel.Get()) l->SetText(buttonText);
    Show(std::move(onButton));
}

void Popup::Hide() {
    EnsureInitialised();
    ScaleOut(panel.Get(), scaleOutDuration, scaleOutEase);
}

void Popup::ScaleIn(eng::GameObject* panel, eng::Vec2 scale, float duration, eng::Ease ease,
                    eng::TimeBase timeBase) {
    if (!panel) return;
    // Stops a scale-out under way, whose completion would switch the reopened panel off. The scale
    // is zeroed before activation so that the panel does not flash at full size.
    eng::Tweens::Kill(&panel->transform());
    panel->transform().localScale = {0, 0};
    panel->SetActive(true);
    eng::Tweens::Scale(panel->transform(), scale, duration).SetEase(ease).SetUpdate(timeBase);
}

void Popup::ScaleOut(eng::GameObject* panel, float duration, eng::Ease ease) {
    if (!panel) return;
    eng::Tweens::Kill(&panel->transform());
    // The panel can be destroyed while it shrinks, so the completion step holds it weakly.
    eng::Weak<eng::GameObject> weakPanel(panel);
    eng::Tweens::Scale(panel->transform(), 0.0f, duration).SetEase(ease).OnComplete([weakPanel] {
        if (auto* g = weakPanel.Get()) g->SetActive(false);
    });
}

void Popup::OnButtonPress() {
    // Hiding comes before the callback: if the callback shows the popup again, its ScaleIn
    // replaces this scale-out. In the other order the new dialog would be shrunk away.
    Hide();
    // Taken before the call: a second press while the popup scales out must not confirm twice, and
    // the callback may show the popup again with a new one.
    auto pending = std::move(callback);
    callback = nullptr;
    if (pending) pending();
}

Popup* Popup::Create(eng::GameObject* parent, const std::string& name) {
    auto* root = eng::UIFactory::CreateStretched(parent, name)->gameObject();
    auto* panelRect = eng::UIFactory::CreateStretched(root, "Panel");
    auto* p = panelRect->gameObject();
    eng::UIFactory::CreateBackdrop(p, "Backdrop", 0.6f);
    auto* frame = eng::UIFactory::CreateImage(p, "Frame", "PopupFrame", {0, 0}, {900, 620});
    auto* ribbon =
        eng::UIFactory::CreateImage(frame->gameObject(), "Ribbon", "PopupRibbon", {0, 290}, {700, 130});
    ribbon->raycastTarget = false;
    auto* title = eng::UIFactory::CreateLabel(ribbon->gameObject(), "Title", "", 52, {0, 8}, {620, 100});
    title->color = eng::Color::FromRGBA8(0xFF, 0xF4, 0xDC);
    auto* description =
        eng::UIFactory::CreateLabel(frame->gameObject(), "Description", "", 38, {0, 30}, {780, 300});
    description->color = eng::Color::FromRGBA8(0x2B, 0x21, 0x18);
    auto* b = eng::UIFactory::CreateButton(frame->gameObject(), "Button", "OK", "Button_Green", {0, -220});

    auto* popup = root->AddComponent<Popup>();
    popup->panel = p;
    popup->titleLabel = title;
    popup->descriptionLabel = description;
    // If the button has no child named "Label", buttonLabel stays empty and Show leaves the
    // button's text as it is.
    popup->buttonLabel =
        b->gameObject()->Find("Label") ? b->gameObject()->Find("Label")->GetComponent<eng::Label>() : nullptr;
    popup->button = b;
    popup->EnsureInitialised();
    return popup;
}
