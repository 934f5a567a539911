#pragma once
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace eng {

class GameObject;
class RectTransform;

// Where the interface's controls are on screen, for tests and tools that drive the game from
// outside: every visible, interactable control (active, enabled, not faded out, not clipped away by
// its scroll view) with its object name, path, kind, label text and rectangle in window pixels.
class UIMap {
public:
    struct Entry {
        std::string name;
        std::string path;   // "Root/Child/Name"
        std::string type;   // Button, Toggle, Slider, InputField or Selectable
        std::string label;  // the control's own label, or its first active one below, without markup
        std::vector<std::string> texts;  // every non-empty active label on it and below, in tree order
        Rect rect;  // window pixels, y down, x/y = top left; the part left by masks and the screen
        // Whether a press at the rectangle's centre reaches this control (nothing covers it).
        bool reachable = false;
    };

    // The controls of every live canvas, in canvas draw order.
    static std::vector<Entry> Controls();
    static nlohmann::ordered_json ToJson(const Entry& entry);
    static nlohmann::ordered_json ToJson(const std::vector<Entry>& entries);

    // A rectangle's window-pixel bounds clipped to its masks and the screen; empty (w or h 0) when
    // nothing of it shows.
    static Rect ScreenRect(const RectTransform& rect);
    static std::string PathOf(const GameObject* object);
    // Text without rich-text tags, trimmed.
    static std::string PlainText(const std::string& text);
    // The text of the object's own label, or of its first active label below.
    static std::string LabelOf(const GameObject* object);
    static std::vector<std::string> TextsOf(const GameObject* object);

    // Writes the document to `path` through a temporary file in the same folder, so a reader never
    // sees half a file. False (and a logged error) when it cannot.
    static bool WriteFile(const std::string& path, const nlohmann::ordered_json& document);
};

}  // namespace eng
