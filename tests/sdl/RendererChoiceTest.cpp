// Telling an OpenGL that rasterizes on the CPU by its renderer string, and the names --renderer takes.
#include <gtest/gtest.h>

#include "engine/backends/sdl/RendererChoice.h"

namespace eng {
namespace {

// Asks RendererChoice two questions about plain strings, whether a renderer is a CPU rasterizer
// and whether a name is a valid choice, with no engine or window set up.
TEST(RendererChoice, SoftwareRasterizersAreKnownByTheirRendererString) {
    // Both llvmpipe and the AMD hardware driver mention LLVM 15.0.6, so that word alone cannot
    // decide. An empty renderer string counts as hardware.
    const struct {
        const char* renderer;
        bool software;
    } cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"softpipe", true},
        {"Software Rasterizer", true},
        {"Mesa DRI swrast", true},
        {"Google SwiftShader", true},
        {"Microsoft Basic Render Driver", true},
        {"GDI Generic", true},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"NVIDIA GeForce GTX 1060/PCIe/SSE2", false},
        {"AMD Radeon RX 580 (polaris10, LLVM 15.0.6, DRM 3.49, 6.1.0)", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RendererChoice::IsSoftwareRasterizer(c.renderer), c.software) << c.renderer;
}

TEST(RendererChoice, TheOptionTakesFourNames) {
    for (const char* name : {"auto", "software", "opengl", "opengles2"})
        EXPECT_TRUE(RendererChoice::IsChoice(name));
    // Matching is exact and minds case: "software" is taken but "Software" is not, and an empty
    // name is no choice either.
    for (const char* name : {"", "Software", "vulkan", "gl", "direct3d"})
        EXPECT_FALSE(RendererChoice::IsChoice(name));
}

}  // namespace
}  // namespace eng
