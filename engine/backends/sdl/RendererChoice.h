#pragma once
#include <string>

namespace eng {

// Which SDL renderer the window gets: the names of the --renderer option, and how to tell an
// OpenGL that only rasterizes on the CPU by its GL_RENDERER string.
class RendererChoice {
public:
    // "auto", "software", "opengl" or "opengles2".
    static bool IsChoice(const std::string& name);
    // llvmpipe, softpipe, swrast, SwiftShader, Microsoft's basic renderer and the like.
    static bool IsSoftwareRasterizer(const std::string& glRenderer);
    // Whether the system shows a GPU at all (Linux: a DRM node or NVIDIA's device); true elsewhere.
    static bool HasGpuDevice();
};

}  // namespace eng
