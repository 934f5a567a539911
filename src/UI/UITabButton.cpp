/*
 * Keeps a tab's page and face colour in step with its two flags. Both setters work the colour out
 * from both flags, locked first, so they can be called in either order.
 */
#include "UI/UITabButton.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"

void UITabButton::SetSelected(bool value) {
    selected = value;
    if (auto* page = panel.Get()) page->SetActive(value);
    // A locked tab keeps its locked face whichever tab is picked.
    if (auto* face = image.Get()) face->color = locked ? lockedColor : value ? selectedColor : defaultColor;
}

void UITabButton::SetLocked(bool value) {
    locked = value;
    if (auto* b = button.Get()) b->SetInteractable(!locked);
    if (auto* face = image.Get())
        face->color = locked ? lockedColor : selected ? selectedColor : defaultColor;
}
