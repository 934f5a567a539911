#pragma once
#include <nlohmann/json.hpp>
#include <string>

// The game's state as a tool outside sees it, for `--ui-map FILE` and the scenario runner: the
// active scene, the time scale, the scene transition, the money, the open card's windows, every
// visible and interactable control, and every table item, each with its object name, label text
// and rectangle in window pixels (x, y of the top left, width, height).
class UIMapWriter {
public:
    static constexpr float INTERVAL = 0.5f;  // seconds of real time between writes

    explicit UIMapWriter(std::string path) : path_(std::move(path)) {}

    // The whole document, from the live scenes.
    static nlohmann::ordered_json Build();
    // Only the document's "ending" part (the finale's state and its horizon window), cheap enough to
    // read every frame.
    static nlohmann::ordered_json BuildEnding();

    // Counts real time and writes the file every INTERVAL seconds.
    void Tick(float unscaledDelta);
    bool WriteNow();
    const std::string& Path() const { return path_; }

private:
    std::string path_;
    float sinceWrite_ = 0;
    bool wroteOnce_ = false;
};
