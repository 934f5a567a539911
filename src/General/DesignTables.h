#pragma once
#include <array>

// The eleven design tables: the sheet each is authored in (design/sheets/<sheet>.csv) and the document
// the game reads (assets/data/<document>). One list, shared by the registry and the sheet importer.
struct DesignTable {
    const char* sheet;
    const char* document;
};

inline constexpr std::array<DesignTable, 11> DESIGN_TABLES{{
    {"Tickets", "tickets.json"},
    {"Symbols", "symbols.json"},
    {"Upgrades", "upgrades.json"},
    {"Perks", "perks.json"},
    {"Dialogues", "dialogues.json"},
    {"Money goals", "progressionGoals.json"},
    {"Challenges", "challenges.json"},
    {"Achievements", "achievements.json"},
    {"Loans", "loans.json"},
    {"Cosmetics", "cosmetics.json"},
    {"Machine tiers", "machineTiers.json"},
}};

// Indexes into DESIGN_TABLES, in the registry's load order.
enum class DesignTableIndex : int {
    Tickets,
    Symbols,
    Upgrades,
    Perks,
    Dialogues,
    ProgressionGoals,
    Challenges,
    Achievements,
    Loans,
    Cosmetics,
    MachineTiers,
};
