#pragma once
#include <memory>

#include "engine/platform/Platform.h"
#include "engine/render/Graphics.h"

namespace eng {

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
    virtual void SetWindowTitle(const char*) {}
    // The platform's own pointer; hidden while the game draws its own cursor.
    virtual void SetSystemCursorVisible(bool) {}
};

}  // namespace eng
