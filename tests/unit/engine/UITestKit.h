#pragma once
// Small builders shared by the UI tests.
#include <string>

#include "engine/backends/null/TestWorld.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace uitest {

inline eng::GameObject* MakeCanvas(const std::string& name = "Canvas", int order = 0) {
    auto* g = eng::GameObject::Create(name);
    auto* scaler = g->AddComponent<eng::CanvasScaler>();
    scaler->referenceResolution = {1920, 1080};
    auto* c = g->AddComponent<eng::Canvas>();
    c->sortingOrder = order;
    return g;
}

// A rectangle with a point anchor at the parent's centre (or the given anchors).
inline eng::RectTransform* MakeRect(const std::string& name, eng::GameObject* parent, eng::Vec2 pos,
                                    eng::Vec2 size, eng::Vec2 anchor = {0.5f, 0.5f}) {
    auto* g = eng::GameObject::Create(name, parent);
    auto* rt = g->AddComponent<eng::RectTransform>();
    rt->anchorMin = rt->anchorMax = anchor;
    rt->anchoredPosition = pos;
    rt->sizeDelta = size;
    return rt;
}

// A raycast target box.
inline eng::Graphic* MakeBox(const std::string& name, eng::GameObject* parent, eng::Vec2 pos,
                             eng::Vec2 size) {
    auto* rt = MakeRect(name, parent, pos, size);
    return rt->gameObject()->AddComponent<eng::Graphic>();
}

// Canvas point (y up, scale 1 on the default 1920x1080 screen) to screen pixels.
inline eng::Vec2 Screen(eng::Vec2 canvas) {
    return {canvas.x, 1080 - canvas.y};
}

inline void Touch(eng::InputEvent::Type type, eng::Vec2 screen) {
    eng::InputEvent e;
    e.type = type;
    e.position = screen;
    e.touch = true;
    eng::Input::Push(e);
}

}  // namespace uitest
