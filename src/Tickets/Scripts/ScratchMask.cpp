/*
 * Tracks how far each pixel has been scratched, as a byte that brush alpha is added to until it
 * saturates; a pixel counts as cleared from 128 up. Stroke spreads stamps along a segment,
 * AxisRange cuts away the part that cannot reach the mask, and Stamp does the adding. Stamp also
 * keeps three records in step: the list of pixels that just crossed the threshold, their running
 * count and the changed rectangle. Init has to succeed before stamping has an effect.
 */
#include "Tickets/Scripts/ScratchMask.h"

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

bool ScratchMask::Init(int width, int height) {
    // Reset everything before the size check, so a refused size leaves an empty mask, not the
    // previous one.
    width_ = height_ = cleared_ = 0;
    mask_.clear();
    newlyCleared_.clear();
    dirty_ = {};
    if (width < 1 || height < 1 || width > MAX_SIZE || height > MAX_SIZE) return false;
    width_ = width;
    height_ = height;
    mask_.assign(static_cast<size_t>(width) * height, 0);
    // A stroke can clear at most every pixel once, so this capacity is never outgrown.
    newlyCleared_.reserve(mask_.size());
    // The changed rectangle starts as the whole mask.
    dirty_ = {0, 0, width, height};
    return true;
}

void ScratchMask::PreClear(int x, int y) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    uint8_t& m = mask_[static_cast<size_t>(y) * width_ + x];
    // Only a pixel still below the threshold raises the count, so clearing the same one twice
    // counts once. Unlike Stamp, this does not add the pixel to newlyCleared_.
    if (m < 128) ++cleared_;
    m = CLEARED;
}

void ScratchMask::PreClearTransparent(const std::vector<uint8_t>& coatingAlpha) {
    // A coating of another size is ignored altogether, as its indices would not match. Only an
    // alpha of exactly 0 clears; a faint edge pixel must still be scratched.
    if (coatingAlpha.size() != mask_.size()) return;
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x)
            if (coatingAlpha[static_cast<size_t>(y) * width_ + x] == 0) PreClear(x, y);
}

// x1 and y1 are exclusive. The result is the bounding box of old and new: {2, 0, 3, 1} joined with
// (4, 2) to (8, 5) gives {2, 0, 6, 5}, including pixels neither one touched.
void ScratchMask::MarkDirty(int x0, int y0, int x1, int y1) {
    if (dirty_.Empty()) {
        dirty_ = {x0, y0, x1 - x0, y1 - y0};
        return;
    }
    const int nx0 = std::min(dirty_.x, x0), ny0 = std::min(dirty_.y, y0);
    const int nx1 = std::max(dirty_.x + dirty_.w, x1), ny1 = std::max(dirty_.y + dirty_.h, y1);
    dirty_ = {nx0, ny0, nx1 - nx0, ny1 - ny0};
}

// Centres the brush on `uv`, clips it to the mask and returns how many pixels crossed the
// threshold. On a mask 8 wide, a brush 10 wide at uv.x 0.25 starts at 2 - 5 = -3, so brush columns
// 3 to 9 land on mask columns 0 to 6.
int ScratchMask::Stamp(eng::Vec2 uv, const BrushImage& brush) {
    if (!IsValid() || brush.IsEmpty()) return 0;
    const int bw = brush.width, bh = brush.height;
    const float fx = uv.x * static_cast<float>(width_) - static_cast<float>(bw) * 0.5f;
    const float fy = uv.y * static_cast<float>(height_) - static_cast<float>(bh) * 0.5f;
    // Also rejects NaN and keeps the casts below in range.
    if (!(fx > -static_cast<float>(bw) - 1.0f && fx < static_cast<float>(width_) + 1.0f)) return 0;
    if (!(fy > -static_cast<float>(bh) - 1.0f && fy < static_cast<float>(height_) + 1.0f)) return 0;
    const int x0 = static_cast<int>(fx);  // toward zero
    const int y0 = static_cast<int>(fy);
    const int i0 = std::max(0, -x0), i1 = std::min(bw, width_ - x0);
    const int j0 = std::max(0, -y0), j1 = std::min(bh, height_ - y0);
    if (i0 >= i1 || j0 >= j1) return 0;
    MarkDirty(x0 + i0, y0 + j0, x0 + i1, y0 + j1);

    const int len = i1 - i0;
    int newly = 0;
    for (int j = j0; j < j1; ++j) {
        const int y = y0 + j;
        uint8_t* m = mask_.data() + static_cast<size_t>(y) * width_ + (x0 + i0);
        const uint8_t* a = brush.alpha.data() + static_cast<size_t>(j) * bw + i0;
        const uint16_t xBase = static_cast<uint16_t>(x0 + i0);
        int k = 0;
#if defined(__SSE2__)
        for (; k + 16 <= len; k += 16) {
            const __m128i old = _mm_loadu_si128(reinterpret_cast<const __m128i*>(m + k));
            const __m128i add = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + k));
            // The saturating add stops at 255; a wrapping one would turn 200 + 100 into 44 and
            // make a cleared pixel look covered again.
            const __m128i sum = _mm_adds_epu8(old, add);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(m + k), sum);
            // Top bit of ~old & sum: the byte went from below 128 to 128 or more.
            unsigned bits = static_cast<unsigned>(_mm_movemask_epi8(_mm_andnot_si128(old, sum)));
            // Visits the set bits lowest first, so pixels are listed left to right, as in the
            // scalar loop.
            while (bits) {
                const int p = __builtin_ctz(bits);
                newlyCleared_.push_back({static_cast<uint16_t>(xBase + k + p), static_cast<uint16_t>(y)});
                ++newly;
                bits &= bits - 1;
            }
        }
#endif
        // Finishes the last pixels of the row, or the entire row without SSE2, by the same rule:
        // 100 + 28 reaches 128 and is reported, while a pixel already at 128 is not reported
        // again.
        for (; k < len; ++k) {
            const unsigned old = m[k];
            const unsigned sum = std::min(255u, old + a[k]);
            m[k] = static_cast<uint8_t>(sum);
            if (old < 128 && sum >= 128) {
                newlyCleared_.push_back({static_cast<uint16_t>(xBase + k), static_cast<uint16_t>(y)});
                ++newly;
            }
        }
    }
    cleared_ += newly;
    return newly;
}

// Narrows tMin..tMax to the part of the move from a to b that can reach the mask on one axis.
// Calling it for x and then y with the same pair intersects both ranges. With size 100 and brush
// 20 the band is -0.12 to 1.12, so a move from -1 to 1 keeps 0.44 to 1.
bool ScratchMask::AxisRange(float a, float b, int size, int brushSize, float& tMin, float& tMax) {
    // A stamp reaches the mask on this axis only when its origin lies in (-brushSize, size); widened
    // by two pixels for truncation and rounding.
    const float s = static_cast<float>(size);
    const float lo = (-static_cast<float>(brushSize) * 0.5f - 2.0f) / s;
    const float hi = (s + static_cast<float>(brushSize) * 0.5f + 2.0f) / s;
    const float d = b - a;
    // With no movement on this axis the division below is unusable: either the whole range stays
    // or it becomes empty.
    if (std::fabs(d) < 1e-12f) {
        if (a > lo && a < hi) return true;
        tMin = 1;
        tMax = 0;
        return false;
    }
    float t1 = (lo - a) / d, t2 = (hi - a) / d;
    // A move toward lower coordinates meets the high edge first, so the two crossings swap.
    if (t1 > t2) std::swap(t1, t2);
    tMin = std::max(tMin, t1);
    tMax = std::min(tMax, t2);
    return tMin <= tMax;
}

// A cheap test that changes nothing. True means only that a stamp could reach the mask, not that
// it would clear a pixel. Without `from`, both axes are tested at the single point `to`.
bool ScratchMask::StrokeMayTouch(std::optional<eng::Vec2> from, eng::Vec2 to, const BrushImage& brush) const {
    if (!IsValid() || brush.IsEmpty()) return false;
    const eng::Vec2 a = from ? *from : to;
    float tMin = 0, tMax = 1;
    return AxisRange(a.x, to.x, width_, brush.width, tMin, tMax) &&
           AxisRange(a.y, to.y, height_, brush.height, tMin, tMax);
}

int ScratchMask::Stroke(std::optional<eng::Vec2> from, eng::Vec2 to, const BrushImage& brush, int steps) {
    if (!IsValid() || brush.IsEmpty()) return 0;
    if (!from) return Stamp(to, brush);
    const eng::Vec2 a = *from;
    // `steps` is stamps per unit of uv distance: a move of 0.5 with 40 steps gives n = 20, hence
    // up to 21 stamps, both ends included.
    const float scaled = eng::Vec2::Distance(a, to) * static_cast<float>(steps);
    if (!std::isfinite(scaled)) return 0;
    // A pointer that jumps across the world must not freeze the frame: past this, stamps are spaced
    // wider than any mask pixel anyway.
    constexpr float MAX_STAMPS = 1 << 30;
    const int64_t n = static_cast<int64_t>(std::ceil(std::min(scaled, MAX_STAMPS)));
    // Reached when the pointer has not moved or `steps` is not positive; one stamp still lands.
    if (n <= 0) return Stamp(a, brush);

    float tMin = 0, tMax = 1;
    if (!AxisRange(a.x, to.x, width_, brush.width, tMin, tMax)) return 0;
    if (!AxisRange(a.y, to.y, height_, brush.height, tMin, tMax)) return 0;
    const double nd = static_cast<double>(n);
    // One extra index on each side absorbs rounding. For the range 0.44 to 1 and n = 20, stamps 7
    // to 20 run; skipped ones keep their place in the spacing, because t is still i / n.
    const int64_t iStart = std::max<int64_t>(0, static_cast<int64_t>(std::floor(tMin * nd)) - 1);
    const int64_t iEnd = std::min<int64_t>(n, static_cast<int64_t>(std::ceil(tMax * nd)) + 1);
    int total = 0;
    for (int64_t i = iStart; i <= iEnd; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(n);
        total += Stamp(eng::Vec2::Lerp(a, to, t), brush);
    }
    return total;
}
