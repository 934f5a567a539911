#include "engine/backends/null/NullBackend.h"

namespace eng {

NullBackend::NullBackend(std::string dataPath, Vec2 screenSize)
    : graphics_(screenSize), platform_(std::make_shared<NullPlatform>(std::move(dataPath))) {}

}  // namespace eng
