#pragma once

// Puts the table's gadgets into the scene being built, each hidden on its own object at the table's
// edge until its upgrade (or perk) shows it; the spell book stays shown and waits to be unlocked.
// Hands the trash can to the upgrade shop when the shop is already built.
void BuildTableGadgets();

#include "engine/core/Math.h"

class TrashCan;
// The trash can alone (hidden), with its pictures and the open card's trash button.
TrashCan* BuildTrashCan(eng::Vec2 position);
