/*
 * Plays a timed animation for one reward and can build the standard object tree for it. Show
 * stores the callback and starts a routine that waits out the delay and then calls Begin. Begin
 * sets the sound, picture and text and turns isPlaying on, after which Update advances elapsedTime
 * and Apply turns it into the panel's scale and alpha. When the duration is over, Update hides the
 * panel and runs the stored callback.
 */
#include "Particles/God Rays/ItemUnlockPopup.h"

#include "General/AudioManager.h"
#include "General/HapticsManager.h"
#include "Particles/God Rays/GodRay.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Sprite.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIFactory.h"

// Times are fractions of animationDuration. With the default 2.5 seconds the peak of 1.15 comes at
// 0.3 s, the size settles at 0.5 s and the shrinking starts at 2.125 s.
eng::AnimationCurve ItemUnlockPopup::DefaultScaleCurve() {
    return eng::AnimationCurve({{0.0f, 0.0f, 0.0f, 8.0f},
                                {0.12f, 1.15f, 0.0f, 0.0f},
                                {0.2f, 1.0f, 0.0f, 0.0f},
                                {0.85f, 1.0f, 0.0f, 0.0f},
                                {1.0f, 0.0f, -6.0f, 0.0f}});
}

// At the default duration the fade starts at 2 s, slightly before the scale curve begins to shrink
// the panel.
eng::AnimationCurve ItemUnlockPopup::DefaultAlphaCurve() {
    return eng::AnimationCurve(
        {{0.0f, 1.0f, 0.0f, 0.0f}, {0.8f, 1.0f, 0.0f, 0.0f}, {1.0f, 0.0f, -5.0f, 0.0f}});
}

// Hidden through alpha alone: the object stays active, as Update and the routine need it to be.
void ItemUnlockPopup::Awake() {
    if (auto* group = panel.Get()) group->alpha = 0;
}

void ItemUnlockPopup::Start() {
    // Objects wired up after they were added get their panel hidden here, unless already playing.
    if (!isPlaying)
        if (auto* group = panel.Get()) group->alpha = 0;
}

void ItemUnlockPopup::Show(std::shared_ptr<eng::Sprite> sprite, std::string text, float startDelay,
                           std::function<void()> callback) {
    currentCallback = std::move(callback);
    // Its routine and frame step need the object active; a popup left switched off in the scene
    // would otherwise never end and never call back.
    if (!gameObject()->activeSelf()) gameObject()->SetActive(true);
    if (!gameObject()->activeInHierarchy())
        eng::Log::Warning("Reward popup shown under an inactive parent: " + gameObject()->name());
    StartRoutine(ShowRoutine(std::move(sprite), std::move(text), startDelay));
}

// The sprite and text are taken by value because they must outlive the wait; references to Show's
// parameters would dangle once Show has returned.
eng::Routine ItemUnlockPopup::ShowRoutine(std::shared_ptr<eng::Sprite> sprite, std::string text,
                                          float startDelay) {
    if (startDelay > 0) co_await eng::WaitForSeconds(startDelay);
    Begin(sprite, text);
}

void ItemUnlockPopup::Begin(const std::shared_ptr<eng::Sprite>& sprite, const std::string& text) {
    if (auto* audio = AudioManager::Current()) {
        // A custom sound wins over the jackpot flag and also leaves out the jackpot haptic below.
        if (customSound)
            audio->PlaySound(customSound, 1.0f);
        else
            audio->PlaySound(jackpot ? "jackpot" : "rewardBig", 1.0f);
    }
    if (!customSound && jackpot)
        if (auto* haptics = HapticsManager::Current()) haptics->PlayHaptic("jackpot");
    // Without a picture the icon hides rather than showing as a plain box.
    for (auto* image : {icon.Get(), shadow.Get()})
        if (image) {
            image->sprite = sprite;
            image->SetEnabled(sprite != nullptr);
        }
    if (auto* l = label.Get()) l->SetText(text);
    isPlaying = true;
    elapsedTime = 0;
    // Sets the opening pose at once, so a restart in mid-animation does not keep the old scale
    // until the next Update.
    Apply(0);
    if (auto* p = particles.Get()) p->Play();
}

void ItemUnlockPopup::Apply(float u) {
    auto* group = panel.Get();
    if (!group) return;
    float scale = animationCurve.Evaluate(u);
    group->transform().localScale = {scale, scale};
    group->alpha = alphaCurve.Evaluate(u);
}

void ItemUnlockPopup::Update() {
    if (!isPlaying) return;
    elapsedTime += eng::Time::deltaTime();
    // A popup authored without a duration ends on its first frame instead of dividing by zero.
    float u = animationDuration > 0 ? elapsedTime / animationDuration : 1.0f;
    Apply(u);
    if (elapsedTime >= animationDuration) {
        // Finished before the callback: it may show this popup again.
        isPlaying = false;
        // The last step usually runs past the end: 2.51 s of 2.5 s gives u = 1.004. Setting alpha
        // directly hides the panel whatever a custom curve yields there.
        if (auto* group = panel.Get()) group->alpha = 0;
        // Moved to a local first because a Show inside the callback writes currentCallback;
        // clearing the member after the call would lose the new one. A moved-from function has an
        // unspecified value, hence the explicit null.
        auto callback = std::move(currentCallback);
        currentCallback = nullptr;
        if (callback) callback();
    }
}

ItemUnlockPopup* ItemUnlockPopup::Create(eng::GameObject* parent, const std::string& name) {
    auto* root = eng::UIFactory::CreateStretched(parent, name)->gameObject();
    auto* panelRect = eng::UIFactory::CreateRect(root, "Panel", {0, 60}, {900, 900});
    auto* p = panelRect->gameObject();
    auto* group = p->AddComponent<eng::CanvasGroup>();
    group->blocksRaycasts = false;
    group->interactable = false;

    auto* rays = eng::UIFactory::CreateImage(p, "GodRays", "GodRays", {0, 80}, {900, 900});
    auto* raysBack = eng::UIFactory::CreateImage(p, "GodRaysBack", "GodRays", {0, 80}, {700, 700});
    raysBack->color.a = 0.6f;
    auto* glow = eng::UIFactory::CreateImage(p, "Glow", "Glow", {0, 80}, {520, 520});
    // The shadow has the icon's size and sits 10 units right of it and 12 below.
    auto* shadowImage = eng::UIFactory::CreateImage(p, "Shadow", "", {10, 68}, {300, 300});
    shadowImage->color = eng::Color(0, 0, 0, 0.28f);
    shadowImage->preserveAspect = true;
    auto* iconImage = eng::UIFactory::CreateImage(p, "Icon", "", {0, 80}, {300, 300});
    iconImage->preserveAspect = true;
    auto* ribbon = eng::UIFactory::CreateImage(p, "Ribbon", "PopupRibbon", {0, -190}, {760, 140});
    auto* text = eng::UIFactory::CreateLabel(ribbon->gameObject(), "Label", "", 54, {0, 8}, {680, 110});
    text->color = eng::Color::FromRGBA8(0xFF, 0xF4, 0xDC);
    text->autoSize = true;
    auto* description = eng::UIFactory::CreateLabel(p, "Description", "", 36, {0, -300}, {800, 90});
    description->color = eng::Color::FromRGBA8(0xFF, 0xF4, 0xDC);
    for (eng::Graphic* g :
         std::initializer_list<eng::Graphic*>{rays, raysBack, glow, shadowImage, iconImage, ribbon})
        g->raycastTarget = false;

    auto* godRay = p->AddComponent<GodRay>();
    // The two lists pair up by index: `rays` makes a full turn in 30 seconds, `raysBack` turns the
    // other way in 18.
    godRay->imageLayers = {rays, raysBack};
    godRay->layerSpeeds = {12.0f, -20.0f};

    auto* popup = root->AddComponent<ItemUnlockPopup>();
    popup->panel = group;
    popup->icon = iconImage;
    popup->shadow = shadowImage;
    popup->label = text;
    popup->descriptionLabel = description;
    // The panel was wired after the component was added, so hiding it here does not depend on when
    // Awake ran.
    group->alpha = 0;
    return popup;
}
