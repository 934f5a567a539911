#include "UI/TableScreenLayout.h"

#include <algorithm>

#include "General/CameraZoomToFit.h"
#include "UI/Ticket Shop/Scripts/ShopRowBuilder.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/Graphics.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"

namespace {

eng::Vec2 Screen() {
    eng::Engine* engine = eng::Engine::Instance();
    return engine ? engine->Graphics().ScreenSize() : eng::Vec2{};
}

// The portrait canvas's height for a screen (its width is always PORTRAIT_WIDTH).
float PortraitHeight(eng::Vec2 screen) {
    return TableScreenLayout::PORTRAIT_WIDTH * screen.y / screen.x;
}

}  // namespace

bool TableScreenLayout::NarrowerThanDesign(eng::Vec2 screen, eng::Vec2 reference) {
    return screen.x > 0 && screen.y > 0 && reference.x > 0 && reference.y > 0 &&
           screen.x * reference.y < screen.y * reference.x;
}

float TableScreenLayout::TopInset(eng::Vec2 screen) {
    if (!IsPortrait(screen)) return 0;
    return PORTRAIT_TOP_BAND / PortraitHeight(screen);
}

float TableScreenLayout::BottomInset(eng::Vec2 screen) {
    if (!IsPortrait(screen)) return 0;
    return ShopShare(screen) + (PORTRAIT_SHOP_MARGIN + PORTRAIT_STRIP) / PortraitHeight(screen);
}

float TableScreenLayout::ShopShare(eng::Vec2 screen) {
    if (!IsPortrait(screen)) return 0;
    const float height = PortraitHeight(screen);
    const float left = height - PORTRAIT_TOP_BAND - PORTRAIT_SHOP_MARGIN - PORTRAIT_STRIP - PORTRAIT_TABLE_BAND;
    const float shop = std::clamp(left, PORTRAIT_MIN_SHOP, PORTRAIT_MAX_SHOP_SHARE * height);
    return std::min(shop / height, PORTRAIT_MAX_SHOP_SHARE);
}

namespace {

// The part of a wide screen between the shop and `rightUnits`, `topUnits` and `bottomUnits` of the
// HUD (drawn at `k` pixels per unit) from the other edges.
eng::Rect AreaRightOfShop(eng::Vec2 screen, float k, float rightUnits, float topUnits, float bottomUnits) {
    const float left = ShopRowBuilder::SIDE_SHARE * screen.x + TableScreenLayout::LANDSCAPE_SHOP_GAP * k;
    const float right = screen.x - rightUnits * k;
    const float top = topUnits * k;
    const float bottom = screen.y - bottomUnits * k;
    // A window too small for the rows still leaves the table a band in the middle.
    const float w = std::max(screen.x * 0.3f, right - left), h = std::max(screen.y * 0.3f, bottom - top);
    return {right - left >= w ? left : (screen.x - w) / 2, bottom - top >= h ? top : (screen.y - h) / 2, w, h};
}

}  // namespace

eng::Rect TableScreenLayout::LandscapeTableArea(eng::Vec2 screen, float hudScale) {
    if (IsPortrait(screen) || !(screen.x > 0 && screen.y > 0)) return {};
    return AreaRightOfShop(screen, hudScale > 0 ? hudScale : 1, LANDSCAPE_RIGHT_COLUMN, LANDSCAPE_TOP_ROW,
                           LANDSCAPE_BOTTOM_ROW);
}

eng::Rect TableScreenLayout::LandscapeTableAreaBelowButtons(eng::Vec2 screen, float hudScale) {
    if (IsPortrait(screen) || !(screen.x > 0 && screen.y > 0)) return {};
    return AreaRightOfShop(screen, hudScale > 0 ? hudScale : 1, LANDSCAPE_EDGE, LANDSCAPE_RIGHT_BUTTONS,
                           LANDSCAPE_BOTTOM_ROW);
}

float TableScreenLayout::HudScale(eng::Vec2 screen) const {
    for (const ScalerEntry& entry : scalers_)
        if (const eng::CanvasScaler* scaler = entry.scaler.Get()) return scaler->ScaleFactorFor(screen);
    return 1;
}

void TableScreenLayout::Place(eng::RectTransform* rect, const Placement& portrait, const std::string& what) {
    if (!rect) {
        eng::Log::Error("Table layout: no " + what + " to arrange for tall windows");
        return;
    }
    Entry entry;
    entry.rect = rect;
    entry.landscape = {rect->anchorMin,        rect->anchorMax, rect->pivot,
                       rect->anchoredPosition, rect->sizeDelta, portrait.anchorsOnly};
    entry.portrait = portrait;
    // Placed while already arranged for a tall window: takes its place at once.
    if (applied_ && portrait_) Put(rect, portrait, shopShare_);
    entries_.push_back(entry);
}

void TableScreenLayout::AddScaler(eng::CanvasScaler* scaler, float portraitWidth) {
    if (!scaler) {
        eng::Log::Error("Table layout: a canvas without a scaler cannot follow the window's shape");
        return;
    }
    scalers_.push_back({scaler, scaler->referenceResolution, scaler->matchWidthOrHeight,
                        portraitWidth > 0 ? portraitWidth : PORTRAIT_WIDTH});
    if (applied_) Apply(portrait_);
}

void TableScreenLayout::Put(eng::RectTransform* rect, const Placement& p, float shopShare) {
    rect->anchorMin = p.anchorMin;
    rect->anchorMax = p.anchorMax;
    if (p.shopSheet) rect->anchorMax.y = shopShare;
    if (p.onShop) rect->anchorMin.y = rect->anchorMax.y = shopShare;
    if (p.anchorsOnly) return;
    rect->pivot = p.pivot;
    rect->anchoredPosition = p.anchoredPosition;
    rect->sizeDelta = p.sizeDelta;
}

void TableScreenLayout::Update() {
    const eng::Vec2 screen = Screen();
    // A minimised window has no shape: whatever was there stays.
    if (!(screen.x > 0 && screen.y > 0)) return;
    if (!applied_ || IsPortrait(screen) != portrait_ || (!portrait_ && NarrowerThanDesign(screen) != narrow_) ||
        (portrait_ && ShopShare(screen) != shopShare_))
        Apply(IsPortrait(screen));
}

void TableScreenLayout::Refit() {
    const eng::Vec2 screen = Screen();
    if (!(screen.x > 0 && screen.y > 0)) return;
    Apply(IsPortrait(screen));
}

void TableScreenLayout::Apply(bool portrait) {
    applied_ = true;
    portrait_ = portrait;
    const eng::Vec2 screen = Screen();
    narrow_ = !portrait && NarrowerThanDesign(screen);
    shopShare_ = ShopShare(screen);
    for (const Entry& entry : entries_)
        if (eng::RectTransform* rect = entry.rect.Get())
            Put(rect, portrait ? entry.portrait : entry.landscape, shopShare_);
    for (const ScalerEntry& entry : scalers_) {
        eng::CanvasScaler* scaler = entry.scaler.Get();
        if (!scaler) continue;
        const bool narrow = !portrait && NarrowerThanDesign(screen, entry.reference);
        if (portrait) {
            // Width-matched: 1080 units across whatever the height.
            scaler->referenceResolution = {entry.portraitWidth, entry.portraitWidth * 16 / 9};
            scaler->matchWidthOrHeight = 0;
        } else {
            scaler->referenceResolution = entry.reference;
            // Narrower than the design (a 4:3 tablet): matched to the width, so the top row keeps
            // the design's spacing instead of closing up over the goal bar.
            scaler->matchWidthOrHeight = narrow ? 0 : entry.match;
        }
    }
    // The table is fitted between the rows and the shop: the camera works it out from the insets.
    if (CameraZoomToFit* fit = CameraZoomToFit::Current()) fit->UpdateBaseZoom();
}
