#pragma once
class Fan;
class StickyMat;

// The fan on the table's left rim below the scratch bot, both its looks (hand and electric), the
// electric battery bar and stop button; hidden until its upgrade, perk or challenge reward.
Fan* BuildFan();
// The sticky mat at the bottom of the felt, below the landing lane; hidden until its upgrade.
StickyMat* BuildStickyMat();
