#include "engine/ui/Canvas.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UILayout.h"
#include "engine/ui/UIRenderer.h"

namespace eng {

namespace {
std::vector<Weak<Canvas>>& Registry() {
    static std::vector<Weak<Canvas>> list;
    return list;
}
uint64_t g_canvasCounter = 0;

void CollectInto(GameObject* g, std::vector<Graphic*>& out) {
    if (!g->activeInHierarchy()) return;
    for (auto& c : g->components())
        if (auto* gr = dynamic_cast<Graphic*>(c.get()); gr && gr->enabled()) out.push_back(gr);
    for (auto& ch : g->children()) {
        // A nested canvas draws itself.
        if (ch->GetComponent<Canvas>()) continue;
        CollectInto(ch.get(), out);
    }
}
}  // namespace

void Canvas::Awake() {
    RectTransform* rt = RectTransform::Ensure(gameObject());
    rt->pivot = {0.5f, 0.5f};
    order_ = ++g_canvasCounter;
    EventSystem::Get();  // the pointer starts reaching canvases from now on
}

void Canvas::OnEnable() {
    auto& reg = Registry();
    std::erase_if(reg, [](const Weak<Canvas>& w) { return !w; });
    for (auto& w : reg)
        if (w.Get() == this) return;
    reg.emplace_back(this);
    UIRenderer::Ensure();
}

void Canvas::OnDisable() {
    std::erase_if(Registry(), [this](const Weak<Canvas>& w) { return !w || w.Get() == this; });
}

Vec2 Canvas::ScreenSize() const {
    Engine* e = Engine::Instance();
    return e ? e->Graphics().ScreenSize() : Vec2{1920, 1080};
}

float Canvas::ScaleFactor() const {
    auto* scaler = gameObject() ? gameObject()->GetComponent<CanvasScaler>() : nullptr;
    return scaler ? scaler->ScaleFactorFor(ScreenSize()) : 1.0f;
}

Vec2 Canvas::CanvasSize() const { return ScreenSize() / ScaleFactor(); }

Vec2 Canvas::ScreenToCanvas(Vec2 screen) const {
    float s = ScaleFactor();
    return {screen.x / s, (ScreenSize().y - screen.y) / s};
}

Vec2 Canvas::CanvasToScreen(Vec2 canvas) const {
    float s = ScaleFactor();
    return {canvas.x * s, ScreenSize().y - canvas.y * s};
}

const std::vector<Graphic*>& Canvas::CollectGraphics() {
    graphics_.clear();
    if (gameObject()) CollectInto(gameObject(), graphics_);
    return graphics_;
}

void Canvas::UpdateLayout() {
    if (gameObject()) UILayout::LayoutTree(gameObject());
}

std::vector<Canvas*> Canvas::AllSorted() {
    std::vector<Canvas*> out;
    GetSorted(out);
    return out;
}

void Canvas::GetSorted(std::vector<Canvas*>& out) {
    out.clear();
    for (auto& w : Registry())
        if (Canvas* c = w.Get(); c && c->isActiveAndEnabled()) out.push_back(c);
    std::stable_sort(out.begin(), out.end(), [](Canvas* a, Canvas* b) {
        return a->sortingOrder != b->sortingOrder ? a->sortingOrder < b->sortingOrder : a->order_ < b->order_;
    });
}

void Canvas::UpdateAllLayouts() {
    static std::vector<Canvas*> list;
    GetSorted(list);
    for (Canvas* c : list) c->UpdateLayout();
}

}  // namespace eng
