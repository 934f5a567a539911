#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UILayout.h"
#include "engine/ui/UIRenderer.h"
#include "engine/ui/WorldCanvasRenderer.h"

namespace eng {

namespace {
std::vector<Weak<Canvas>>& Registry() {
    static std::vector<Weak<Canvas>> list;
    return list;
}
uint64_t g_canvasCounter = 0;

void CollectInto(GameObject* g, std::vector<Graphic*>& out, bool inlineNested) {
    if (!g->activeInHierarchy()) return;
    for (auto& c : g->components())
        if (auto* gr = GameObject::As<Graphic>(c.get()); gr && gr->enabled()) out.push_back(gr);
    for (auto& ch : g->children()) {
        // A nested overlay canvas draws itself at its own order; in a world canvas it draws in place.
        if (!inlineNested && ch->GetComponent<Canvas>()) continue;
        CollectInto(ch.get(), out, inlineNested);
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

void Canvas::Links() const {
    if (linksVersion_ == GameObject::StructureVersion()) return;
    linksVersion_ = GameObject::StructureVersion();
    const Canvas* root = this;
    for (GameObject* g = gameObject() ? gameObject()->parent() : nullptr; g; g = g->parent())
        if (auto* c = g->GetComponent<Canvas>()) root = c;
    root_ = const_cast<Canvas*>(root);
    scaler_ = gameObject() ? gameObject()->GetComponent<CanvasScaler>() : nullptr;
}

Canvas* Canvas::RootCanvas() const {
    Links();
    return root_;
}

void Canvas::SetRenderMode(RenderMode mode) {
    renderMode_ = mode;
    receivesPointer = mode == RenderMode::ScreenSpaceOverlay;
    if (mode == RenderMode::WorldSpace && gameObject() && !gameObject()->GetComponent<WorldCanvasRenderer>())
        gameObject()->AddComponent<WorldCanvasRenderer>();
    if (auto* r = gameObject() ? gameObject()->GetComponent<WorldCanvasRenderer>() : nullptr)
        r->SetEnabled(mode == RenderMode::WorldSpace);
}

namespace {
Vec2 ScreenToWorld(Vec2 screen, Vec2 screenSize) {
    if (Camera* cam = Camera::Main()) return cam->ScreenToWorldPoint(screen);
    return Camera::ScreenToWorld(screen, {0, 0}, 5.0f, screenSize);
}
Vec2 WorldToScreen(Vec2 world, Vec2 screenSize) {
    if (Camera* cam = Camera::Main()) return cam->WorldToScreenPoint(world);
    return Camera::WorldToScreen(world, {0, 0}, 5.0f, screenSize);
}
}  // namespace

float Canvas::ScaleFactor() const {
    if (IsNested()) return RootCanvas()->ScaleFactor();
    if (IsWorldSpace()) {
        Camera* cam = Camera::Main();
        float ppu = cam ? cam->PixelsPerUnit() : ScreenSize().y / 10.0f;
        float s = gameObject() ? std::fabs(gameObject()->transform().lossyScale().y) : 1.0f;
        float f = ppu * s;
        return f > 1e-6f ? f : 1.0f;
    }
    Links();
    return scaler_ ? scaler_->ScaleFactorFor(ScreenSize()) : 1.0f;
}

Vec2 Canvas::CanvasSize() const {
    if (IsWorldSpace()) {
        auto* rt = gameObject() ? gameObject()->GetComponent<RectTransform>() : nullptr;
        return rt ? rt->sizeDelta : Vec2{};
    }
    return ScreenSize() / ScaleFactor();
}

Vec2 Canvas::ScreenToCanvas(Vec2 screen) const {
    if (IsNested()) return RootCanvas()->ScreenToCanvas(screen);
    if (IsWorldSpace()) return ScreenToWorld(screen, ScreenSize());
    float s = ScaleFactor();
    return {screen.x / s, (ScreenSize().y - screen.y) / s};
}

Vec2 Canvas::CanvasToScreen(Vec2 canvas) const {
    if (IsNested()) return RootCanvas()->CanvasToScreen(canvas);
    if (IsWorldSpace()) return WorldToScreen(canvas, ScreenSize());
    float s = ScaleFactor();
    return {canvas.x * s, ScreenSize().y - canvas.y * s};
}

const std::vector<Graphic*>& Canvas::CollectGraphics() {
    graphics_.clear();
    if (gameObject()) CollectInto(gameObject(), graphics_, IsWorldSpace());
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
    // World canvases under the overlay ones, each kind in its own drawing order; the creation order
    // breaks ties, so a plain sort is stable and needs no scratch buffer (this runs every frame).
    auto key = [](Canvas* c, int& layer, int& order) {
        layer = 0;
        order = c->sortingOrder;
        if (c->IsWorldSpace())
            if (auto* r = c->gameObject()->GetComponent<WorldCanvasRenderer>()) {
                layer = r->sortingLayer;
                order = r->sortingOrder;
            }
    };
    std::sort(out.begin(), out.end(), [&](Canvas* a, Canvas* b) {
        if (a->IsWorldSpace() != b->IsWorldSpace()) return a->IsWorldSpace();
        int la, oa, lb, ob;
        key(a, la, oa);
        key(b, lb, ob);
        if (la != lb) return la < lb;
        return oa != ob ? oa < ob : a->order_ < b->order_;
    });
}

void Canvas::UpdateAllLayouts() {
    static std::vector<Canvas*> list;
    GetSorted(list);
    for (Canvas* c : list) c->UpdateLayout();
}

}  // namespace eng
