#pragma once
#include <string>
#include <vector>

#include "engine/core/Math.h"

// The designers' values of the ending as laid out in "Ending.json" under the templates: the win
// chances, the timings, which of the scene's root objects the finale hides, the horizon windows
// (place, coating size and colour, reveal share, cursor key) and the shaking scenery.
class EndingLayout {
public:
    static constexpr const char* FILE_NAME = "Ending.json";

    struct Slot {
        eng::Vec2 position{};
        int width = 100;
        int height = 100;
        float customScratchRatio = 0.6f;
        eng::Color coatingColor = eng::Color::FromRGBA8(184, 188, 196);
        // "Cursor_" + key and "Cursor_" + key + "_Click" in the cursor folder.
        std::string cursor;
    };
    struct Shake {
        std::string sprite;
        eng::Vec2 position{};
        float strengthMult = 1;
        bool rumble = false;
    };

    std::vector<float> finalChanceWinChances{25, 50, 100, 175, 275, 400, 550};
    float horizonFadeStartScratchRatio = 0.83f;
    float enableNextSlotDelay = 1;
    float startCreditsDelay = 2;
    float horizonMinAlphaBeforeFullyScratched = 0.2f;
    float horizonFinalFadeDuration = 0.2f;
    float secondEndingWaitDurationSeconds = 300;
    float doorOpenDuration = 2.5f;
    float postDoorOpenDelay = 1;
    float blackscreenDelay = 0.4f;
    float postKnockoutDelay = 3;
    std::vector<std::string> objectsToDisable;
    std::vector<Slot> slots;
    std::vector<Shake> shaking;
    eng::Color finalTimeLabelAllJackpotsColor = eng::Color::FromRGBA8(0xF5, 0xB8, 0x2E);
    eng::Color finalTimeLabelAllSuperJackpotsColor = eng::Color::FromRGBA8(0xF0, 0x6C, 0xA8);

    // The layout from its JSON text; damaged members keep their defaults, each with a line in
    // `errors`. Text that is no layout at all gives the defaults and says so.
    static EndingLayout Parse(const std::string& text, std::vector<std::string>& errors);
    // The shipped file (assets/templates), or the defaults with a logged error.
    static EndingLayout Load(const std::string& assetsFolder);

    // The rules the shipped layout keeps: an odd, non-empty list of chances within 0..1000, at least one
    // window, the last reveal share above the horizon's fade start, a cursor per window, timings not
    // negative. `cursorExists` answers whether a cursor sprite of that name ships.
    std::vector<std::string> Check(bool (*cursorExists)(const std::string& name)) const;
};
