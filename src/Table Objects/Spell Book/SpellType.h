#pragma once

// What a spell of the spell book does.
enum class SpellType {
    InstantScratch = 0,  // reveals every window of the open ticket
};
