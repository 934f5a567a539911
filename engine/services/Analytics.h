#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Routine.h"

namespace eng {

// The analytics platform. The game sends no events of its own; the service only honours consent.
class IAnalytics {
public:
    virtual ~IAnalytics() = default;
    // Initialises the online services. The future's value is false when initialisation failed.
    virtual Future<bool> InitializeAsync() = 0;
    virtual void StartDataCollection() = 0;
    virtual void StopDataCollection() = 0;
    virtual bool IsCollecting() const = 0;
};

// What ships: initialises at once, keeps the consent state and sends nothing anywhere.
class LocalAnalytics : public IAnalytics {
public:
    Future<bool> InitializeAsync() override { return Future<bool>::FromValue(true); }
    void StartDataCollection() override { collecting_ = true; }
    void StopDataCollection() override { collecting_ = false; }
    bool IsCollecting() const override { return collecting_; }

private:
    bool collecting_ = false;
};

// For tests: records calls; initialisation completes when the test says so.
class RecordingAnalytics : public IAnalytics {
public:
    Future<bool> InitializeAsync() override {
        ++initializeCalls;
        return initFuture;
    }
    void StartDataCollection() override {
        collecting = true;
        calls.push_back("start");
    }
    void StopDataCollection() override {
        collecting = false;
        calls.push_back("stop");
    }
    bool IsCollecting() const override { return collecting; }

    Future<bool> initFuture;  // call initFuture.SetValue(true/false) to finish initialisation
    int initializeCalls = 0;
    bool collecting = false;
    std::vector<std::string> calls;
};

}  // namespace eng
