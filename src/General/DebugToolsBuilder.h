#pragma once
#if SCRATCH_TABLE_DEV_TOOLS

class DebugTools;

// Builds the debug panel of the game scene on its own canvas: a scrolling column at the right edge,
// hidden until Shift+R, with the skip-to-act buttons on top, the panel's buttons below them, then the
// simulation's labels and the loan-id field. English only; the UI kit's buttons tinted grey.
class DebugToolsBuilder {
public:
    static constexpr int CANVAS_SORTING_ORDER = 250;  // over the HUD and the popups, under the menus
    static constexpr int ACT_COUNT = 5;

    static DebugTools* Build();
};

#endif
