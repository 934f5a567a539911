/*
 * Puts a fully transparent image over an entry and gives it a button with no transition, so
 * presses are taken without any visible change.
 */
#include "UI/HitArea.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/UIFactory.h"

eng::Button* HitArea::Create(eng::GameObject* entry, eng::Vec2 size) {
    eng::Image* hit = eng::UIFactory::CreateImage(entry, "Hit Area", "", {}, size);
    hit->color = eng::Color::Clear();
    auto* button = hit->gameObject()->AddComponent<eng::Button>();
    button->targetGraphic = hit;
    button->transition = eng::Selectable::Transition::None;
    return button;
}
