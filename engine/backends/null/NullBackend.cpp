#include "engine/backends/null/NullBackend.h"

namespace eng {

NullBackend::NullBackend(std::string dataPath, Vec2 screenSize)
    : graphics_(screenSize), platform_(std::make_shared<NullPlatform>(std::move(dataPath))) {
    // The screen it starts with is the one mode a headless display offers.
    displayModes.push_back({static_cast<int>(screenSize.x), static_cast<int>(screenSize.y), 60});
}

DisplayMode NullBackend::CurrentResolution() const {
    Vec2 s = graphics_.ScreenSize();
    return {static_cast<int>(s.x), static_cast<int>(s.y), 60};
}

void NullBackend::SetResolution(int width, int height, bool fullscreen) {
    if (width > 0 && height > 0) graphics_.SetScreenSize({static_cast<float>(width), static_cast<float>(height)});
    fullscreen_ = fullscreen;
}

}  // namespace eng
