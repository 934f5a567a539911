/*
 * Stamps each graphics object with a process-wide generation number, counted from 1, and a shared
 * flag that its destructor turns false.
 */
#include "engine/render/Graphics.h"

#include <atomic>

namespace eng {

namespace {
std::atomic<uint64_t> g_nextGeneration{0};
}

IGraphics::IGraphics() : generation_(++g_nextGeneration), life_(std::make_shared<bool>(true)) {}

IGraphics::~IGraphics() {
    *life_ = false;
}

bool IGraphics::DecodeImage(const std::vector<uint8_t>&, ImageFormat, int, int, std::vector<uint8_t>&, int&,
                            int&) {
    return false;
}

}  // namespace eng
