// Every SDL test runs on SDL's dummy video and audio drivers (no display or sound card needed),
// unless the caller chose drivers itself.
#include <cstdlib>

namespace {
struct DummyDrivers {
    DummyDrivers() {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
    }
} g_dummyDrivers;
}  // namespace
