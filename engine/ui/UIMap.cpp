/*
 * Builds a list of the controls a player could use right now and writes it out as JSON. Controls
 * walks the sorted canvases, drops what is disabled, faded or clipped away, and fills an Entry for
 * each control left, using ScreenRect, PathOf, LabelOf and TextsOf. It then raycasts at the centre
 * of the visible part to learn whether a press would land there. ToJson converts the entries, and
 * WriteFile stores a document by swapping in a finished temporary file.
 */
#include "engine/ui/UIMap.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"

namespace eng {

namespace {

// Window-pixel bounds (y down) of a rectangle's canvas-space corners.
Rect ScreenBounds(const RectTransform& rect, const Canvas& canvas) {
    // Takes the extremes of four converted corners, so the result holds whichever corner ends up
    // top left on screen, for a rotated rectangle too.
    Vec2 corners[4];
    rect.GetWorldCorners(corners);
    float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
    for (Vec2 c : corners) {
        Vec2 s = canvas.CanvasToScreen(c);
        minX = std::min(minX, s.x);
        minY = std::min(minY, s.y);
        maxX = std::max(maxX, s.x);
        maxY = std::max(maxY, s.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

Rect Intersect(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    // Rectangles that only touch or lie apart give a zero size, never a negative one, so callers
    // can test w and h.
    if (x1 <= x0 || y1 <= y0) return {x0, y0, 0, 0};
    return {x0, y0, x1 - x0, y1 - y0};
}

// A type derived from one of these reports the name of its base; Selectable is the fallback.
const char* KindOf(const Selectable* s) {
    if (dynamic_cast<const Button*>(s)) return "Button";
    if (dynamic_cast<const Toggle*>(s)) return "Toggle";
    if (dynamic_cast<const Slider*>(s)) return "Slider";
    if (dynamic_cast<const InputField*>(s)) return "InputField";
    return "Selectable";
}

// An object counts as being within itself.
bool IsWithin(const GameObject* object, const GameObject* ancestor) {
    for (const GameObject* g = object; g; g = g->parent())
        if (g == ancestor) return true;
    return false;
}

// Rounds to one decimal, so 12.34 becomes 12.3.
float Round1(float v) {
    return std::round(v * 10.0f) / 10.0f;
}

}  // namespace

Rect UIMap::ScreenRect(const RectTransform& rect) {
    Canvas* canvas = rect.GetCanvas();
    if (!canvas) return {};
    Rect r = ScreenBounds(rect, *canvas);
    // Starts at the parent, so a mask on the object itself does not clip its own rectangle. Nested
    // masks add up, since each one cuts what the previous left.
    for (const GameObject* p = rect.gameObject() ? rect.gameObject()->parent() : nullptr; p; p = p->parent())
        if (auto* mask = p->GetComponent<RectMask>(); mask && mask->enabled())
            if (auto* maskRect = p->GetComponent<RectTransform>())
                r = Intersect(r, ScreenBounds(*maskRect, *canvas));
    const Vec2 screen = canvas->ScreenSize();
    return Intersect(r, {0, 0, screen.x, screen.y});
}

std::string UIMap::PathOf(const GameObject* object) {
    std::string path;
    // Walks upwards and puts each name in front, so the root ends up first.
    for (const GameObject* g = object; g; g = g->parent())
        path = g->name() + (path.empty() ? "" : "/" + path);
    return path;
}

// Drops whatever stands between '<' and '>', keeps a '>' that closes nothing, and turns line
// breaks into spaces: "<b>Play</b>\nnow" becomes "Play now".
std::string UIMap::PlainText(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    bool inTag = false;
    for (char c : text) {
        if (c == '<')
            inTag = true;
        else if (c == '>' && inTag)
            inTag = false;
        else if (!inTag)
            out += c == '\n' ? ' ' : c;
    }
    const auto first = out.find_first_not_of(' ');
    // Without this check, text of nothing but spaces would pass npos to substr, which throws.
    if (first == std::string::npos) return "";
    return out.substr(first, out.find_last_not_of(' ') - first + 1);
}

std::string UIMap::LabelOf(const GameObject* object) {
    if (!object) return "";
    // An enabled label on the object itself settles the answer, even when its text is empty; the
    // search below is for objects without one.
    if (auto* own = object->GetComponent<Label>(); own && own->enabled()) return PlainText(own->text);
    std::vector<Label*> labels;
    object->GetComponentsInChildren<Label>(labels);
    for (Label* l : labels)
        if (l->enabled() && !l->text.empty()) return PlainText(l->text);
    return "";
}

std::vector<std::string> UIMap::TextsOf(const GameObject* object) {
    std::vector<std::string> out;
    if (!object) return out;
    std::vector<Label*> labels;
    object->GetComponentsInChildren<Label>(labels);
    for (Label* l : labels)
        if (l->enabled())
            if (std::string t = PlainText(l->text); !t.empty()) out.push_back(std::move(t));
    return out;
}

std::vector<UIMap::Entry> UIMap::Controls() {
    std::vector<Entry> out;
    Engine* engine = Engine::Instance();
    if (!engine) return out;
    for (Canvas* canvas : Canvas::AllSorted()) {
        // A nested canvas is passed over because its controls are already found in the search
        // below its outer canvas.
        if (!canvas->isActiveAndEnabled() || canvas->IsNested()) continue;
        std::vector<Selectable*> controls;
        canvas->gameObject()->GetComponentsInChildren<Selectable>(controls);
        for (Selectable* s : controls) {
            if (!s->isActiveAndEnabled() || !s->IsInteractable()) continue;
            GameObject* object = s->gameObject();
            // Nearly transparent counts as hidden: a group alpha of 0.01 or less leaves the
            // control out.
            if (CanvasGroup::AlphaFor(object) <= 0.01f) continue;
            RectTransform* rect = s->rectTransform();
            if (!rect) continue;
            Entry e;
            e.rect = ScreenRect(*rect);
            if (e.rect.w <= 0 || e.rect.h <= 0) continue;
            e.name = object->name();
            e.path = PathOf(object);
            e.type = KindOf(s);
            e.label = LabelOf(object);
            e.texts = TextsOf(object);
            // Aims at the centre of the clipped rectangle, so a half-scrolled row is tested where
            // it shows. A hit on a child, such as a button's label, still counts as reaching the
            // control.
            GameObject* hit = EventSystem::Get().Raycast(e.rect.Center());
            e.reachable = canvas->receivesPointer && hit && IsWithin(hit, object);
            out.push_back(std::move(e));
        }
    }
    return out;
}

nlohmann::ordered_json UIMap::ToJson(const Entry& e) {
    // The ordered type keeps the keys in the order they are set here.
    nlohmann::ordered_json j;
    j["name"] = e.name;
    j["path"] = e.path;
    j["type"] = e.type;
    j["label"] = e.label;
    j["texts"] = e.texts;
    j["rect"] = {Round1(e.rect.x), Round1(e.rect.y), Round1(e.rect.w), Round1(e.rect.h)};
    j["reachable"] = e.reachable;
    return j;
}

nlohmann::ordered_json UIMap::ToJson(const std::vector<Entry>& entries) {
    // Made an array up front, so that no entries give [] rather than null.
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const Entry& e : entries) list.push_back(ToJson(e));
    return list;
}

bool UIMap::WriteFile(const std::string& path, const nlohmann::ordered_json& document) {
    namespace fs = std::filesystem;
    const fs::path target(path);
    fs::path temp = target;
    // Appended to the full name, so map.json is written as map.json.tmp beside it and the rename
    // stays in one folder.
    temp += ".tmp";
    {
        // The stream lives only in this block, so the file is closed before it is renamed.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) {
            Log::Error("Could not write the UI map to " + temp.string());
            return false;
        }
        out << document.dump(1) << '\n';
        if (!out) {
            Log::Error("Could not write the UI map to " + temp.string());
            return false;
        }
    }
    std::error_code ec;
    // The error_code overload reports failure through ec instead of throwing.
    fs::rename(temp, target, ec);
    if (ec) {
        Log::Error("Could not replace the UI map " + target.string() + ": " + ec.message());
        return false;
    }
    return true;
}

}  // namespace eng
