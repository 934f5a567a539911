/*
 * Drives a push button's look and sounds from pointer events, while the toolkit button beside it
 * decides whether they count. Enter, down and up first run the one-time set-up, then ask
 * IsInteractable, then play a sound and change the visuals. SetPressedVisuals is the shared end of
 * pressing, releasing and disabling, so a disabled button looks held down. Create wires the
 * references together and then runs the set-up itself.
 */
#include "Table Objects/The Machine/TarnwickButton.h"

#include "General/AudioManager.h"
#include "engine/core/GameObject.h"
#include "engine/render/SpriteAssets.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIFactory.h"

void TarnwickButton::EnsureInitialised() {
    if (initialised_) return;
    // Set before the work, so the set-up is never repeated: references have to be in place by the
    // first call.
    initialised_ = true;
    // The highlight is shown and hidden by its image, so hiding it from OnDisable is not a
    // hierarchy change in the middle of a deactivation.
    if (auto* h = highlightImage.Get()) {
        h->SetEnabled(false);
        if (!h->gameObject()->activeSelf()) h->gameObject()->SetActive(true);
    }
    // Has to be read before SetButtonDisabled tints the face, or the disabled tint would be kept
    // as the normal colour.
    if (auto* face = image.Get()) buttonDefaultColor = face->color;
}

void TarnwickButton::Start() {
    EnsureInitialised();
}

void TarnwickButton::OnDisable() {
    if (auto* h = highlightImage.Get()) h->SetEnabled(false);
    // A disabled button keeps its pressed look on purpose.
    if (IsInteractable()) SetPressedVisuals(false);
}

bool TarnwickButton::IsInteractable() const {
    auto* b = button.Get();
    // With no toolkit button attached the answer is yes, so the visuals still work.
    return !b || b->IsInteractable();
}

void TarnwickButton::PlayButtonSound(const eng::ClipPtr& clip, const char* defaultId) {
    auto* audio = AudioManager::Current();
    if (!audio) return;
    if (clip) {
        audio->PlaySound(clip, buttonSoundVolume);
    } else if (defaultSounds_) {
        // Built buttons take the kit's sounds from the manager, which loads them after the scene is built.
        const auto& clips = audio->GetClips(defaultId);
        // Only the first clip of the list is used, and an empty list stays silent because front()
        // needs an element.
        if (!clips.empty()) audio->PlaySound(clips.front(), buttonSoundVolume);
    }
}

void TarnwickButton::OnPointerDown(eng::PointerEventData&) {
    EnsureInitialised();
    if (!IsInteractable()) return;
    PlayButtonSound(pressSound, "buttonPress");
    SetPressedVisuals(true);
}

void TarnwickButton::OnPointerUp(eng::PointerEventData&) {
    EnsureInitialised();
    // If the button was disabled while held, the release stops here and the pressed look stays.
    if (!IsInteractable()) return;
    PlayButtonSound(releaseSound, "buttonRelease");
    SetPressedVisuals(false);
}

void TarnwickButton::OnPointerEnter(eng::PointerEventData&) {
    EnsureInitialised();
    if (!IsInteractable()) return;
    PlayButtonSound(hoverSound, "buttonHover");
    if (auto* h = highlightImage.Get()) h->SetEnabled(true);
    auto* face = image.Get();
    if (bounceScale > 0 && face) {
        // Finish the last bounce first so the face never drifts from its authored scale.
        eng::Transform& t = face->transform();
        eng::Tweens::Kill(&t, true);
        eng::Tweens::PunchScale(t, eng::Vec2{bounceScale, bounceScale}, bounceDuration, 10, 1)
            .SetUpdate(eng::TimeBase::Unscaled);
    }
}

void TarnwickButton::OnPointerExit(eng::PointerEventData&) {
    EnsureInitialised();
    // No IsInteractable test here: a button disabled under the pointer would otherwise stay lit.
    if (auto* h = highlightImage.Get()) h->SetEnabled(false);
}

void TarnwickButton::SetPressedVisuals(bool pressed) {
    if (auto* face = image.Get()) {
        const auto& sprite = pressed ? pressedSprite : defaultSprite;
        if (sprite) face->sprite = sprite;
    }
    // Released content returns to exactly {0, 0}, so its resting place must be the origin. With
    // the default of 12, pressing puts it at y = -12.
    if (auto* c = content.Get())
        c->anchoredPosition =
            pressed ? eng::Vec2{0, -static_cast<float>(pixelMoveAmountOnPressed)} : eng::Vec2{0, 0};
}

void TarnwickButton::SetText(const std::string& text) {
    if (auto* l = label.Get()) l->SetText(text);
    if (auto* l = labelUnderlay.Get()) l->SetText(text);
}

void TarnwickButton::SetTextColor(eng::Color color) {
    // The underlay keeps its own colour, since it serves as the shadow.
    if (auto* l = label.Get()) l->color = color;
}

void TarnwickButton::SetButtonDisabled(bool disabled, eng::Color color) {
    EnsureInitialised();
    if (auto* b = button.Get()) b->SetInteractable(!disabled);
    if (auto* face = image.Get()) face->color = disabled ? color : buttonDefaultColor;
    SetPressedVisuals(disabled);
}

TarnwickButton* TarnwickButton::Create(eng::GameObject* parent, const std::string& name,
                                       const std::string& text, const std::string& style,
                                       eng::Vec2 anchoredPosition, eng::Vec2 size) {
    auto* face = eng::UIFactory::CreateImage(parent, name, style, anchoredPosition, size);
    auto* root = face->gameObject();
    auto* highlight = eng::UIFactory::CreateImage(root, "Highlight", "ButtonHighlight");
    eng::RectTransform::Of(highlight->gameObject())->Stretch();
    // The highlight covers the whole face, so it must not take the pointer in its place.
    highlight->raycastTarget = false;
    auto* contentRect = eng::UIFactory::CreateStretched(root, "Content");
    auto* underlay =
        eng::UIFactory::CreateLabel(contentRect->gameObject(), "LabelUnderlay", text, 40, {0, -4}, size);
    underlay->color = eng::Color(0, 0, 0, 0.28f);
    auto* mainLabel = eng::UIFactory::CreateLabel(contentRect->gameObject(), "Label", text, 40, {}, size);

    auto* b = root->AddComponent<eng::Button>();
    b->targetGraphic = face;
    auto* tb = root->AddComponent<TarnwickButton>();
    tb->button = b;
    tb->image = face;
    tb->highlightImage = highlight;
    tb->content = contentRect;
    tb->label = mainLabel;
    tb->labelUnderlay = underlay;
    tb->defaultSprite = face->sprite;
    tb->pressedSprite = eng::SpriteAssets::Find("UI", style + "_Pressed");
    // Without a pressed variant the face stays the same and only the content moves.
    if (!tb->pressedSprite) tb->pressedSprite = face->sprite;
    tb->defaultSounds_ = true;
    // Comes after the references are set, and does not wait for Start, which a button built under
    // a hidden parent has yet to reach.
    tb->EnsureInitialised();
    return tb;
}
