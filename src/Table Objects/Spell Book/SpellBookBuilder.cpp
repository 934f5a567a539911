/*
 * Builds the spell book from a canvas down: an outer rectangle that holds the components, an inner
 * panel that is shown and hidden, and the spell's button with its glint and cooldown bar in that
 * panel. The particle burst is a separate object outside the canvas. Each piece is made before the
 * component that refers to it, and the references are then handed to Spell, AnimatedUIPanel and
 * SpellBook. The returned book starts with its panel switched off.
 */
#include "Table Objects/Spell Book/SpellBookBuilder.h"

#include "Table Objects/Spell Book/Spell.h"
#include "Table Objects/Spell Book/SpellBook.h"
#include "Table Objects/Subscription Bot/AnimatedUIPanel.h"
#include "UI/ProgressBar.h"
#include "engine/core/GameObject.h"
#include "engine/render/Palette.h"
#include "engine/render/ParticlePresets.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteAssets.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIFactory.h"

namespace {
// Over the table's HUD (10), beside the trash button (20), under the popups (200).
constexpr int SPELL_BOOK_CANVAS_ORDER = 15;
// The burst shows over the open card (it draws at a million).
constexpr int BURST_SORTING_ORDER = 1000010;
// In canvas units of the 1920 x 1080 layout. The outer rectangle and the panel share this size, so
// a change here keeps the two in step.
constexpr float PANEL_WIDTH = 200;
constexpr float PANEL_HEIGHT = 260;
constexpr float ICON_SIZE = 130;
}  // namespace

SpellBook* BuildSpellBook() {
    eng::Canvas* canvas =
        eng::UIFactory::CreateCanvas("Spell Book Canvas", {1920, 1080}, 0.5f, SPELL_BOOK_CANVAS_ORDER);
    eng::RectTransform* bookRect =
        eng::UIFactory::CreateRect(canvas->gameObject(), "Spell Book", {}, {PANEL_WIDTH, PANEL_HEIGHT});
    eng::GameObject* bookObj = bookRect->gameObject();

    eng::Image* panelImage =
        eng::UIFactory::CreateImage(bookObj, "Panel", "SpellPanel", {}, {PANEL_WIDTH, PANEL_HEIGHT});
    eng::GameObject* panel = panelImage->gameObject();
    // Only the inner panel is switched off. AnimatedUIPanel and SpellBook go on the outer object,
    // which stays active while the panel is hidden.
    panel->SetActive(false);

    // The instant scratch: its icon is its button, the bar below fills while it recharges.
    eng::Button* button = eng::UIFactory::CreateButton(panel, "Instant Scratch", "", "Spell_InstantScratch",
                                                       {0, 30}, {ICON_SIZE, ICON_SIZE});
    if (eng::GameObject* label = button->gameObject()->Find("Label")) label->SetActive(false);
    eng::Image* icon = button->gameObject()->GetComponent<eng::Image>();
    if (icon) icon->preserveAspect = true;
    eng::Image* glint =
        eng::UIFactory::CreateImage(button->gameObject(), "Glint", "SpellGlint", {}, {30, ICON_SIZE});
    // Keeps the glint out of pointer hits, so a press over it still lands on the spell's button.
    glint->raycastTarget = false;
    // The two markers give the ends of the glint's path: x runs from -65 - 30 = -95 to 95, so the
    // strip starts and stops beyond the icon's edges.
    eng::RectTransform* glintStart =
        eng::UIFactory::CreateRect(button->gameObject(), "Glint Start", {-ICON_SIZE / 2 - 30, 0}, {1, 1});
    eng::RectTransform* glintEnd =
        eng::UIFactory::CreateRect(button->gameObject(), "Glint End", {ICON_SIZE / 2 + 30, 0}, {1, 1});
    // The icon is centred at y 30 and reaches down to -35; the bar spans -68 to -92, which leaves
    // 33 units between them.
    ProgressBar* bar = ProgressBar::Create(panel, "Cooldown Bar", {0, -80}, {150, 24}, "BarFillWhite");
    bar->color = eng::Palette::TEAL;

    // Created without a parent, so the panel's scaling and switching off do not touch the burst.
    eng::GameObject* burstObj = eng::GameObject::Create("Spell Burst");
    auto* burst = burstObj->AddComponent<eng::ParticleSystem>();
    burst->settings = eng::ParticlePresets::Confetti();
    // These changes must follow the preset, since assigning the whole settings object would
    // overwrite them.
    burst->settings.looping = false;
    burst->settings.duration = 0.15f;
    burst->settings.rate = 400;
    burst->settings.shape = eng::ParticleSystem::Shape::Box;
    burst->settings.shapeSize = {1.6f, 2.2f};
    burst->settings.gravity = {0, -1.0f};
    burst->settings.colors = {eng::Palette::TEAL, eng::Palette::YELLOW, eng::Palette::CREAM};
    burst->sprite = eng::SpriteAssets::Find("Particles", "Sparkle");
    burst->sortingOrder = BURST_SORTING_ORDER;

    auto* spell = button->gameObject()->AddComponent<Spell>();
    spell->icon = icon;
    spell->button = button;
    spell->cooldownBar = bar;
    spell->highlight = glint->rectTransform();
    spell->highlightStart = glintStart;
    spell->highlightEnd = glintEnd;
    spell->highlightDuration = 0.5f;
    spell->effectParticles = burst;

    // No outsideScreenPos is set, so the panel scales in and out. The scaling acts on the panel
    // while followRect is the outer rectangle, so following the ticket and animating do not write
    // to the same transform.
    auto* animated = bookObj->AddComponent<AnimatedUIPanel>();
    animated->panel = panel;
    animated->panelTransform = eng::RectTransform::Of(panel);
    auto* book = bookObj->AddComponent<SpellBook>();
    book->animatedPanel = animated;
    book->followRect = bookRect;
    return book;
}
