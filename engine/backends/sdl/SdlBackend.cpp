/*
 * Runs the engine's window, renderer, input events, clock and platform services on SDL2. Create
 * starts SDL, opens a window or an off-screen surface, picks a renderer and then builds the
 * graphics and platform objects around them, all held in Impl; when a step fails it logs, releases
 * what it had made and gives null. From then on PumpEvents turns SDL's queue into engine input, a
 * quit flag and redraw requests, while the vsync, display and window calls work on the same Impl.
 * Off-screen there is no window, so the window calls do nothing or give a plain default. The
 * destructor takes it all down in dependency order, with SDL_Quit last.
 */
#include "engine/backends/sdl/SdlBackend.h"

#include <SDL.h>

#include <filesystem>

#include "engine/backends/sdl/SdlAudioDevice.h"
#include "engine/backends/sdl/RendererChoice.h"
#include "engine/backends/sdl/SdlGraphics.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/platform/Files.h"

namespace eng {

namespace {

// Scancodes name the place of a key on the keyboard, not the letter printed on it; typed
// characters arrive separately as text events. The range cases need Key to list A to Z, Num1 to
// Num9 and F1 to F12 without gaps and in SDL's order: SDL_SCANCODE_C is two past A, so it becomes
// Key::A + 2.
Key MapKey(SDL_Scancode sc) {
    if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z)
        return static_cast<Key>(static_cast<int>(Key::A) + (sc - SDL_SCANCODE_A));
    // SDL puts 0 after 9, so the run starts at 1 and zero has its own case in the switch.
    if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9)
        return static_cast<Key>(static_cast<int>(Key::Num1) + (sc - SDL_SCANCODE_1));
    if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12)
        return static_cast<Key>(static_cast<int>(Key::F1) + (sc - SDL_SCANCODE_F1));
    switch (sc) {
        case SDL_SCANCODE_0: return Key::Num0;
        // Keypad digits and the keypad's Enter share a Key with their main-block twins, so
        // listeners cannot tell the two apart.
        case SDL_SCANCODE_KP_0: return Key::Num0;
        case SDL_SCANCODE_KP_1: return Key::Num1;
        case SDL_SCANCODE_KP_2: return Key::Num2;
        case SDL_SCANCODE_KP_3: return Key::Num3;
        case SDL_SCANCODE_KP_4: return Key::Num4;
        case SDL_SCANCODE_KP_5: return Key::Num5;
        case SDL_SCANCODE_KP_6: return Key::Num6;
        case SDL_SCANCODE_KP_7: return Key::Num7;
        case SDL_SCANCODE_KP_8: return Key::Num8;
        case SDL_SCANCODE_KP_9: return Key::Num9;
        case SDL_SCANCODE_SPACE: return Key::Space;
        case SDL_SCANCODE_ESCAPE: return Key::Escape;
        case SDL_SCANCODE_RETURN: return Key::Enter;
        case SDL_SCANCODE_KP_ENTER: return Key::Enter;
        case SDL_SCANCODE_TAB: return Key::Tab;
        case SDL_SCANCODE_BACKSPACE: return Key::Backspace;
        case SDL_SCANCODE_DELETE: return Key::Delete;
        case SDL_SCANCODE_LEFT: return Key::Left;
        case SDL_SCANCODE_RIGHT: return Key::Right;
        case SDL_SCANCODE_UP: return Key::Up;
        case SDL_SCANCODE_DOWN: return Key::Down;
        case SDL_SCANCODE_LSHIFT: return Key::LeftShift;
        case SDL_SCANCODE_RSHIFT: return Key::RightShift;
        case SDL_SCANCODE_LCTRL: return Key::LeftCtrl;
        case SDL_SCANCODE_RCTRL: return Key::RightCtrl;
        case SDL_SCANCODE_LALT: return Key::LeftAlt;
        case SDL_SCANCODE_RALT: return Key::RightAlt;
        case SDL_SCANCODE_MINUS: return Key::Minus;
        case SDL_SCANCODE_EQUALS: return Key::Equals;
        case SDL_SCANCODE_COMMA: return Key::Comma;
        case SDL_SCANCODE_PERIOD: return Key::Period;
        case SDL_SCANCODE_SLASH: return Key::Slash;
        case SDL_SCANCODE_GRAVE: return Key::Backquote;
        case SDL_SCANCODE_HOME: return Key::Home;
        case SDL_SCANCODE_END: return Key::End;
        case SDL_SCANCODE_PAGEUP: return Key::PageUp;
        case SDL_SCANCODE_PAGEDOWN: return Key::PageDown;
        // PumpEvents drops keys that map to None.
        default: return Key::None;
    }
}

// The data folder is settled once in the constructor. The quit flag can be raised from the game
// (RequestQuit) or by the window system (SetQuit), and nothing lowers it again.
class SdlPlatform : public IPlatform {
public:
    explicit SdlPlatform(const std::string& dataPath) {
        // SDL is asked for its per-user folder only when the caller gave none. The string it
        // returns is ours to release with SDL_free, and null means it found no usable folder.
        char* pref = dataPath.empty() ? SDL_GetPrefPath("Tarnwick", "Scratch Table") : nullptr;
        if (!dataPath.empty()) {
            dataPath_ = dataPath;
        } else if (pref) {
            dataPath_ = pref;
            SDL_free(pref);
        } else {
            // Last resort, so the game still starts; files here may not outlive the system's next
            // cleanup of temporary data.
            dataPath_ = (std::filesystem::temp_directory_path() / "scratch-table").string();
            Log::Error(std::string("No persistent data folder; using ") + dataPath_ + ": " + SDL_GetError());
        }
        // With an error_code a folder that cannot be made does not throw out of the constructor.
        // One that exists already is no error.
        std::error_code ec;
        std::filesystem::create_directories(dataPath_, ec);
    }
    std::string PersistentDataPath() override { return dataPath_; }
    std::string TemporaryPath() override { return std::filesystem::temp_directory_path().string(); }
    void SetClipboardText(const std::string& text) override {
        if (SDL_SetClipboardText(text.c_str()) != 0) Log::Error(std::string("Clipboard write failed: ") + SDL_GetError());
    }
    std::string GetClipboardText() override {
        // SDL hands over an allocated copy: it is taken into a std::string before being freed, and
        // null becomes an empty string.
        char* t = SDL_GetClipboardText();
        std::string out = t ? t : "";
        SDL_free(t);
        return out;
    }
    // True means the system accepted the request, not that a page or folder has come up.
    bool OpenURL(const std::string& url) override {
        if (SDL_OpenURL(url.c_str()) != 0) {
            Log::Error(std::string("Could not open link: ") + SDL_GetError());
            return false;
        }
        return true;
    }
    // An escaped address: the data folder's name has a space, and a folder name may hold anything.
    bool RevealFolder(const std::string& path) override { return OpenURL(Files::FileUrl(path)); }
    void ShowFatalMessage(const std::string& title, const std::string& text) override {
        IPlatform::ShowFatalMessage(title, text);
        // Blocks until the user closes the box. It has no parent window, so it also works when
        // there is none.
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), text.c_str(), nullptr);
    }
    void RequestQuit() override { quit_ = true; }
    bool QuitRequested() const override { return quit_; }
    void SetQuit() { quit_ = true; }

private:
    std::string dataPath_;
    bool quit_ = false;
};

}  // namespace

// After a successful Create exactly one of window and surface is set; a null window is how the
// methods below recognise off-screen running.
struct SdlBackend::Impl {
    SDL_Window* window = nullptr;
    SDL_Surface* surface = nullptr;  // the off-screen target
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<SdlGraphics> graphics;
    std::shared_ptr<SdlPlatform> platform;
    std::string rendererName;
    // What was asked for. VSync() reports this even when the renderer cannot do it.
    bool vsync = true;
    bool vsyncWorks = false;  // the renderer's present really waits for the display
    // Counter ticks per second, filled in by Create; 1 keeps the division in Now() valid until
    // then.
    Uint64 freq = 1;
};

namespace {

// Drivers are found by name because their index depends on how SDL was built. To
// SDL_CreateRenderer -1 means "the first driver that fits the flags", so CreateSoftware can pass
// it on, while CreateRenderer takes it as not available.
int DriverIndex(const std::string& name) {
    for (int i = 0, n = SDL_GetNumRenderDrivers(); i < n; ++i) {
        SDL_RendererInfo info;
        if (SDL_GetRenderDriverInfo(i, &info) == 0 && name == info.name) return i;
    }
    return -1;
}

// GL_RENDERER of the context an OpenGL renderer has just made current.
std::string GlRendererString() {
    using GetString = const unsigned char* (*)(unsigned int);
    // Looked up at run time, so the engine need not link against OpenGL. The context must be
    // current when the function is called; with no function or no answer the result is an empty
    // string.
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    if (!getString) return "";
    const unsigned char* text = getString(0x1F01);  // GL_RENDERER
    return text ? reinterpret_cast<const char*>(text) : "";
}

SDL_Renderer* CreateSoftware(SDL_Window* window) {
    // SDL would otherwise open a hidden OpenGL window to decide how to back the software renderer's
    // window surface; shared memory is what it picks without a GPU anyway.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    return SDL_CreateRenderer(window, DriverIndex("software"), SDL_RENDERER_SOFTWARE);
}

// Picks and makes the renderer; fills `name` and `why` for the log line.
SDL_Renderer* CreateRenderer(SDL_Window* window, const std::string& choice, bool vsync, std::string& name,
                             std::string& why) {
    // Vertical sync is requested here, but SDL may make a renderer without it: Create reads back
    // what was really given.
    Uint32 accelerated = SDL_RENDERER_ACCELERATED | (vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
    // SDL batches draws of one texture into one GPU call only unless a driver was picked by hand (as
    // "opengl" and "opengles2" are, by index): asked for always, so the atlases' runs stay whole.
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    // Stays null on each path that ends without a GPU renderer, which is the one signal for the
    // software fallback below; `why` keeps the reason.
    SDL_Renderer* r = nullptr;
    // A driver asked for by name is not replaced by another GPU driver. If "opengles2" is missing,
    // `why` becomes "opengles2 is not available here" and the software renderer runs.
    if (choice == "opengl" || choice == "opengles2") {
        int index = DriverIndex(choice);
        if (index < 0)
            why = choice + " is not available here";
        else if (!(r = SDL_CreateRenderer(window, index, accelerated)))
            why = choice + " failed: " + SDL_GetError();
        else
            why = "asked for; " + GlRendererString();
    } else if (choice != "software" && !RendererChoice::HasGpuDevice()) {
        // Without a GPU device any OpenGL is a software rasterizer; loading one just to ask costs
        // a hundred megabytes and a dozen threads.
        why = "no GPU device";
    } else if (choice != "software") {
        // Index -1 leaves the choice of driver to SDL.
        r = SDL_CreateRenderer(window, -1, accelerated);
        if (!r) {
            why = std::string("no GPU renderer: ") + SDL_GetError();
        } else {
            SDL_RendererInfo info;
            std::string driver = SDL_GetRendererInfo(r, &info) == 0 ? info.name : "";
            // The prefix matches "opengl", "opengles" and "opengles2". Other drivers have no GL
            // string to ask for, so they are kept as they are and `why` stays empty.
            if (driver.rfind("opengl", 0) == 0) {
                std::string gl = GlRendererString();
                if (RendererChoice::IsSoftwareRasterizer(gl)) {
                    // Software OpenGL costs more than SDL's own software renderer for this kind of picture.
                    SDL_DestroyRenderer(r);
                    // Without this the fallback below would be skipped and a destroyed renderer
                    // returned.
                    r = nullptr;
                    why = "OpenGL here is " + gl + ", a software rasterizer";
                } else {
                    why = gl;
                }
            }
        }
    } else {
        why = "asked for";
    }
    if (!r) {
        r = CreateSoftware(window);
        if (!r) {
            why += std::string("; the software renderer failed too: ") + SDL_GetError();
            return nullptr;
        }
    }
    // The name comes from the renderer that was made, not from the choice: "auto" that fell back
    // is reported as "software".
    SDL_RendererInfo info;
    name = SDL_GetRendererInfo(r, &info) == 0 ? info.name : "unknown";
    return r;
}

}  // namespace

std::unique_ptr<SdlBackend> SdlBackend::Create(const SdlBackendOptions& options) {
    // SDL can invent mouse events from touches and touches from mouse events. PumpEvents handles
    // both kinds, so with either left on, one tap or click could arrive twice.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    // Off-screen running overrides the renderer option, which is then not even checked for a valid
    // name.
    const std::string choice = options.offscreen ? "software" : options.renderer;
    if (!RendererChoice::IsChoice(choice)) {
        Log::Error("Unknown renderer \"" + choice + "\" (auto, software, opengl or opengles2)");
        return nullptr;
    }
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
        Log::Error(std::string("Could not start SDL: ") + SDL_GetError());
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    std::string why;
    if (options.offscreen) {
        // 32-bit XRGB is the one layout SdlGraphics::DirectTarget accepts for writing kept images
        // straight to the screen. If the surface fails, the renderer stays null and the shared
        // failure path below cleans up.
        impl->surface =
            SDL_CreateRGBSurfaceWithFormat(0, options.width, options.height, 32, SDL_PIXELFORMAT_RGB888);
        impl->renderer = impl->surface ? SDL_CreateSoftwareRenderer(impl->surface) : nullptr;
        impl->rendererName = "software";
        why = "off-screen";
    } else {
        // With high DPI allowed the renderer's output may hold more pixels than the window's size
        // says: a 1280x720 window can be 2560x1440 pixels. Drawing sizes therefore come from the
        // renderer.
        Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
        if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        // An OpenGL window from the start saves SDL from making the window again for the renderer.
        if (choice == "opengl" || choice == "opengles2") flags |= SDL_WINDOW_OPENGL;
        impl->window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        options.width, options.height, flags);
        if (!impl->window) {
            Log::Error(std::string("Could not open a window: ") + SDL_GetError());
            SDL_Quit();
            return nullptr;
        }
        impl->renderer = CreateRenderer(impl->window, choice, options.vsync, impl->rendererName, why);
    }
    // Both branches end here on failure. The error is logged before the clean-up calls, which
    // could replace SDL's message.
    if (!impl->renderer) {
        Log::Error(std::string("Could not create a renderer: ") + SDL_GetError() + " " + why);
        if (impl->window) SDL_DestroyWindow(impl->window);
        if (impl->surface) SDL_FreeSurface(impl->surface);
        SDL_Quit();
        return nullptr;
    }
    Log::Info("Renderer: " + impl->rendererName + (why.empty() ? "" : " (" + why + ")"));
    SDL_RendererInfo info;
    impl->vsync = options.vsync;
    // True only when vsync was asked for and the finished renderer carries the flag; if its info
    // cannot be read, it counts as not waiting.
    impl->vsyncWorks = options.vsync && SDL_GetRendererInfo(impl->renderer, &info) == 0 &&
                       (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    // SdlGraphics uses these three but does not destroy them; they stay Impl's to release.
    impl->graphics = std::make_unique<SdlGraphics>(impl->window, impl->renderer, impl->surface);
    impl->platform = std::make_shared<SdlPlatform>(options.dataPath);
    impl->freq = SDL_GetPerformanceFrequency();
    // SDL_TEXTINPUT events come only while text input is on, and nothing in this class turns it
    // off again.
    SDL_StartTextInput();
    Audio::SetDeviceFactory(&MakeSdlAudioDevices);  // the audio system opens the sound card on first use
    // The constructor is private, so std::make_unique could not call it.
    return std::unique_ptr<SdlBackend>(new SdlBackend(std::move(impl)));
}

bool SdlBackend::IsRendererChoice(const std::string& name) {
    return RendererChoice::IsChoice(name);
}
const std::string& SdlBackend::RendererName() const {
    return impl_->rendererName;
}

SdlBackend::SdlBackend(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

// The surface outlives the renderer because the software renderer draws into it, and SDL_Quit
// waits until nothing made by SDL is left here.
SdlBackend::~SdlBackend() {
    // Textures and fonts go before the renderer they belong to.
    impl_->graphics.reset();
    if (impl_->renderer) SDL_DestroyRenderer(impl_->renderer);
    if (impl_->window) SDL_DestroyWindow(impl_->window);
    if (impl_->surface) SDL_FreeSurface(impl_->surface);
    SDL_Quit();
}

// Empties the whole queue on each call. A quit event only raises the flag, so the events behind it
// are still delivered.
void SdlBackend::PumpEvents() {
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
        // Made anew for each event, so a touch flag or text from one never leaks into the next.
        InputEvent e;
        switch (ev.type) {
            case SDL_QUIT: impl_->platform->SetQuit(); break;
            case SDL_MOUSEMOTION:
                e.type = InputEvent::Type::PointerMove;
                e.position = {static_cast<float>(ev.motion.x), static_cast<float>(ev.motion.y)};
                Input::Push(e);
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                e.type = ev.type == SDL_MOUSEBUTTONDOWN ? InputEvent::Type::PointerDown : InputEvent::Type::PointerUp;
                e.position = {static_cast<float>(ev.button.x), static_cast<float>(ev.button.y)};
                // Left is 0; every other button, middle and side ones included, is 1.
                e.button = ev.button.button == SDL_BUTTON_LEFT ? 0 : 1;
                Input::Push(e);
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERUP:
            case SDL_FINGERMOTION: {
                // SDL gives finger positions as fractions of the window from 0 to 1, so they are
                // scaled by the output size: x = 0.5 on a screen 1280 wide is 640.
                Vec2 size = impl_->graphics->ScreenSize();
                e.type = ev.type == SDL_FINGERDOWN ? InputEvent::Type::PointerDown
                         : ev.type == SDL_FINGERUP ? InputEvent::Type::PointerUp
                                                   : InputEvent::Type::PointerMove;
                e.position = {ev.tfinger.x * size.x, ev.tfinger.y * size.y};
                e.touch = true;
                Input::Push(e);
                break;
            }
            case SDL_MOUSEWHEEL:
                e.type = InputEvent::Type::Scroll;
                // The precise value keeps the fractions of a notch that touchpads and smooth
                // wheels send.
                e.scroll = ev.wheel.preciseY;
                Input::Push(e);
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                // A held key gives one KeyDown and one KeyUp. Repeated characters for text fields
                // still come through SDL_TEXTINPUT.
                if (ev.key.repeat) break;
                e.type = ev.type == SDL_KEYDOWN ? InputEvent::Type::KeyDown : InputEvent::Type::KeyUp;
                e.key = MapKey(ev.key.keysym.scancode);
                if (e.key != Key::None) Input::Push(e);
                break;
            case SDL_TEXTINPUT:
                e.type = InputEvent::Type::Text;
                e.text = ev.text.text;
                Input::Push(e);
                break;
            case SDL_WINDOWEVENT:
                switch (ev.window.event) {
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        e.type = InputEvent::Type::FocusLost;
                        Input::Push(e);
                        break;
                    // The window system may have lost the picture: draw it again even if unchanged.
                    case SDL_WINDOWEVENT_SHOWN:
                    case SDL_WINDOWEVENT_EXPOSED:
                    case SDL_WINDOWEVENT_RESIZED:
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                    case SDL_WINDOWEVENT_MAXIMIZED:
                    case SDL_WINDOWEVENT_RESTORED:
                        // EndFrame skips a frame equal to the last one shown; after Invalidate the
                        // next is drawn in full and presented regardless.
                        impl_->graphics->Invalidate();
                        break;
                    default:
                        break;
                }
                break;
            // A reset can wipe what render targets held, so the last picture can no longer be
            // built upon.
            case SDL_RENDER_TARGETS_RESET:
            case SDL_RENDER_DEVICE_RESET:
                impl_->graphics->Invalidate();
                break;
            default: break;
        }
    }
}

IGraphics& SdlBackend::Graphics() { return *impl_->graphics; }
std::shared_ptr<IPlatform> SdlBackend::PlatformServices() { return impl_->platform; }
// Seconds from an arbitrary start: only differences between two calls mean anything.
double SdlBackend::Now() const {
    return static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(impl_->freq);
}
void SdlBackend::Sleep(double seconds) {
    // Fractions of a millisecond are cut off: 0.0169 s sleeps 16 ms. Zero and negative times
    // return at once, as a negative value must not reach the unsigned cast.
    if (seconds > 0) SDL_Delay(static_cast<Uint32>(seconds * 1000.0));
}
void SdlBackend::SetVSync(bool on) {
    impl_->vsync = on;
    // The software renderer has no vertical sync: then the main loop keeps the pace.
    impl_->vsyncWorks = SDL_RenderSetVSync(impl_->renderer, on ? 1 : 0) == 0 && on;
}

// An off-screen surface can always be drawn to; a window only while it is neither hidden nor
// minimized.
bool SdlBackend::CanDraw() const {
    if (!impl_->window) return true;
    return (SDL_GetWindowFlags(impl_->window) & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED)) == 0;
}

// A skipped, unchanged frame never reaches SDL_RenderPresent and so waits for nothing, even with
// vsync working. False means the caller has to pace itself.
bool SdlBackend::LastFrameWaitedForDisplay() const {
    return impl_->vsyncWorks && impl_->graphics->LastFramePresented();
}

// 0 stands for unknown: no window, no display found, or a display that does not state its rate.
int SdlBackend::DisplayRefreshRate() const {
    if (!impl_->window) return 0;
    SDL_DisplayMode m;
    int display = SDL_GetWindowDisplayIndex(impl_->window);
    return display >= 0 && SDL_GetCurrentDisplayMode(display, &m) == 0 ? m.refresh_rate : 0;
}
bool SdlBackend::VSync() const {
    return impl_->vsync;
}

std::vector<DisplayMode> SdlBackend::DisplayModes() const {
    std::vector<DisplayMode> modes;
    if (!impl_->window) return modes;
    int display = SDL_GetWindowDisplayIndex(impl_->window);
    // When the window's display cannot be told, the first one is listed.
    if (display < 0) display = 0;
    // A negative count (an error) skips the loop and leaves the list empty. Modes are passed on in
    // SDL's order without removing duplicates, so one size can appear several times, for instance
    // at different refresh rates.
    int count = SDL_GetNumDisplayModes(display);
    for (int i = 0; i < count; ++i) {
        SDL_DisplayMode m;
        if (SDL_GetDisplayMode(display, i, &m) == 0) modes.push_back({m.w, m.h, m.refresh_rate});
    }
    return modes;
}

DisplayMode SdlBackend::CurrentResolution() const {
    // Off-screen the size is that of the surface, and there is no refresh rate to report.
    if (!impl_->window) {
        Vec2 size = impl_->graphics->ScreenSize();
        return {static_cast<int>(size.x), static_cast<int>(size.y), 0};
    }
    int w = 0, h = 0;
    SDL_GetWindowSize(impl_->window, &w, &h);
    SDL_DisplayMode m;
    int display = SDL_GetWindowDisplayIndex(impl_->window);
    int refresh = (display >= 0 && SDL_GetCurrentDisplayMode(display, &m) == 0) ? m.refresh_rate : 0;
    return {w, h, refresh};
}

bool SdlBackend::IsFullscreen() const {
    // SDL_WINDOW_FULLSCREEN_DESKTOP contains this bit, so the test holds for the desktop kind of
    // full screen used here.
    return impl_->window && (SDL_GetWindowFlags(impl_->window) & SDL_WINDOW_FULLSCREEN) != 0;
}

void SdlBackend::SetResolution(int width, int height, bool fullscreen) {
    if (width <= 0 || height <= 0 || !impl_->window) return;
    // Full screen keeps the desktop's mode and scales the picture: no mode switch, no black flicker.
    if (SDL_SetWindowFullscreen(impl_->window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
        Log::Error(std::string("Could not change full screen: ") + SDL_GetError());
    // Size and position count only for a window, and are set after full screen has been left. In
    // full screen, width and height are checked but otherwise unused.
    if (!fullscreen) {
        SDL_SetWindowSize(impl_->window, width, height);
        SDL_SetWindowPosition(impl_->window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    }
}

void SdlBackend::SetWindowTitle(const char* title) {
    if (impl_->window) SDL_SetWindowTitle(impl_->window, title);
}
void SdlBackend::SetSystemCursorVisible(bool visible) { SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE); }
// Null when running off-screen.
void* SdlBackend::NativeWindow() const { return impl_->window; }
void* SdlBackend::NativeRenderer() const { return impl_->renderer; }

}  // namespace eng
