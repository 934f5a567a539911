#pragma once
#include <memory>
#include <string>

#include "engine/core/Backend.h"

namespace eng {

struct SdlBackendOptions {
    std::string title = "Scratch Table";
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    bool vsync = true;
    // Where saves and settings go; empty: the system's per-user data folder.
    std::string dataPath;
    // "auto" (a GPU renderer when there is one, SDL's software renderer when the only OpenGL is a
    // software rasterizer), "software", "opengl" or "opengles2".
    std::string renderer = "auto";
    // No window: the software renderer draws into a surface of width x height (benchmarks, tools).
    bool offscreen = false;
};

// The window, renderer, event pump and platform services on SDL2.
class SdlBackend : public IBackend {
public:
    // Gives null (and logs) when SDL cannot open a window.
    static std::unique_ptr<SdlBackend> Create(const SdlBackendOptions& options);
    ~SdlBackend() override;
    void PumpEvents() override;
    IGraphics& Graphics() override;
    std::shared_ptr<IPlatform> PlatformServices() override;
    bool IsHeadless() const override { return false; }
    double Now() const override;
    void Sleep(double seconds) override;
    void SetVSync(bool on) override;
    bool VSync() const override;
    std::vector<DisplayMode> DisplayModes() const override;
    DisplayMode CurrentResolution() const override;
    bool IsFullscreen() const override;
    void SetResolution(int width, int height, bool fullscreen) override;
    void SetWindowTitle(const char* title) override;
    void SetSystemCursorVisible(bool visible) override;
    bool CanDraw() const override;
    bool LastFrameWaitedForDisplay() const override;
    int DisplayRefreshRate() const override;

    // The renderer that runs ("software", "opengl", ...).
    const std::string& RendererName() const;
    // Whether a renderer name is one of the choices (auto, software, opengl, opengles2).
    static bool IsRendererChoice(const std::string& name);

    // Native handles for the other SDL-side pieces of the engine (void* keeps SDL out of headers).
    void* NativeWindow() const;
    void* NativeRenderer() const;

    struct Impl;

private:
    explicit SdlBackend(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace eng
