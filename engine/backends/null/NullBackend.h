#pragma once
#include <memory>
#include <string>

#include "engine/backends/null/NullGraphics.h"
#include "engine/core/Backend.h"

namespace eng {

// No window, no SDL: graphics keep their size, the platform keeps things in memory, time is virtual.
class NullBackend : public IBackend {
public:
    explicit NullBackend(std::string dataPath, Vec2 screenSize = {1920, 1080});
    void PumpEvents() override {}
    IGraphics& Graphics() override { return graphics_; }
    NullGraphics& NullGfx() { return graphics_; }
    std::shared_ptr<IPlatform> PlatformServices() override { return platform_; }
    NullPlatform& Null() { return *platform_; }
    bool IsHeadless() const override { return true; }
    double Now() const override { return virtualTime_; }
    void Sleep(double seconds) override { virtualTime_ += seconds; }

    // A pretend display: the modes it offers can be set; a new resolution becomes the screen size.
    std::vector<DisplayMode> displayModes;
    void SetVSync(bool on) override { vsync_ = on; }
    bool VSync() const override { return vsync_; }
    std::vector<DisplayMode> DisplayModes() const override { return displayModes; }
    DisplayMode CurrentResolution() const override;
    bool IsFullscreen() const override { return fullscreen_; }
    void SetResolution(int width, int height, bool fullscreen) override;

private:
    NullGraphics graphics_;
    std::shared_ptr<NullPlatform> platform_;
    double virtualTime_ = 0;
    bool vsync_ = true;
    bool fullscreen_ = false;
};

}  // namespace eng
