#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/backends/null/NullBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"

namespace eng {

// A fresh headless engine for one test: its own data folder, a fixed seed, a frozen clock, a fixed
// frame delta and a log capture. Nothing here sleeps or reads the wall clock.
class TestWorld {
public:
    struct Options {
        uint64_t seed = 1234;
        float frameDelta = 1.0f / 60.0f;
        Vec2 screenSize{1920, 1080};
    };
    TestWorld();
    explicit TestWorld(Options options);
    ~TestWorld();
    TestWorld(const TestWorld&) = delete;
    TestWorld& operator=(const TestWorld&) = delete;

    Engine& engine() { return *engine_; }
    NullBackend& backend() { return *backend_; }
    NullPlatform& platform() { return backend_->Null(); }
    SceneManager& scenes() { return engine_->Scenes(); }
    const std::string& DataPath() const { return dataPath_; }
    ScopedLogCapture& log() { return *log_; }

    // Loads a registered scene (single) and completes the load before returning.
    void LoadScene(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
    // An empty active scene for tests that build objects by hand.
    Scene& EmptyScene(const std::string& name = "Test");

    void Step(int frames = 1);
    void StepSeconds(float seconds);
    // Steps until the predicate holds or `budgetSeconds` of frames have passed; true when it held.
    bool StepUntil(const std::function<bool()>& predicate, float budgetSeconds);
    void SetFrameDelta(float d) { frameDelta_ = d; }
    float FrameDelta() const { return frameDelta_; }

    // Pointer and keys in screen pixels (y down); they take effect on the next frame.
    void PointerMove(Vec2 screen);
    void PointerDown(Vec2 screen);
    void PointerUp(Vec2 screen);
    void KeyDown(Key key);
    void KeyUp(Key key);
    void PressKey(Key key);  // down, one frame, up, one frame

private:
    std::string dataPath_;
    std::unique_ptr<ScopedLogCapture> log_;
    NullBackend* backend_ = nullptr;
    std::unique_ptr<Engine> engine_;
    float frameDelta_;
};

}  // namespace eng
