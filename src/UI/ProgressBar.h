#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace eng {
class Image;
}

// A fill bar: the mask image's fill amount shows where Current sits between Minimum and Maximum.
// Owners set Current and either wait for the next frame or call UpdateBar().
class ProgressBar : public eng::Component {
public:
    float Minimum = 0;
    float Maximum = 1;
    float Current = 0;
    eng::Weak<eng::Image> Mask;
    eng::Weak<eng::Image> Fill;
    eng::Color color = eng::Color::White();
    // Every image below the bar, for owners that fade or tint the whole bar.
    std::vector<eng::Weak<eng::Image>> images;

    void UpdateBar();
    // The share of the bar that is filled, 0..1. A bar whose range is empty is full once Current
    // reaches it and empty below; a value that is not a number shows an empty bar.
    static float FillFor(float current, float minimum, float maximum);

    void Start() override;
    void LateUpdate() override;

    // The standard look: a sliced background, a filled mask with the coloured fill inside it.
    static ProgressBar* Create(eng::GameObject* parent, const char* name, eng::Vec2 anchoredPosition,
                               eng::Vec2 size, const char* fillSprite = "BarFill");
};
