/*
 * Decides by name matching alone: option names must match exactly, renderer strings are searched
 * for known software rasterizers, and on Linux device files are looked up. Nothing here starts SDL
 * or OpenGL.
 */
#include "engine/backends/sdl/RendererChoice.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace eng {

bool RendererChoice::IsChoice(const std::string& name) {
    return name == "auto" || name == "software" || name == "opengl" || name == "opengles2";
}

bool RendererChoice::IsSoftwareRasterizer(const std::string& glRenderer) {
    std::string s = glRenderer;
    // Lowercased because the words below are lowercase; tolower needs the unsigned char, as
    // negative values are undefined.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    for (const char* word : {"llvmpipe", "softpipe", "swrast", "software rasterizer", "swiftshader",
                             "microsoft basic render", "gdi generic", "lavapipe"})
        if (s.find(word) != std::string::npos) return true;
    return false;
}

bool RendererChoice::HasGpuDevice() {
#ifdef __linux__
    std::error_code ec;
    if (std::filesystem::exists("/dev/nvidiactl", ec)) return true;
    // If the folder cannot be opened, the iterator equals the end and the loop is skipped.
    for (auto& entry : std::filesystem::directory_iterator("/dev/dri", ec)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("card", 0) == 0 || name.rfind("renderD", 0) == 0) return true;
    }
    return false;
#else
    return true;
#endif
}

}  // namespace eng
