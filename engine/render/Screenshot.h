#pragma once
#include <functional>
#include <string>

namespace eng {

// Pictures of the screen as PNG files (tests, the bug reporter).
class Screenshot {
public:
    // Reads the finished picture at the end of the next drawn frame (after the UI and overlays)
    // and writes it; `done` (optional) learns whether it worked. Several requests may wait.
    // Headless (no frames drawn), the picture is taken during the next frame: the clear colour.
    static void CaptureNextFrame(std::string path, std::function<void(bool)> done = nullptr);
    // Writes what has been drawn so far this frame. False (and a log line) on failure.
    static bool SaveNow(const std::string& path);
    static bool IsPending();
};

}  // namespace eng
