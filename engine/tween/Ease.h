#pragma once
#include <string>
#include <string_view>

namespace eng {

// The standard easing curves. OutBack (panels flying in) and InSine (flying out) are the ones the
// game leans on most.
// clang-format off
enum class Ease {
    Linear,
    InSine, OutSine, InOutSine,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InQuint, OutQuint, InOutQuint,
    InExpo, OutExpo, InOutExpo,
    InCirc, OutCirc, InOutCirc,
    InBack, OutBack, InOutBack,
    InElastic, OutElastic, InOutElastic,
    InBounce, OutBounce, InOutBounce,
    Count
};
// clang-format on

// Eased value of t in [0, 1]. `overshoot` shapes the Back eases (1.70158 is the classic amount).
float EvaluateEase(Ease ease, float t, float overshoot = 1.70158f);

// "OutBack", "outBack", "out-back" and "OUT_BACK" all name the same ease. Unknown names log and give
// Linear.
Ease ParseEase(std::string_view name);
const char* EaseName(Ease ease);

}  // namespace eng
