#pragma once
class ScratchBot;

// The scratch bot at the table's upper left, inside the reach of a dragged ticket, with its intake,
// output, work animation, flakes and labels; hidden until its upgrade or perk.
ScratchBot* BuildScratchBot();
