#pragma once
class EggTimer;

// The egg timer at the table's upper right rim with its charge bar, hidden until its upgrade or perk.
EggTimer* BuildEggTimer();
