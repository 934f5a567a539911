#pragma once
class SpellBook;

// The spell book's panel with its one spell on a screen canvas of its own, and the spell's burst in
// the world. The book stays in the scene; its panel shows only once it is unlocked and a card is open.
SpellBook* BuildSpellBook();
