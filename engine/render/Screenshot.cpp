/*
 * Queues screenshot requests and serves them all from one read of the screen. CaptureNextFrame
 * adds to a shared queue, which a pipeline layer, or a frame hook when headless, empties through
 * CaptureAll. SaveNow bypasses the queue and reads the screen at once.
 */
#include "engine/render/Screenshot.h"

#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/RenderPipeline.h"

namespace eng {

namespace {
struct Request {
    std::string path;
    std::function<void(bool)> done;
};
struct Pending {
    std::vector<Request> requests;
    Subscription layer;
    Subscription headlessHook;
    uint64_t generation = 0;
};
Pending& State() {
    static Pending p;
    return p;
}

void CaptureAll(IGraphics& graphics) {
    // The queue is emptied before any callback runs, so a callback that asks for another
    // screenshot adds to a fresh list for a later capture, not to the one being walked here.
    auto requests = std::move(State().requests);
    State().requests.clear();
    std::vector<uint8_t> pixels;
    int w = 0, h = 0;
    bool read = graphics.ReadPixels(pixels, w, h);
    if (!read) Log::Error("Could not read the screen for a screenshot");
    for (auto& r : requests) {
        // A failed read still reaches each callback, with false, and no file is written.
        bool ok = read && graphics.SavePng(r.path, pixels.data(), w, h);
        if (read && !ok) Log::Error("Could not save the screenshot " + r.path);
        if (r.done) r.done(ok);
    }
}
}  // namespace

void Screenshot::CaptureNextFrame(std::string path, std::function<void(bool)> done) {
    if (!Engine::Instance()) {
        Log::Error("Screenshot without an engine");
        if (done) done(false);
        return;
    }
    auto& st = State();
    RenderPipeline& p = RenderPipeline::Get();
    uint64_t gen = Engine::Get().Graphics().Generation();
    // The layer is set up on the first request and then reused. A new graphics generation sets it
    // up again, as requests and hooks belong to one generation.
    if (!st.layer.Active() || st.generation != gen) {
        st.requests.clear();
        st.generation = gen;
        st.layer = p.AddLayer(RenderPipeline::CAPTURE_ORDER, "Screenshot", [](RenderContext& c) {
            // With nothing waiting, the layer costs no screen read.
            if (!State().requests.empty()) CaptureAll(c.graphics);
        });
        // The headless engine draws no frames: take the (blank) picture in the next frame anyway,
        // so callers waiting for it go on the same way as with a window.
        st.headlessHook.Reset();
        if (Engine::Get().IsHeadless())
            st.headlessHook = Engine::Get().AddPhaseHook(FramePhase::Tween, [] {
                // Whichever of the layer and this hook runs first empties the queue, so a request
                // is not served twice.
                if (!State().requests.empty() && Engine::Instance()) CaptureAll(Engine::Get().Graphics());
            });
    }
    st.requests.push_back({std::move(path), std::move(done)});
    // Taken even if the picture has not changed for a while (see Engine::RequestPicture).
    Engine::Get().RequestPicture();
}

bool Screenshot::SaveNow(const std::string& path) {
    if (!Engine::Instance()) return false;
    IGraphics& g = Engine::Get().Graphics();
    std::vector<uint8_t> pixels;
    int w = 0, h = 0;
    if (!g.ReadPixels(pixels, w, h)) {
        Log::Error("Could not read the screen for a screenshot");
        return false;
    }
    if (!g.SavePng(path, pixels.data(), w, h)) {
        Log::Error("Could not save the screenshot " + path);
        return false;
    }
    return true;
}

bool Screenshot::IsPending() {
    return !State().requests.empty();
}

}  // namespace eng
