#pragma once
#include <memory>
#include <vector>

#include "engine/platform/Platform.h"
#include "engine/render/Graphics.h"

namespace eng {

// A screen mode the display offers (refresh rate in Hz, 0 when unknown).
struct DisplayMode {
    int width = 0;
    int height = 0;
    int refreshRate = 0;
    bool operator==(const DisplayMode&) const = default;
};

// A window system (or none). It pumps events into eng::Input and offers graphics and the platform.
class IBackend {
public:
    virtual ~IBackend() = default;
    virtual void PumpEvents() = 0;
    virtual IGraphics& Graphics() = 0;
    virtual std::shared_ptr<IPlatform> PlatformServices() = 0;
    virtual bool IsHeadless() const = 0;
    // Real seconds since the last call (the main loop's frame time).
    virtual double Now() const = 0;
    virtual void Sleep(double seconds) = 0;
    virtual void SetVSync(bool) {}
    virtual bool VSync() const { return false; }
    // The display's modes in the platform's order; the window's size and full-screen state.
    virtual std::vector<DisplayMode> DisplayModes() const { return {}; }
    virtual DisplayMode CurrentResolution() const { return {}; }
    virtual bool IsFullscreen() const { return false; }
    virtual void SetResolution(int /*width*/, int /*height*/, bool /*fullscreen*/) {}
    virtual void SetWindowTitle(const char*) {}
    // The platform's own pointer; hidden while the game draws its own cursor.
    virtual void SetSystemCursorVisible(bool) {}
    // False while nobody can see the picture (a minimized or hidden window): the frame is not drawn.
    virtual bool CanDraw() const { return true; }
    // Whether the last frame's present waited for the display (vertical sync); a frame that was not
    // presented, or presented without sync, leaves the pacing to the main loop.
    virtual bool LastFrameWaitedForDisplay() const { return false; }
    // The display's refresh rate in Hz, 0 when unknown.
    virtual int DisplayRefreshRate() const { return 0; }
};

}  // namespace eng
