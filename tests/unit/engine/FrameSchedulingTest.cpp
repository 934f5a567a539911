// When frames are drawn and how long the main loop waits between them.
#include <gtest/gtest.h>

#include "engine/backends/null/NullBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/FramePacer.h"
#include "engine/core/Time.h"

namespace eng {
namespace {

TEST(FramePacer, KeepsThePaceWhenThePresentDidNotWait) {
    // Times are in seconds, target and refresh in frames per second; a target of zero or less
    // means no set rate.
    struct Case {
        const char* what;
        double elapsed;
        int target;
        bool waited;
        int refresh;
        double sleep;
    };
    // A positive target decides the period whatever the sync did: at 30 with 4 ms spent, 33.3 - 4
    // leaves about 29.3 ms. Without a target, a present that waited needs no sleep; otherwise the
    // display's rate gives the period, or 60 when that is 0. In the last row 50 ms exceed the 16.7
    // ms period, and the result is 0, not negative.
    const Case cases[] = {
        {"a set frame rate", 0.004, 30, false, 60, 1.0 / 30 - 0.004},
        {"a set frame rate, even with sync", 0.004, 30, true, 60, 1.0 / 30 - 0.004},
        {"sync that waited", 0.001, -1, true, 60, 0},
        {"a skipped frame under sync keeps the display's rate", 0.001, -1, false, 75, 1.0 / 75 - 0.001},
        {"no sync and no known display rate", 0.002, 0, false, 0, 1.0 / 60 - 0.002},
        {"a slow frame does not wait", 0.05, 60, false, 60, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_NEAR(FramePacer::SleepBefore(c.elapsed, c.target, c.waited, c.refresh), c.sleep, 1e-9);
    }
}

// A window back end without a window system: its graphics count the frames drawn.
class WindowedNullBackend : public NullBackend {
public:
    WindowedNullBackend() : NullBackend("/tmp/scratch-table-frame-scheduling") {}
    bool IsHeadless() const override { return false; }
    bool CanDraw() const override { return visible; }
    // CanDraw reads this on each call, so a test can hide and show the window between two frames.
    bool visible = true;
};

TEST(FrameScheduling, AHiddenWindowDrawsNothingWhileTheGameRunsOn) {
    auto owned = std::make_unique<WindowedNullBackend>();
    // Taken before the move, because the engine owns the back end afterwards; the pointer is good
    // only while the engine lives.
    WindowedNullBackend* backend = owned.get();
    Engine engine(std::move(owned));
    engine.Scenes().CreateScene("Frames");
    engine.RunFrame(1.0f / 60);
    const int drawn = backend->NullGfx().framesDrawn;
    EXPECT_EQ(drawn, 1);
    backend->visible = false;
    const uint64_t frameBefore = Time::frameCount();
    for (int i = 0; i < 5; ++i) engine.RunFrame(1.0f / 60);
    EXPECT_EQ(backend->NullGfx().framesDrawn, drawn);
    // The frame counter goes on by five although no frame was drawn.
    EXPECT_EQ(Time::frameCount(), frameBefore + 5);
    backend->visible = true;
    engine.RunFrame(1.0f / 60);
    // One frame gives one drawing: the five hidden ones are not made up for.
    EXPECT_EQ(backend->NullGfx().framesDrawn, drawn + 1);
}

}  // namespace
}  // namespace eng
