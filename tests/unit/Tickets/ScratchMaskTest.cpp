#include <algorithm>
#include <chrono>
#include <cmath>
#include <optional>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "Tickets/Scripts/BrushLibrary.h"
#include "Tickets/Scripts/CoatingImage.h"
#include "Tickets/Scripts/ScratchMask.h"
#include "unit/Tickets/TicketFixture.h"

namespace {

// The mask as floats, stamped the plain way: every stamp of the stroke, every brush pixel, column by
// column, unclamped sums, cleared when a value first passes 0.5.
struct FloatMask {
    int w, h;
    std::vector<float> m;
    int cleared = 0;
    std::set<std::pair<int, int>> clearedSet;
    FloatMask(int w_, int h_) : w(w_), h(h_), m(static_cast<size_t>(w_) * h_, 0.0f) {}
    void Stamp(eng::Vec2 uv, const BrushImage& b) {
        const int x0 = static_cast<int>(uv.x * w - b.width * 0.5f);
        const int y0 = static_cast<int>(uv.y * h - b.height * 0.5f);
        for (int i = 0; i < b.width; ++i) {
            for (int j = 0; j < b.height; ++j) {
                const int x = x0 + i, y = y0 + j;
                if (x < 0 || y < 0 || x >= w || y >= h) continue;
                const float a = b.alpha[static_cast<size_t>(i + j * b.width)] / 255.0f;
                float& v = m[static_cast<size_t>(y) * w + x];
                if (v <= 0.5f && v + a > 0.5f) {
                    ++cleared;
                    clearedSet.insert({x, y});
                }
                v += a;
            }
        }
    }
    void Stroke(std::optional<eng::Vec2> from, eng::Vec2 to, const BrushImage& b, int steps) {
        if (!from) {
            Stamp(to, b);
            return;
        }
        const int n = static_cast<int>(std::ceil(eng::Vec2::Distance(*from, to) * steps));
        for (int i = 0; i <= n; ++i)
            Stamp(eng::Vec2::Lerp(*from, to, n == 0 ? 0.0f : static_cast<float>(i) / n), b);
    }
};

BrushImage RandomBrush(std::mt19937& rng, int w, int h) {
    BrushImage b;
    b.width = w;
    b.height = h;
    std::uniform_int_distribution<int> alpha(0, 255);
    for (int i = 0; i < w * h; ++i) b.alpha.push_back(static_cast<uint8_t>(alpha(rng) < 60 ? 0 : alpha(rng)));
    return b;
}

std::set<std::pair<int, int>> ClearedSet(const ScratchMask& m) {
    std::set<std::pair<int, int>> out;
    for (int y = 0; y < m.Height(); ++y)
        for (int x = 0; x < m.Width(); ++x)
            if (m.IsCleared(x, y)) out.insert({x, y});
    return out;
}

}  // namespace

TEST(ScratchMask, MatchesTheFloatReferenceOnRandomStrokes) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> coord(-0.4f, 1.4f);
    for (int trial = 0; trial < 12; ++trial) {
        const int w = 60 + trial * 7, h = 50 + trial * 5;
        // Odd sizes and weak brushes too, so the 16-wide path, its tail and the clipping all run.
        const BrushImage brush = RandomBrush(rng, 9 + trial * 3, 7 + trial * 4);
        ScratchMask mask;
        ASSERT_TRUE(mask.Init(w, h));
        FloatMask ref(w, h);
        std::optional<eng::Vec2> last;
        int newly = 0;
        for (int frame = 0; frame < 40; ++frame) {
            const eng::Vec2 uv{coord(rng), coord(rng)};
            if (frame % 9 == 8) last.reset();  // pointer released: the stroke breaks
            newly += mask.Stroke(last, uv, brush, 30);
            ref.Stroke(last, uv, brush, 30);
            last = uv;
        }
        ASSERT_EQ(mask.ClearedCount(), ref.cleared) << "trial " << trial;
        EXPECT_EQ(newly, ref.cleared);
        EXPECT_EQ(ClearedSet(mask), ref.clearedSet) << "trial " << trial;
        // The newly-cleared list holds each cleared pixel exactly once.
        std::set<std::pair<int, int>> listed;
        for (auto p : mask.NewlyCleared()) EXPECT_TRUE(listed.insert({p.x, p.y}).second);
        EXPECT_EQ(listed, ref.clearedSet);
    }
}

TEST(ScratchMask, StampOriginTruncatesTowardZeroAndClips) {
    ScratchMask mask;
    ASSERT_TRUE(mask.Init(10, 10));
    const BrushImage b = FlatBrush(4, 4, 255);
    // x0 = 0.05 * 10 - 2 = -1.5 -> -1 (toward zero, not -2): columns 0..2 are hit.
    EXPECT_EQ(mask.Stamp({0.05f, 0.5f}, b), 3 * 4);
    EXPECT_TRUE(mask.IsCleared(2, 3));
    EXPECT_FALSE(mask.IsCleared(3, 3));
    // x0 = -0.5 truncates to 0: columns 0..3, one of them new.
    ScratchMask m2;
    m2.Init(10, 10);
    EXPECT_EQ(m2.Stamp({0.15f, 0.5f}, b), 16);
    EXPECT_TRUE(m2.IsCleared(3, 3));
    // Wholly outside, NaN and infinities clear nothing.
    EXPECT_EQ(mask.Stamp({5, 5}, b), 0);
    EXPECT_EQ(mask.Stamp({NAN, 0.5f}, b), 0);
    EXPECT_EQ(mask.Stamp({INFINITY, -INFINITY}, b), 0);
}

TEST(ScratchMask, SaturatesAndCountsEachPixelOnce) {
    ScratchMask mask;
    mask.Init(8, 8);
    const BrushImage weak = FlatBrush(8, 8, 64);
    EXPECT_EQ(mask.Stamp({0.5f, 0.5f}, weak), 0);   // 64
    EXPECT_EQ(mask.Stamp({0.5f, 0.5f}, weak), 64);  // 128: crosses
    for (int i = 0; i < 10; ++i) EXPECT_EQ(mask.Stamp({0.5f, 0.5f}, weak), 0);
    EXPECT_EQ(mask.At(3, 3), 255);
    EXPECT_EQ(mask.ClearedCount(), 64);
    EXPECT_FLOAT_EQ(mask.Share(), 1.0f);
}

TEST(ScratchMask, AFastDragStampsCeilOfDistanceTimesStepsPlusOne) {
    // A 1-pixel brush on a 300-wide mask: each stamp clears the pixel it lands on.
    ScratchMask mask;
    mask.Init(300, 3);
    const BrushImage dot = FlatBrush(1, 1, 255);
    // From u 0.1 to 0.9 at 30 steps: n = ceil(0.8 * 30) = 24, so 25 stamps, 25 distinct pixels.
    EXPECT_EQ(mask.Stroke(eng::Vec2{0.1f, 0.5f}, {0.9f, 0.5f}, dot, 30), 25);
    // Without a previous point only one stamp.
    EXPECT_EQ(mask.Stroke(std::nullopt, {0.05f, 0.5f}, dot, 30), 1);
}

TEST(ScratchMask, StrokesThatMissCostNothingAndJumpsDoNotFreeze) {
    ScratchMask mask;
    mask.Init(100, 100);
    const BrushImage b = FlatBrush(48, 48, 255);
    EXPECT_FALSE(mask.StrokeMayTouch(eng::Vec2{3, 3}, {4, 5}, b));
    EXPECT_TRUE(mask.StrokeMayTouch(eng::Vec2{-1, 0.5f}, {2, 0.5f}, b));
    mask.TakeDirty();
    EXPECT_EQ(mask.Stroke(eng::Vec2{3, 3}, {4, 5}, b, 30), 0);
    EXPECT_TRUE(mask.Dirty().Empty());
    // A pointer jumping in from far away (the click-and-hold rest point) still clears its line
    // through the mask, in bounded time.
    const auto start = std::chrono::steady_clock::now();
    const int cleared = mask.Stroke(eng::Vec2{-99999, 0.5f}, {0.5f, 0.5f}, b, 30);
    const auto ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    EXPECT_GT(cleared, 0);
    EXPECT_LT(ms, 200.0);
    EXPECT_TRUE(mask.IsCleared(10, 50));
}

TEST(ScratchMask, TransparentCoatingPixelsStartCleared) {
    const CoatingImage coating = CoatingImage::Generate(100, 80, eng::Color(0.7f, 0.7f, 0.75f), 12);
    ScratchMask mask;
    mask.Init(100, 80);
    mask.PreClearTransparent(coating.alpha);
    int transparent = 0;
    for (uint8_t a : coating.alpha) transparent += a == 0;
    EXPECT_GT(transparent, 0);
    EXPECT_EQ(mask.ClearedCount(), transparent);
    EXPECT_TRUE(mask.IsCleared(0, 0));     // corner
    EXPECT_FALSE(mask.IsCleared(50, 40));  // middle
    // A stamp over the corner (origin -2 -> columns and rows 0..1) counts only the opaque pixels.
    int opaqueInCorner = 0;
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) opaqueInCorner += coating.alpha[static_cast<size_t>(y) * 100 + x] != 0;
    EXPECT_EQ(mask.Stamp({0.0f, 0.0f}, FlatBrush(4, 4, 255)), opaqueInCorner);
}

TEST(CoatingImage, IsTheSameEveryTime) {
    const auto a = CoatingImage::Generate(64, 48, eng::Color(0.5f, 0.6f, 0.7f), 8);
    const auto b = CoatingImage::Generate(64, 48, eng::Color(0.5f, 0.6f, 0.7f), 8);
    EXPECT_EQ(a.rgba, b.rgba);
    EXPECT_TRUE(CoatingImage::Generate(0, 10, eng::Color(), 1).IsEmpty());
    EXPECT_TRUE(CoatingImage::Generate(10, 99999, eng::Color(), 1).IsEmpty());
}
