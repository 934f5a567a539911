#pragma once

// Puts the table's gadgets into the scene being built, each hidden on its own object at the table's
// edge until its upgrade (or perk) shows it; the spell book stays shown and waits to be unlocked.
// Hands the trash can to the upgrade shop when the shop is already built.
void BuildTableGadgets();
