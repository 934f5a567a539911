#pragma once
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/SceneSingleton.h"

namespace eng {
class CanvasScaler;
class GameObject;
class RectTransform;
}  // namespace eng

// The table screen in the window's shape. Wide and near-square windows keep the arrangement the
// builders made (shop on the left fifth, buttons along the top and the right). Tall windows get a
// portrait one: money and buttons in three rows along the top, the shop as a sheet along the bottom
// and the table between, which the camera fit fills. Every canvas of the screen is kept 1080 units
// wide in portrait, so the arrangement holds from 3:4 tablets to the tallest phones. Refits when the
// shape changes.
class TableScreenLayout : public eng::SceneSingleton<TableScreenLayout> {
public:
    // Canvas units of the 1080-wide portrait canvas.
    static constexpr float PORTRAIT_WIDTH = 1080;
    // The three rows along the top: money, the goal bar, the scratch mode and side buttons.
    static constexpr float PORTRAIT_TOP_BAND = 380;
    // The strip above the shop kept for the prestige button and an active challenge, and the band
    // the table wants to fill the width (its rim and gadgets across 1080 units).
    static constexpr float PORTRAIT_SHOP_MARGIN = 12;
    static constexpr float PORTRAIT_STRIP = 160;
    static constexpr float PORTRAIT_TABLE_BAND = 740;
    // The shop sheet takes what the table leaves, within these bounds.
    static constexpr float PORTRAIT_MIN_SHOP = 420;
    static constexpr float PORTRAIT_MAX_SHOP_SHARE = 0.42f;

    // Where a rectangle sits: what the builders set on a rectangle.
    struct Placement {
        eng::Vec2 anchorMin{0.5f, 0.5f};
        eng::Vec2 anchorMax{0.5f, 0.5f};
        eng::Vec2 pivot{0.5f, 0.5f};
        eng::Vec2 anchoredPosition{};
        eng::Vec2 sizeDelta{100, 100};
        // Only the anchors are moved (a panel that slides keeps its own positions).
        bool anchorsOnly = false;
        // On a tall window: the top anchor is the shop sheet's top (the sheet itself), or both
        // anchors sit on it (what stands on the strip above the sheet).
        bool shopSheet = false;
        bool onShop = false;
    };

    // Wide windows: canvas units (of the HUD's 1920 x 1080 reference) along the screen's edges that the
    // buttons take: the column right of the table (loans, skill tree), the row along the top (pause,
    // scratch mode, goal bar) and the one along the bottom (prestige). The table and the gadgets on its
    // rim are fitted between them and the shop's left fifth.
    static constexpr float LANDSCAPE_RIGHT_COLUMN = 320;
    static constexpr float LANDSCAPE_TOP_ROW = 150;
    static constexpr float LANDSCAPE_BOTTOM_ROW = 140;
    static constexpr float LANDSCAPE_SHOP_GAP = 10;
    // The right column's buttons (the loans, then the skill tree under them) reach this far down from
    // the top; below them the column is free down to the bottom row, but for its edge.
    static constexpr float LANDSCAPE_RIGHT_BUTTONS = 380;
    static constexpr float LANDSCAPE_EDGE = 30;

    // From this height-to-width ratio on a window is tall. A near-square window keeps the wide
    // arrangement: the portrait one's rows and shop would leave its table a thin band.
    static constexpr float PORTRAIT_MIN_RATIO = 1.25f;

    // True on a window clearly taller than it is wide.
    static bool IsPortrait(eng::Vec2 screen) { return screen.x > 0 && screen.y > screen.x * PORTRAIT_MIN_RATIO; }
    // True on a wide window narrower than the design's 16:9 (a 4:3 tablet).
    static bool NarrowerThanDesign(eng::Vec2 screen, eng::Vec2 reference = {1920, 1080});
    // The shares of the screen's height that the top rows and the shop (with the strip above it)
    // take in portrait; the table fills what lies between. Zero on a wide screen.
    static float TopInset(eng::Vec2 screen);
    // The shop sheet's share of the screen's height on a tall window (0 on a wide one): the table
    // gets its band first, the sheet what is left, at least PORTRAIT_MIN_SHOP units.
    static float ShopShare(eng::Vec2 screen);
    static float BottomInset(eng::Vec2 screen);

    // On a wide window: the part of the screen (pixels, y down) clear of the shop and the buttons,
    // for a HUD canvas drawn at `hudScale` pixels per unit. Empty on a tall window.
    static eng::Rect LandscapeTableArea(eng::Vec2 screen, float hudScale);
    // The same under the right column's buttons: from the shop to the screen's right edge, between
    // the skill tree button and the bottom row. Where the width holds the table back (a near-square
    // window) it is larger there than beside the column.
    static eng::Rect LandscapeTableAreaBelowButtons(eng::Vec2 screen, float hudScale);
    // The HUD canvas's scale on `screen` (its scaler's own answer; 1 without one).
    float HudScale(eng::Vec2 screen) const;

    // `rect` takes `portrait` on tall windows and what it has now on wide ones. A missing rectangle
    // is logged under `what`.
    void Place(eng::RectTransform* rect, const Placement& portrait, const std::string& what);
    // The canvas's scaler is switched to the portrait canvas on tall windows and back on wide ones.
    // A canvas whose widest panel needs more room is made `portraitWidth` units wide instead.
    void AddScaler(eng::CanvasScaler* scaler, float portraitWidth = PORTRAIT_WIDTH);
    // Arranges for the current screen now (also when it is the arrangement already there).
    void Refit();
    bool portrait() const { return portrait_; }

    void Start() override { Refit(); }
    void Update() override;

private:
    struct Entry {
        eng::Weak<eng::RectTransform> rect;
        Placement landscape, portrait;
    };
    struct ScalerEntry {
        eng::Weak<eng::CanvasScaler> scaler;
        eng::Vec2 reference{};
        float match = 0.5f;
        float portraitWidth = PORTRAIT_WIDTH;
    };
    void Apply(bool portrait);
    static void Put(eng::RectTransform* rect, const Placement& placement, float shopShare);
    std::vector<Entry> entries_;
    std::vector<ScalerEntry> scalers_;
    bool applied_ = false;
    bool portrait_ = false;
    bool narrow_ = false;
    float shopShare_ = 0;
};
