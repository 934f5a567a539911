#pragma once
#include "engine/core/Math.h"

namespace eng {

// The game's one palette. The SVGs under assets/sprites use exactly these hex values (and the one
// outline weight below); change a colour here and there together.
struct Palette {
    // Felt of the table, from the lit centre to the shade under the rim.
    static constexpr Color FELT_LIGHT = Color::FromRGBA8(0x3E, 0x9A, 0x62);  // #3E9A62
    static constexpr Color FELT = Color::FromRGBA8(0x2E, 0x7D, 0x4F);        // #2E7D4F
    static constexpr Color FELT_DARK = Color::FromRGBA8(0x1F, 0x5C, 0x3A);   // #1F5C3A
    static constexpr Color FELT_DEEP = Color::FromRGBA8(0x15, 0x40, 0x2A);   // #15402A
    // Wooden rim.
    static constexpr Color WOOD_LIGHT = Color::FromRGBA8(0xB0, 0x78, 0x42);  // #B07842
    static constexpr Color WOOD = Color::FromRGBA8(0x8B, 0x5A, 0x2B);        // #8B5A2B
    static constexpr Color WOOD_DARK = Color::FromRGBA8(0x63, 0x3E, 0x1D);   // #633E1D
    // Paper and ink.
    static constexpr Color CREAM = Color::FromRGBA8(0xFF, 0xF4, 0xDC);    // #FFF4DC
    static constexpr Color PAPER = Color::FromRGBA8(0xF6, 0xE6, 0xC4);    // #F6E6C4
    static constexpr Color OUTLINE = Color::FromRGBA8(0x2B, 0x21, 0x18);  // #2B2118
    // Money.
    static constexpr Color GOLD_LIGHT = Color::FromRGBA8(0xFF, 0xE0, 0x8A);  // #FFE08A
    static constexpr Color GOLD = Color::FromRGBA8(0xF5, 0xB8, 0x2E);        // #F5B82E
    static constexpr Color GOLD_DARK = Color::FromRGBA8(0xC9, 0x8A, 0x12);   // #C98A12
    // Scratch coating.
    static constexpr Color SILVER_LIGHT = Color::FromRGBA8(0xD9, 0xDE, 0xE4);  // #D9DEE4
    static constexpr Color SILVER = Color::FromRGBA8(0xB8, 0xBE, 0xC6);        // #B8BEC6
    static constexpr Color SILVER_DARK = Color::FromRGBA8(0x8D, 0x94, 0x9E);   // #8D949E
    // Bold card colours.
    static constexpr Color RED = Color::FromRGBA8(0xE5, 0x48, 0x4D);     // #E5484D
    static constexpr Color ORANGE = Color::FromRGBA8(0xF2, 0x8C, 0x28);  // #F28C28
    static constexpr Color YELLOW = Color::FromRGBA8(0xFF, 0xD2, 0x3F);  // #FFD23F
    static constexpr Color GREEN = Color::FromRGBA8(0x5C, 0xC2, 0x5A);   // #5CC25A
    static constexpr Color TEAL = Color::FromRGBA8(0x2B, 0xB3, 0xA3);    // #2BB3A3
    static constexpr Color BLUE = Color::FromRGBA8(0x3A, 0x7B, 0xD5);    // #3A7BD5
    static constexpr Color PURPLE = Color::FromRGBA8(0x8E, 0x5B, 0xD0);  // #8E5BD0
    static constexpr Color PINK = Color::FromRGBA8(0xF0, 0x6C, 0xA8);    // #F06CA8
    // Soft shadows: black at this alpha (the SVG shadows use fill-opacity 0.28).
    static constexpr Color SHADOW = Color(0, 0, 0, 0.28f);
    static constexpr Color WHITE = Color(1, 1, 1, 1);

    // The one outline weight, in authored pixels (100 per world unit).
    static constexpr float OUTLINE_WIDTH = 6.0f;
    // What the screen is cleared to behind everything.
    static constexpr Color BACKGROUND = Color::FromRGBA8(0x14, 0x18, 0x16);  // #141816
};

}  // namespace eng
