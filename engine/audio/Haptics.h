#pragma once
#include <string>
#include <vector>

namespace eng {

// A vibration pattern: strengths (0..1) held for durations, one after the other.
struct HapticClip {
    struct Segment {
        float strength = 1.0f;
        float seconds = 0.1f;
    };
    std::string name;
    std::vector<Segment> segments;

    double Duration() const;
    float PeakStrength() const;
};

// The vibration motor of the device, or nothing.
class IHapticsDevice {
public:
    virtual ~IHapticsDevice() = default;
    virtual bool HasHaptics() const = 0;
    // `level` is the clip's strength scale after the global output level.
    virtual void Play(const HapticClip& clip, float level) = 0;
    virtual void SetLevel(float level) = 0;
    virtual void Stop() = 0;
};

// No motor: does nothing.
class NoHaptics : public IHapticsDevice {
public:
    bool HasHaptics() const override { return false; }
    void Play(const HapticClip&, float) override {}
    void SetLevel(float) override {}
    void Stop() override {}
};

// Keeps what it was asked to do; the headless device's motor and the tests' fake.
class RecordingHaptics : public IHapticsDevice {
public:
    struct Entry {
        std::string action;  // "play", "level", "stop"
        std::string clip;
        float level = 0.0f;
    };
    bool HasHaptics() const override { return true; }
    void Play(const HapticClip& clip, float level) override { entries.push_back({"play", clip.name, level}); }
    void SetLevel(float level) override { entries.push_back({"level", "", level}); }
    void Stop() override { entries.push_back({"stop", "", 0.0f}); }
    // Names of the clips played, in order.
    std::vector<std::string> Played() const;

    std::vector<Entry> entries;
};

}  // namespace eng
