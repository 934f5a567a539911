#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include "Tickets/Scripts/BrushImage.h"
#include "engine/core/Math.h"

// The CPU scratch mask of one symbol slot: one byte per coating pixel, brush alpha added with
// saturation. A pixel counts as cleared when it crosses from <= 127 to >= 128, which is exactly the
// float test "m <= 0.5 and m + a > 0.5" for alphas of k/255. The mask is the only truth: the visible
// coating is derived from it through the dirty rectangle.
//
// Rows run from the bottom up (row 0 = bottom), as texture coordinates do: a uv of (0, 0) is the
// bottom-left pixel.
class ScratchMask {
public:
    struct Pixel {
        uint16_t x, y;
    };
    // Pixels touched since the dirty rectangle was last taken; empty when w or h is 0.
    struct DirtyRect {
        int x = 0, y = 0, w = 0, h = 0;
        bool Empty() const { return w <= 0 || h <= 0; }
    };

    static constexpr int MAX_SIZE = 4096;
    static constexpr uint8_t CLEARED = 255;

    // Sizes the mask; every pixel covered. Reserves the newly-cleared list for the whole mask, so
    // nothing allocates while scratching. Sizes outside 1..MAX_SIZE give an empty mask (false).
    bool Init(int width, int height);
    // Marks a pixel as already cleared (transparent coating, off screen); counted once.
    void PreClear(int x, int y);
    // Pre-clears every pixel whose coating alpha is exactly 0; `coatingAlpha` holds width*height.
    void PreClearTransparent(const std::vector<uint8_t>& coatingAlpha);

    bool IsValid() const { return width_ > 0 && height_ > 0; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    int PixelCount() const { return width_ * height_; }
    int ClearedCount() const { return cleared_; }
    // Cleared share as the slot compares it: an int count over the pixel count, in single precision.
    float Share() const {
        return IsValid() ? static_cast<float>(cleared_) / static_cast<float>(PixelCount()) : 0.0f;
    }
    uint8_t At(int x, int y) const { return mask_[static_cast<size_t>(y) * width_ + x]; }
    bool IsCleared(int x, int y) const { return At(x, y) >= 128; }
    const uint8_t* Data() const { return mask_.data(); }

    // One stamp with its centre at `uv`: origin x0 = uv.x * W - bw * 0.5 and y0 = uv.y * H - bh * 0.5,
    // truncated toward zero; clipped to the mask. Returns the pixels it newly cleared.
    int Stamp(eng::Vec2 uv, const BrushImage& brush);
    // A stroke: without `from` a single stamp at `to`; with it, n = ceil(distance * steps) + 1 stamps
    // at t = i / n (t = 0 when n is 0), the stamp at t = 0 included. Stamps that cannot reach the mask
    // are skipped without changing the result. Returns the pixels newly cleared.
    int Stroke(std::optional<eng::Vec2> from, eng::Vec2 to, const BrushImage& brush, int steps);
    // Whether any stamp of the stroke could touch the mask (a cheap test on the widened bounds).
    bool StrokeMayTouch(std::optional<eng::Vec2> from, eng::Vec2 to, const BrushImage& brush) const;

    // Newly cleared pixels, in the order they crossed, since the list was last cleared.
    const std::vector<Pixel>& NewlyCleared() const { return newlyCleared_; }
    void ClearNewlyCleared() { newlyCleared_.clear(); }

    const DirtyRect& Dirty() const { return dirty_; }
    DirtyRect TakeDirty() {
        DirtyRect d = dirty_;
        dirty_ = {};
        return d;
    }

private:
    void MarkDirty(int x0, int y0, int x1, int y1);  // half-open
    // The interval of t in which a stamp centre can reach the mask on one axis.
    static bool AxisRange(float a, float b, int size, int brushSize, float& tMin, float& tMax);

    int width_ = 0;
    int height_ = 0;
    int cleared_ = 0;
    std::vector<uint8_t> mask_;
    std::vector<Pixel> newlyCleared_;
    DirtyRect dirty_;
};
