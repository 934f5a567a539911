/*
 * Paints the selected state and forwards each click with the button itself, so the subscriber
 * knows which one was pressed.
 */
#include "UI/MultiBuyButton.h"

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"

void MultiBuyButton::SetSelected(bool selected) {
    selected_ = selected;
    if (eng::Image* bg = bgImage.Get()) bg->color = selected ? selectedColor : notSelectedColor;
}

void MultiBuyButton::Start() {
    if (eng::Button* b = button.Get())
        subscriptions += b->onClick.Subscribe([this] { OnButtonClicked.Invoke(this); });
}
