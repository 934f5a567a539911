/*
 * Shows a value within a range as a horizontally filled image. LateUpdate reapplies the public
 * values after the frame's updates, so callers just set Current, Minimum, Maximum or color and the
 * bar follows.
 */
#include "UI/ProgressBar.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIFactory.h"

float ProgressBar::FillFor(float current, float minimum, float maximum) {
    float range = maximum - minimum;
    // An empty or non-finite range cannot be divided by, so the bar is either full or empty: with
    // both ends at 5, a current of 5 gives 1 and 4 gives 0.
    if (!(std::isfinite(range)) || range == 0) return current >= maximum ? 1.0f : 0.0f;
    float share = (current - minimum) / range;
    // std::clamp would let NaN through, so it is caught first. Otherwise 15 between 10 and 20
    // gives 0.5, and 25 is cut to 1.
    if (std::isnan(share)) return 0;
    return std::clamp(share, 0.0f, 1.0f);
}

void ProgressBar::Start() {
    images.clear();
    std::vector<eng::Image*> found;
    gameObject()->GetComponentsInChildren<eng::Image>(found, true);
    for (auto* image : found) images.emplace_back(image);
    UpdateBar();
}

void ProgressBar::LateUpdate() {
    UpdateBar();
}

void ProgressBar::UpdateBar() {
    if (auto* mask = Mask.Get()) mask->fillAmount = FillFor(Current, Minimum, Maximum);
    if (auto* fill = Fill.Get()) fill->color = color;
}

ProgressBar* ProgressBar::Create(eng::GameObject* parent, const char* name, eng::Vec2 anchoredPosition,
                                 eng::Vec2 size, const char* fillSprite) {
    auto* background = eng::UIFactory::CreateImage(parent, name, "BarBackground", anchoredPosition, size);
    auto* root = background->gameObject();
    auto* mask = eng::UIFactory::CreateImage(root, "Mask", fillSprite);
    eng::RectTransform::Of(mask->gameObject())->Stretch(6);
    mask->type = eng::Image::Type::Filled;
    mask->fillMethod = eng::Image::FillMethod::Horizontal;
    mask->raycastTarget = false;
    background->raycastTarget = false;
    auto* bar = root->AddComponent<ProgressBar>();
    bar->Mask = mask;
    // One image serves as both, so the same sprite is cut to the share and tinted.
    bar->Fill = mask;
    bar->UpdateBar();
    return bar;
}
