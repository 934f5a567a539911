/*
 * Builds a complete headless engine around process-wide state: random seed, clock, time, input,
 * services and cache path. The constructor puts all of these but the cache path into a known state
 * before it creates the engine, and the destructor undoes them after the engine is gone. Because
 * they are shared, two worlds alive at once would disturb each other. Tests push input events and
 * then step frames, each of which advances by frameDelta_.
 */
#include "engine/backends/null/TestWorld.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <chrono>
#include <filesystem>
#include <unistd.h>

#include "engine/core/Clock.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/audio/AudioLibrary.h"
#include "engine/input/Input.h"
#include "engine/platform/Platform.h"
#include "engine/services/Services.h"

namespace eng {

namespace {
// Together with the process id this gives each world its own data folder, within one process and
// across parallel ones.
std::atomic<int> g_worldCounter{0};
}

TestWorld::TestWorld() : TestWorld(Options{}) {}

TestWorld::TestWorld(Options options) : frameDelta_(options.frameDelta) {
    namespace fs = std::filesystem;
    dataPath_ = (fs::temp_directory_path() /
                 ("scratch-table-test-" + std::to_string(::getpid()) + "-" + std::to_string(++g_worldCounter)))
                    .string();
    std::error_code ec;
    // Clears what an earlier process with the same id may have left. The error code overload keeps
    // a missing folder from throwing.
    fs::remove_all(dataPath_, ec);
    fs::create_directories(dataPath_, ec);
    log_ = std::make_unique<ScopedLogCapture>();
    Random::Seed(options.seed);
    // A fixed wall clock: 2026-01-02 03:04:05 UTC.
    Clock::Freeze(std::chrono::system_clock::time_point(std::chrono::seconds(1767323045)));
    Time::Reset();
    Input::Reset();
    Services::Reset();
    auto backend = std::make_unique<NullBackend>(dataPath_, options.screenSize);
    // The plain pointer is taken before the move, since backend is null afterwards. It is only
    // valid while the engine lives.
    backend_ = backend.get();
    engine_ = std::make_unique<Engine>(std::move(backend));
    // Rendered sounds depend only on their recipes (the file names carry a hash of them), so every
    // test shares one cache instead of rendering the whole library again.
    const char* shared = std::getenv("ST_TEST_CACHE");
    Platform::SetCachePath(shared && *shared ? shared : (fs::temp_directory_path() / "scratch-table-test-cache").string());
}

TestWorld::~TestWorld() {
    // Background audio work stops first, while the engine still exists. The log capture is
    // released after the engine, so it is in place during teardown.
    AudioLibrary::StopBackgroundWork();
    engine_.reset();
    Clock::Unfreeze();
    Random::ClearForcedValues();
    Time::Reset();
    Input::Reset();
    Services::Reset();
    Platform::SetCachePath("");
    log_.reset();
    std::error_code ec;
    std::filesystem::remove_all(dataPath_, ec);
}

void TestWorld::LoadScene(const std::string& name, LoadSceneMode mode) {
    engine_->Scenes().LoadScene(name, mode);
    engine_->Scenes().ProcessPending();
}

Scene& TestWorld::EmptyScene(const std::string& name) { return engine_->Scenes().CreateScene(name); }

void TestWorld::Step(int frames) {
    for (int i = 0; i < frames; ++i) engine_->RunFrame(frameDelta_);
}

void TestWorld::StepSeconds(float seconds) {
    // The small tolerance stops float error from adding a frame: a quotient of 3.00001 gives 3
    // frames, not 4. Even zero seconds runs one frame.
    int frames = static_cast<int>(std::ceil(seconds / frameDelta_ - 1e-4f));
    Step(std::max(frames, 1));
}

bool TestWorld::StepUntil(const std::function<bool()>& predicate, float budgetSeconds) {
    // A condition that already holds costs no frame. After that it is tested after each frame, so
    // stepping stops at the first one that meets it.
    if (predicate()) return true;
    int frames = static_cast<int>(std::ceil(budgetSeconds / frameDelta_));
    for (int i = 0; i < frames; ++i) {
        engine_->RunFrame(frameDelta_);
        if (predicate()) return true;
    }
    return false;
}

namespace {
void PushPointer(InputEvent::Type type, Vec2 screen) {
    InputEvent e;
    e.type = type;
    e.position = screen;
    Input::Push(e);
}
void PushKey(InputEvent::Type type, Key key) {
    InputEvent e;
    e.type = type;
    e.key = key;
    Input::Push(e);
}
}  // namespace

void TestWorld::PointerMove(Vec2 screen) { PushPointer(InputEvent::Type::PointerMove, screen); }
void TestWorld::PointerDown(Vec2 screen) { PushPointer(InputEvent::Type::PointerDown, screen); }
void TestWorld::PointerUp(Vec2 screen) { PushPointer(InputEvent::Type::PointerUp, screen); }
void TestWorld::KeyDown(Key key) { PushKey(InputEvent::Type::KeyDown, key); }
void TestWorld::KeyUp(Key key) { PushKey(InputEvent::Type::KeyUp, key); }

void TestWorld::PressKey(Key key) {
    KeyDown(key);
    // The frame in between lets the engine see the key held; otherwise both events would reach the
    // same frame.
    Step();
    KeyUp(key);
    Step();
}

}  // namespace eng
