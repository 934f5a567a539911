/*
 * Shows a short world text that drifts upwards, fades after a delay and then destroys its own
 * object. Create builds the object and its label, Init fills in the words and starts the fade, and
 * Update moves the text only after that, so a caller must run both in that order.
 */
#include "Table Objects/Mundo/PopupText.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/WorldText.h"
#include "engine/tween/Tweens.h"

namespace {
// Over the gadgets and the items on the table, under an open card.
constexpr int POPUP_TEXT_SORTING_ORDER = 600000;
}  // namespace

void PopupText::Init(const std::string& text, eng::Color color, bool bounce) {
    eng::WorldText* text_ = label.Get();
    if (text_) {
        text_->SetText(text);
        text_->settings.color = color;
        text_->MarkDirty();
        eng::Weak<eng::WorldText> weak(text_);
        eng::Weak<eng::GameObject> owner(gameObject());
        // At the default times the text stays solid for 0.6 seconds, fades for another 0.6 and is
        // destroyed after 1.2, having risen about 0.6 units.
        eng::Tweens::Fade([weak] { return weak.Get() ? weak.Get()->settings.color : eng::Color{}; },
                          [weak](eng::Color c) {
                              if (eng::WorldText* t = weak.Get()) {
                                  t->settings.color = c;
                                  t->MarkDirty();
                              }
                          },
                          0, fadeDuration)
            .SetDelay(fadeStartDelay)
            .SetTarget(text_, text_)
            .OnComplete([owner] {
                if (eng::GameObject* obj = owner.Get()) eng::GameObject::Destroy(obj);
            });
        // A punch springs back to the starting scale, so the bounce leaves the text at its normal
        // size.
        if (bounce)
            eng::Tweens::PunchScale(text_->transform(), eng::Vec2{bounceScale, bounceScale}, bounceDuration,
                                    10, 1);
    }
    initialized = true;
}

void PopupText::Update() {
    if (!initialized) return;
    eng::Transform& t = transform();
    eng::Vec3 p = t.position();
    // Moves the world position, so the speed holds whatever the parent's scale is, such as the
    // cat's 0.8.
    p.y += speed * eng::Time::deltaTime();
    t.SetPosition(p);
}

PopupText* PopupText::Create(eng::GameObject* parent) {
    eng::GameObject* obj = eng::GameObject::Create("Popup Text", parent);
    auto* text = obj->AddComponent<eng::WorldText>();
    text->boxSize = {2.0f, 0.4f};
    text->settings.fontSize = 30;
    text->settings.bold = true;
    text->settings.wrap = false;
    text->settings.align = eng::TextAlign::Center;
    text->settings.verticalAlign = eng::TextVerticalAlign::Middle;
    text->sortingOrder = POPUP_TEXT_SORTING_ORDER;
    auto* popup = obj->AddComponent<PopupText>();
    popup->label = text;
    return popup;
}
