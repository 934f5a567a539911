/*
 * Keeps a registry of enabled canvases and works out each one's root, scale and screen mapping,
 * with nested canvases deferring to the outermost one. Enabling and disabling maintain the
 * registry, and GetSorted turns it into the drawing order that layout and hit testing follow.
 * CollectGraphics works in two stages: a flat list of the subtree, rebuilt when the structure or
 * mode changes, and a filter over it for what is active and enabled. MasksOf indexes the result of
 * the last CollectGraphics, so call that first.
 */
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
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UILayout.h"
#include "engine/ui/UIRenderer.h"
#include "engine/ui/WorldCanvasRenderer.h"

namespace eng {

namespace {
// Holds weak references, so the list never keeps a canvas alive; the enable and disable paths
// purge dead entries.
std::vector<Weak<Canvas>>& Registry() {
    static std::vector<Weak<Canvas>> list;
    return list;
}
uint64_t g_canvasCounter = 0;

}  // namespace

void Canvas::Awake() {
    RectTransform* rt = RectTransform::Ensure(gameObject());
    rt->pivot = {0.5f, 0.5f};
    // Taken once in Awake, so a canvas that is disabled and enabled again keeps its place among
    // equal sorting orders.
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
    // Drops this canvas and, in the same pass, entries whose canvas has died.
    std::erase_if(Registry(), [this](const Weak<Canvas>& w) { return !w || w.Get() == this; });
}

Vec2 Canvas::ScreenSize() const {
    Engine* e = Engine::Instance();
    return e ? e->Graphics().ScreenSize() : Vec2{1920, 1080};
}

// Caches root and scaler against the structure version. The walk goes on to the top of the
// hierarchy instead of stopping at the first canvas, so the last one found is the outermost.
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

// Overwrites receivesPointer on each call, so a world canvas that should take the pointer must set
// it afterwards. Going back to overlay disables the world renderer but leaves it on the object. On
// a nested canvas the stored mode has no effect on renderMode(), which reads the root's.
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
        // Without a main camera the screen height spans ten world units: 1080 pixels give 108
        // pixels per unit. With a scale of 0.01 the factor is then 1.08.
        float ppu = cam ? cam->PixelsPerUnit() : ScreenSize().y / 10.0f;
        float s = gameObject() ? std::fabs(gameObject()->transform().lossyScale().y) : 1.0f;
        float f = ppu * s;
        // A canvas scaled to almost nothing reports 1, so callers can divide by the result.
        return f > 1e-6f ? f : 1.0f;
    }
    Links();
    return scaler_ ? scaler_->ScaleFactorFor(ScreenSize()) : 1.0f;
}

// For an overlay, a 1920x1080 screen at scale 2 gives 960x540. A nested overlay canvas gets the
// same size as its root, since ScaleFactor defers to it.
Vec2 Canvas::CanvasSize() const {
    if (IsWorldSpace()) {
        auto* rt = gameObject() ? gameObject()->GetComponent<RectTransform>() : nullptr;
        return rt ? rt->sizeDelta.Get() : Vec2{};
    }
    return ScreenSize() / ScaleFactor();
}

Vec2 Canvas::ScreenToCanvas(Vec2 screen) const {
    if (IsNested()) return RootCanvas()->ScreenToCanvas(screen);
    if (IsWorldSpace()) return ScreenToWorld(screen, ScreenSize());
    float s = ScaleFactor();
    // Scaling and flipping y: on a 1080 high screen at scale 2, pixel (100, 80) becomes (50, 500).
    // CanvasToScreen is the exact reverse.
    return {screen.x / s, (ScreenSize().y - screen.y) / s};
}

Vec2 Canvas::CanvasToScreen(Vec2 canvas) const {
    if (IsNested()) return RootCanvas()->CanvasToScreen(canvas);
    if (IsWorldSpace()) return WorldToScreen(canvas, ScreenSize());
    float s = ScaleFactor();
    return {canvas.x * s, ScreenSize().y - canvas.y * s};
}

namespace {
// The masks on `g`: what clips its graphics and everything below it.
template <class Ref>
void AddMask(GameObject* g, std::vector<Ref>& chain) {
    // The enabled flag is not tested here, so whoever uses the entries must test it. A mask
    // without a RectTransform is left out.
    if (auto* m = g->GetComponent<RectMask>())
        if (auto* rt = g->GetComponent<RectTransform>()) chain.push_back({m, rt});
}

// The graphics of `g` and its subtree in draw order, inactive ones included: one entry per graphic,
// and one without a graphic for an object that has none of its own but has some below it (it holds
// the subtree's end, so a hidden panel is stepped over in one go). `chain`: the masks above.
template <class Node, class Ref>
void ListGraphics(GameObject* g, std::vector<Node>& out, std::vector<Ref>& masks, std::vector<Ref>& chain,
                  bool inlineNested) {
    // Remembered so that this object's masks can be taken off again before its siblings are
    // listed.
    const size_t chainBefore = chain.size();
    AddMask(g, chain);
    const auto firstMask = static_cast<uint32_t>(masks.size());
    const auto maskCount = static_cast<uint32_t>(chain.size());
    // Each object copies the whole chain, so a node needs just a start and a count to name its
    // masks.
    masks.insert(masks.end(), chain.begin(), chain.end());
    const size_t first = out.size();
    for (auto& c : g->components())
        if (auto* gr = GameObject::As<Graphic>(c.get())) out.push_back({g, 0, gr, firstMask, maskCount});
    if (out.size() == first) out.push_back({g, 0, nullptr, firstMask, maskCount});
    const size_t own = out.size();
    for (auto& ch : g->children()) {
        // In an overlay a nested canvas is left out with its subtree, because it is registered
        // itself and collects its own graphics. A world canvas lists nested ones inline.
        if (!inlineNested && ch->GetComponent<Canvas>()) continue;
        ListGraphics(ch.get(), out, masks, chain, inlineNested);
    }
    chain.resize(chainBefore);
    if (out.size() == own && out[first].graphic == nullptr) {
        out.pop_back();  // nothing to draw here or below
        // Children that listed nothing have already removed their own copies, so this cuts off
        // just the ones added above.
        masks.resize(firstMask);
        return;
    }
    // The end is known only after the children are listed. With two graphics at 4 and 5 and one
    // child graphic at 6, both own entries get end 7.
    for (size_t i = first; i < own; ++i) out[i].end = static_cast<uint32_t>(out.size());
}
}  // namespace

const std::vector<Graphic*>& Canvas::CollectGraphics() {
    GameObject* root = gameObject();
    if (!root) {
        graphics_.clear();
        collectedValid_ = false;
        return graphics_;
    }
    const bool world = IsWorldSpace();
    // The event system and the drawing both ask each frame; while nothing was added, removed,
    // moved, shown, hidden, enabled or disabled, the last answer stands.
    if (collectedValid_ && graphicsVersion_ == GameObject::StructureVersion() && graphicsWorld_ == world &&
        collectedActivity_ == GameObject::ActivityVersion())
        return graphics_;
    graphics_.clear();
    collectedValid_ = true;
    collectedActivity_ = GameObject::ActivityVersion();
    // A change of activity alone skips this block and just filters the existing nodes again.
    if (graphicsVersion_ != GameObject::StructureVersion() || graphicsWorld_ != world) {
        graphicsVersion_ = GameObject::StructureVersion();
        graphicsWorld_ = world;
        graphicNodes_.clear();
        maskRefs_.clear();
        std::vector<MaskRef> chain;
        // Masks above the canvas object clip it too, so the chain starts with them.
        for (GameObject* p = root->parent(); p; p = p->parent()) AddMask(p, chain);
        ListGraphics(root, graphicNodes_, maskRefs_, chain, world);
    }
    collected_.clear();
    // The empty answer counts as valid and stands until the activity or structure version moves.
    if (!root->activeInHierarchy()) return graphics_;
    for (uint32_t i = 0; i < graphicNodes_.size();) {
        const GraphicNode& n = graphicNodes_[i];
        if (!n.object->activeInHierarchy()) {
            // Jumps over the subtree: if the object at 4 in a list whose end is 7 is inactive, the
            // walk goes on at 7.
            i = n.end;  // the object's other graphics and its subtree
            continue;
        }
        // A disabled graphic hides itself alone; the walk still steps into the children.
        if (n.graphic && n.graphic->enabled()) {
            graphics_.push_back(n.graphic);
            // Pushed together with graphics_, so index i means the same graphic in both and
            // MasksOf can find its node.
            collected_.push_back(i);
        }
        ++i;
    }
    return graphics_;
}

// The span points into maskRefs_, so it must not be held across a CollectGraphics that rebuilds
// the list. An index out of range gives an empty span.
std::span<const Canvas::MaskRef> Canvas::MasksOf(size_t i) const {
    if (i >= collected_.size()) return {};
    const GraphicNode& n = graphicNodes_[collected_[i]];
    return {maskRefs_.data() + n.firstMask, n.maskCount};
}

void Canvas::UpdateLayout() {
    layout_.Run(gameObject());
}

std::vector<Canvas*> Canvas::AllSorted() {
    std::vector<Canvas*> out;
    GetSorted(out);
    return out;
}

void Canvas::GetSorted(std::vector<Canvas*>& out) {
    // World canvases under the overlay ones, each kind in its own drawing order; the creation order
    // breaks ties. This runs several times a frame: each canvas's key is read once, then sorted.
    struct Key {
        bool overlay;
        int layer, order;
        uint64_t created;
        Canvas* canvas;
        bool operator<(const Key& o) const {
            // World canvases compare as smaller, which puts them first and so underneath.
            if (overlay != o.overlay) return !overlay;
            if (layer != o.layer) return layer < o.layer;
            return order != o.order ? order < o.order : created < o.created;
        }
        bool operator==(const Key&) const = default;
    };
    // The keys as read and the canvases as sorted last time: the same keys give the same order.
    static std::vector<Key> keys, lastKeys;
    static std::vector<Canvas*> lastSorted;
    keys.clear();
    for (auto& w : Registry())
        if (Canvas* c = w.Get(); c && c->isActiveAndEnabled()) {
            // Overlay canvases all use layer 0. A world canvas without a renderer keeps these
            // values too, apart from the overlay flag.
            Key k{true, 0, c->sortingOrder, c->order_, c};
            if (c->IsWorldSpace()) {
                k.overlay = false;
                if (auto* r = c->gameObject()->GetComponent<WorldCanvasRenderer>()) {
                    k.layer = r->sortingLayer;
                    k.order = r->sortingOrder;
                }
            }
            keys.push_back(k);
        }
    if (keys != lastKeys) {
        // Saved before sorting, because the next call compares keys in registry order.
        lastKeys = keys;
        std::sort(keys.begin(), keys.end());
        lastSorted.clear();
        for (const Key& k : keys) lastSorted.push_back(k.canvas);
    }
    out.assign(lastSorted.begin(), lastSorted.end());
}

void Canvas::UpdateAllLayouts() {
    static std::vector<Canvas*> list;
    GetSorted(list);
    for (Canvas* c : list) c->UpdateLayout();
}

}  // namespace eng
