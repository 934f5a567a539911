// Every SDL test runs on SDL's dummy video and audio drivers (no display or sound card needed),
// unless the caller chose drivers itself: set before any test starts SDL.
#include "sdl/SdlGameScene.h"

namespace {
struct DummyDrivers {
    DummyDrivers() { UseDummyDrivers(); }
} g_dummyDrivers;
}  // namespace
