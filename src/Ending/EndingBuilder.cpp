/*
 * Builds the ending's objects and hands each of them to one EndingManager, which later shows,
 * moves and hides them. Build loads the layout, creates the manager, copies the chances and
 * timings into it and looks up the root objects to hide. BuildScenery then makes the world part
 * under a single root and BuildScreens the interface part, and the final credits come last. Both
 * helpers write straight into the manager's fields, so it has to exist before they run. Nothing is
 * played from here: what is built stays inactive, transparent or empty until the manager needs it.
 */
#include "Ending/EndingBuilder.h"

#include "Ending/EndingLayout.h"
#include "Ending/EndingManager.h"
#include "Ending/SmoothShake.h"
#include "General/CursorManager.h"
#include "Localization/LocalizationManager.h"
#include "Particles/God Rays/ItemUnlockPopup.h"
#include "Table Objects/The Machine/TarnwickButton.h"
#include "UI/Credits/CreditsBuilder.h"
#include "UI/Credits/CreditsMenu.h"
#include "UI/Credits/CreditsScroller.h"
#include "Tickets/Scripts/SymbolSlot.h"
#include "Tickets/Scripts/SymbolSlotRenderer.h"
#include "UI/ButtonProgressBar.h"
#include "UI/LocalizedText.h"
#include "UI/Pause Menu/PauseMenuBuilder.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/platform/Platform.h"
#include "engine/render/Palette.h"
#include "engine/render/ParticlePresets.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteAssets.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIFactory.h"

namespace {

constexpr const char* FOLDER = "Ending";
constexpr const char* CURSOR_FOLDER = "Cursors";

// The position is local to the parent, so when the manager moves and scales the scenery root the
// piece goes along. All pieces sit at depth 0 and rely on the sorting order for their layering.
eng::SpriteRenderer* WorldSprite(eng::GameObject* parent, const std::string& name, const std::string& sprite,
                                 eng::Vec2 pos, int order) {
    auto* obj = eng::GameObject::Create(name, parent);
    obj->transform().localPosition = eng::Vec3{pos, 0};
    auto* r = obj->AddComponent<eng::SpriteRenderer>();
    r->sprite = eng::SpriteAssets::Find(FOLDER, sprite);
    r->sortingOrder = order;
    return r;
}

// The room, the horizon, the city and the five windows scratched into the world.
void BuildScenery(EndingManager* manager, const EndingLayout& layout) {
    // Orders count up from this base: room 30000, horizon 30001, shaking pieces 30002, windows
    // from 30010, dust 30020, shockwave 30021. Ten windows fit below the dust; an eleventh would
    // share its order.
    const int order = EndingBuilder::WORLD_SORTING_ORDER;
    eng::GameObject* baked = eng::GameObject::Create("Final Chance Baked");
    // The manager keeps this root because it switches the whole scenery on through it and fits it
    // to the camera; everything built below hangs under it.
    manager->finalChanceBaked = baked;
    manager->room = WorldSprite(baked, "Room", "Room", {}, order);
    manager->horizon = WorldSprite(baked, "Horizon", "Horizon", {}, order + 1);
    for (size_t i = 0; i < layout.shaking.size(); ++i) {
        const EndingLayout::Shake& s = layout.shaking[i];
        eng::SpriteRenderer* r = WorldSprite(baked, s.sprite, s.sprite, s.position, order + 2);
        auto* shake = r->gameObject()->AddComponent<SmoothShake>();
        shake->strengthMult = s.strengthMult;
        // Scratch velocity is at most 0.2 units a frame: full rumble at a brisk stroke.
        shake->audioSourceMaxReference = 0.1f;
        // Only pieces marked for rumble get a source. It starts at volume 0 and without a clip;
        // the manager's ResolveSounds fills the clip in when an ending starts.
        if (s.rumble) {
            auto* source = r->gameObject()->AddComponent<eng::AudioSource>();
            source->bus = eng::AudioBus::SFX;
            source->loop = true;
            source->SetVolume(0);
            shake->audioSource = source;
        }
        // The manager uses this list twice: to set the shaking strength while the last window is
        // scratched, and to fade these pieces together with the horizon.
        manager->shakingObjects.emplace_back(shake);
    }
    // Each pass adds exactly one entry to scratchingSlots, cursorIcons and cursorIconsPressed. The
    // manager reads all three with the same index, so a window must never be skipped in just one
    // of them.
    for (size_t i = 0; i < layout.slots.size(); ++i) {
        const EndingLayout::Slot& s = layout.slots[i];
        auto* obj = eng::GameObject::Create("Horizon Window " + std::to_string(i + 1), baked);
        obj->transform().localPosition = eng::Vec3{s.position, 0};
        auto* slot = obj->AddComponent<SymbolSlot>();
        slot->coatingWidth = s.width;
        slot->coatingHeight = s.height;
        slot->coatingColor = s.coatingColor;
        slot->coatingCornerRadius = 16;
        slot->customScratchRatio = s.customScratchRatio;
        slot->iconVisible = false;
        // The windows are big: thin the flakes out so a fling stays cheap.
        slot->particleSkipCount = s.width * s.height > 20000 ? 6 : 2;
        // Every window gets its own order, one above the window before it.
        obj->AddComponent<SymbolSlotRenderer>()->sortingOrder = order + 10 + static_cast<int>(i);
        manager->scratchingSlots.emplace_back(slot);
        // The layout stores only the key; the pressed picture is the same name with "_Click"
        // added. Both results are stored even if a lookup finds nothing, and the manager falls
        // back to the default cursor for an incomplete pair.
        const std::string key = std::string(CursorManager::CURSOR_PREFIX) + s.cursor;
        manager->cursorIcons.push_back(eng::SpriteAssets::Find(CURSOR_FOLDER, key));
        manager->cursorIconsPressed.push_back(eng::SpriteAssets::Find(CURSOR_FOLDER, key + "_Click"));
    }

    // The manager moves this system to the scratch point every frame and runs it only while the
    // player is scratching.
    auto* dustObj = eng::GameObject::Create("Ending Dust", baked);
    auto* dust = dustObj->AddComponent<eng::ParticleSystem>();
    dust->settings = eng::ParticlePresets::Dust();
    dust->settings.rate = 40;
    dust->settings.colors = {eng::Palette::SILVER_LIGHT, eng::Palette::GOLD_LIGHT, eng::Palette::CREAM};
    dust->sprite = eng::SpriteAssets::Find("Particles", "Flake");
    dust->sortingOrder = order + 20;
    manager->scratchParticles = dust;

    // Starts from the flakes preset and turns looping off, so each Play from the manager's
    // Shockwave is one short burst, not a lasting stream.
    auto* waveObj = eng::GameObject::Create("Ending Shockwave", baked);
    auto* wave = waveObj->AddComponent<eng::ParticleSystem>();
    wave->settings = eng::ParticlePresets::Flakes();
    wave->settings.looping = false;
    wave->settings.duration = 0.15f;
    wave->settings.rate = 600;
    wave->settings.spread = 180;
    wave->settings.speedMin = 3;
    wave->settings.speedMax = 7;
    wave->settings.gravity = {0, -2};
    wave->settings.lifetimeMin = 0.5f;
    wave->settings.lifetimeMax = 0.9f;
    wave->settings.colors = {eng::Palette::GOLD, eng::Palette::GOLD_LIGHT, eng::Palette::WHITE};
    wave->sprite = eng::SpriteAssets::Find("Particles", "Flake");
    wave->sortingOrder = order + 21;
    manager->shockwaveParticles = wave;
    // Hidden from the start: nothing of it wakes (or draws from the game's random numbers) before the
    // finale shows it.
    baked->SetActive(false);
}

// The door light, the black screen, the win popup and the final screen, over the table's interface and
// under the death's fade.
void BuildScreens(EndingManager* manager, const EndingLayout& layout) {
    eng::Canvas* canvas = eng::UIFactory::CreateCanvas("Ending Canvas", {1920, 1080}, 0.5f,
                                                       EndingBuilder::CANVAS_SORTING_ORDER);
    eng::GameObject* root = canvas->gameObject();

    // Filled from the left and starting at 0, the light is invisible until the second ending
    // tweens the fill to 1. It takes no raycasts, so it can lie over the whole screen without
    // catching clicks.
    eng::Image* door = eng::UIFactory::CreateImage(root, "Door Light", "", {}, {1920, 1080});
    door->rectTransform()->Stretch(0);
    door->SetSprite(FOLDER, "DoorLight");
    door->type = eng::Image::Type::Filled;
    door->fillMethod = eng::Image::FillMethod::Horizontal;
    door->fillOrigin = eng::Image::FillOrigin::Left;
    door->fillAmount = 0;
    door->raycastTarget = false;
    manager->doorLightOverlay = door;

    // Present all along but fully transparent. The second ending sets the alpha to 1 in one step,
    // and the callback it gives to the death sets it back to 0.
    eng::Image* black = eng::UIFactory::CreateImage(root, "Black Screen", "", {}, {1920, 1080});
    black->rectTransform()->Stretch(0);
    black->color = eng::Color(0, 0, 0, 0);
    black->raycastTarget = false;
    manager->blackscreen = black;

    manager->winPopup = ItemUnlockPopup::Create(root, "Ending Win Popup");
    // A reference is kept, not the text: the manager asks for the localized string only when the
    // popup is shown.
    manager->winString = LocalizationManager::GetLocalizedStringReference("ending_win");

    // The final screen comes up over the final credits, which never close: on a canvas of its own
    // above theirs (and under the pause menu, which it lets open).
    eng::Canvas* finalCanvas = eng::UIFactory::CreateCanvas("Final Screen Canvas", {1920, 1080}, 0.5f,
                                                            EndingBuilder::FINAL_SCREEN_CANVAS_ORDER);
    // The manager needs the scaler to refit the final screen every frame while it is visible.
    manager->finalScreenScaler = finalCanvas->GetComponent<eng::CanvasScaler>();
    eng::RectTransform* screen = eng::UIFactory::CreateStretched(finalCanvas->gameObject(), "Final Screen");
    // The group gives the manager one alpha for the whole screen to fade in. The manager's Start
    // deactivates its object until then.
    auto* group = screen->gameObject()->AddComponent<eng::CanvasGroup>();
    manager->finalCanvasGroup = group;
    eng::UIFactory::CreateBackdrop(screen->gameObject(), "Backdrop", 0.85f);
    eng::Image* frame = eng::UIFactory::CreateImage(screen->gameObject(), "Frame", "PanelWood", {}, {1100, 640});
    eng::Label* title = eng::UIFactory::CreateLabel(frame->gameObject(), "Final Title", "", 72, {0, 210}, {1000, 110});
    title->bold = true;
    title->color = eng::Palette::CREAM;
    title->raycastTarget = false;
    LocalizedText::Bind(title, "ending_final_title");
    // Created empty: the manager writes the money and time into it after the credits. The length
    // depends on language and amounts, so the text may shrink from 44 down to 20 to fit.
    eng::Label* line = eng::UIFactory::CreateLabel(frame->gameObject(), "Final Time Label", "", 44, {0, 50}, {1000, 180});
    line->color = eng::Palette::CREAM;
    line->autoSize = true;
    line->minSize = 20;
    line->maxSize = 44;
    line->raycastTarget = false;
    manager->finalTimeLabel = line;
    manager->youveEarnedString = LocalizationManager::GetLocalizedStringReference("ending_youve_earned");
    manager->finalTimeLabelAllJackpotsColor = layout.finalTimeLabelAllJackpotsColor;
    manager->finalTimeLabelAllSuperJackpotsColor = layout.finalTimeLabelAllSuperJackpotsColor;

    ButtonProgressBar* hold = PauseMenuBuilder::CreateHoldButton(frame->gameObject(), "Final Prestige Button",
                                                                 "prestige_button", "Button_Green", 1.5f, -140);
    // Moves the hold button to the left so that it mirrors the main menu button at x = 230 on the
    // same height.
    if (auto* rt = hold->GetComponent<eng::RectTransform>()) rt->anchoredPosition = {-230, -170};
    manager->prestigeButton = hold;
    TarnwickButton* menu =
        TarnwickButton::Create(frame->gameObject(), "Final Main Menu Button", "", "Button_Blue", {230, -170});
    LocalizedText::BindButton(menu, "main_menu", 20, 40);
    // The inner button is stored, since the manager subscribes to its click and switches its
    // interactable flag.
    manager->mainMenuButton = menu->button;
}

}  // namespace

// An empty assetsFolder means the platform's own assets path. The layout lives only for this call,
// so whatever the manager needs later has to be copied into it here.
EndingManager* EndingBuilder::Build(eng::Scene& scene, const std::string& assetsFolder) {
    const EndingLayout layout =
        EndingLayout::Load(assetsFolder.empty() ? eng::Platform::AssetsPath() : assetsFolder);
    // The fields below have to be filled before the manager's Start runs: Start covers the windows
    // and subscribes to the buttons it finds at that moment, and does not look again.
    auto* manager = eng::GameObject::Create("EndingManager")->AddComponent<EndingManager>();
    manager->finalChanceWinChances = layout.finalChanceWinChances;
    manager->horizonFadeStartScratchRatio = layout.horizonFadeStartScratchRatio;
    manager->enableNextSlotDelay = layout.enableNextSlotDelay;
    manager->startCreditsDelay = layout.startCreditsDelay;
    manager->horizonMinAlphaBeforeFullyScratched = layout.horizonMinAlphaBeforeFullyScratched;
    manager->horizonFinalFadeDuration = layout.horizonFinalFadeDuration;
    manager->secondEndingWaitDurationSeconds = layout.secondEndingWaitDurationSeconds;
    manager->doorOpenDuration = layout.doorOpenDuration;
    manager->postDoorOpenDelay = layout.postDoorOpenDelay;
    manager->blackscreenDelay = layout.blackscreenDelay;
    manager->postKnockoutDelay = layout.postKnockoutDelay;

    // Only the scene's top-level objects are searched, and the first one with the name wins. A
    // nested object of that name is not found. A missing one is logged and skipped, so the finale
    // simply leaves it alone.
    for (const std::string& name : layout.objectsToDisable) {
        eng::GameObject* found = nullptr;
        for (const auto& root : scene.roots())
            if (root && root->name() == name) {
                found = root.get();
                break;
            }
        if (found)
            manager->objectsToDisable.emplace_back(found);
        else
            eng::Log::Error("Ending layout: no object \"" + name + "\" in the scene to hide in the finale");
    }
    BuildScenery(manager, layout);
    BuildScreens(manager, layout);
    // The final credits, on their own canvas over the scenery.
    const CreditsBuilder::FinalCredits credits = CreditsBuilder::BuildFinalCredits(nullptr, {});
    // The manager's Start hides the credits again, and StartCreditsLater shows and scrolls them.
    // If either pointer is missing there, the final screen follows without credits.
    manager->finalCredits = credits.menu;
    manager->creditsScroller = credits.scroller;
    return manager;
}
