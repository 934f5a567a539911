/*
 * Draws a frame by running a sorted list of layer callbacks over one shared context and batch. The
 * pipeline adds two layers of its own, one for the world's renderers and one for screen effects;
 * others join through AddLayer. Components register raw pointers, so they must unregister before
 * they die. Layer changes made while a frame is drawn are held back until the loop is over, and
 * the world's sort keys are kept between frames so that a quiet frame needs no sorting.
 */
#include "engine/render/RenderPipeline.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/ScreenEffect.h"
#include "engine/render/SortingGroup.h"
#include "engine/render/SpriteAssets.h"

namespace eng {

// Sort key of one renderer. Members of a group share layer, order and place, so they stay
// together, and the inner fields order them among themselves. With a group of id 40 holding
// renderers 41 and 57, a loose renderer 50 of the same layer and order comes after both, because
// its place 50 is above 40.
struct RenderPipeline::SortEntry {
    int layer, order;
    uint64_t place;
    int innerLayer, innerOrder;
    uint64_t id;
    Renderer* renderer;
    SortingGroup* group;
    bool operator<(const SortEntry& o) const {
        if (layer != o.layer) return layer < o.layer;
        if (order != o.order) return order < o.order;
        if (place != o.place) return place < o.place;
        if (innerLayer != o.innerLayer) return innerLayer < o.innerLayer;
        if (innerOrder != o.innerOrder) return innerOrder < o.innerOrder;
        return id < o.id;
    }
};

namespace {
// Counted in frames: at 60 per second, a check every 10 seconds and release after 30.
constexpr uint64_t RELEASE_CHECK_FRAMES = 600;
constexpr uint64_t RELEASE_AFTER_FRAMES = 1800;

std::unique_ptr<RenderPipeline>& Slot() {
    static std::unique_ptr<RenderPipeline> slot;
    return slot;
}

// The nearest SortingGroup on the renderer's object or an ancestor (enabled ones only).
SortingGroup* GroupOf(const Renderer* r) {
    // The walk ends at the first enabled group, so with nested groups the inner one decides and
    // the outer has no say. A disabled group is passed over.
    for (const GameObject* g = r->gameObject(); g; g = g->parent()) {
        for (auto& c : g->components())
            if (auto* sg = GameObject::As<SortingGroup>(c.get()))
                if (sg->enabled()) return sg;
    }
    return nullptr;
}
}  // namespace

RenderPipeline& RenderPipeline::Get() {
    Engine& e = Engine::Get();
    auto& slot = Slot();
    if (!slot || slot->generation_ != e.Graphics().Generation()) {
        // Destroys the old pipeline, with its hook and layers, before the new one is constructed;
        // a single reset(new ...) would have both alive at once.
        slot.reset();
        slot.reset(new RenderPipeline(e.Graphics()));
    }
    return *slot;
}

RenderPipeline* RenderPipeline::Current() {
    if (!Engine::Instance()) return nullptr;
    return &Get();
}

RenderPipeline::RenderPipeline(IGraphics& graphics)
    : graphics_(&graphics),
      generation_(graphics.Generation()),
      state_(std::make_shared<State>()),
      batch_(graphics) {
    // The callbacks capture `this`; the subscriptions are members, so they end together with the
    // pipeline.
    hook_ = Engine::Get().AddPhaseHook(FramePhase::Render, [this] { Render(); });
    worldLayer_ = AddLayer(WORLD_ORDER, "World", [this](RenderContext& c) { DrawWorld(c); });
    overlayLayer_ =
        AddLayer(OVERLAY_ORDER, "Screen effects", [this](RenderContext& c) { DrawScreenEffects(c); });
}

// Defined here because SortEntry is incomplete in the header and the vector of keys needs the full
// type to be destroyed.
RenderPipeline::~RenderPipeline() = default;

Subscription RenderPipeline::AddLayer(int order, std::string name, std::function<void(RenderContext&)> draw) {
    auto& st = *state_;
    Layer layer{++st.nextId, order, std::move(name), std::move(draw)};
    uint64_t id = layer.id;
    // A draw callback may add a layer. Growing `layers` then could move the very function that is
    // running, so the newcomer waits in `pending` and first draws in the next frame.
    if (st.drawing) {
        st.pending.push_back(std::move(layer));
    } else {
        st.layers.push_back(std::move(layer));
        st.dirty = true;
    }
    // A subscription can outlive the pipeline, so it holds the state weakly and does nothing once
    // that is gone. It only marks a layer as removed, since it may be cancelled from inside a draw
    // callback; the next Render erases it.
    std::weak_ptr<State> weak = state_;
    return Subscription([weak, id] {
        auto s = weak.lock();
        if (!s) return;
        for (auto& l : s->layers)
            if (l.id == id) l.removed = true;
        std::erase_if(s->pending, [id](const Layer& l) { return l.id == id; });
        s->dirty = true;
    });
}

void RenderPipeline::Render() {
    // Art nobody has drawn for half a minute gives its pixels back (a left scene's, a closed panel's).
    // (Counted from the last check: a picture left out while nothing changes skips no check.)
    if (const uint64_t now = Time::frameCount(); now - releaseCheckedAt_ >= RELEASE_CHECK_FRAMES) {
        releaseCheckedAt_ = now;
        SpriteAssets::ReleaseUnused(RELEASE_AFTER_FRAMES);
    }
    // Sprites drawn larger or much smaller than their pixels are rasterized again (this frame).
    SpriteAssets::MatchDrawnSizes();
    auto& st = *state_;
    if (st.dirty) {
        // Ids rise with each AddLayer, so comparing them keeps layers of equal order in the order
        // they were added.
        std::erase_if(st.layers, [](const Layer& l) { return l.removed; });
        std::stable_sort(st.layers.begin(), st.layers.end(), [](const Layer& a, const Layer& b) {
            return a.order != b.order ? a.order < b.order : a.id < b.id;
        });
        st.dirty = false;
    }
    batch_.ResetStats();
    renderersDrawn_ = 0;
    Camera* cam = MainCamera();
    Vec2 screen = graphics_->ScreenSize();
    RenderContext ctx{*graphics_, cam, screen, batch_, {}, 1.0f};
    float size = cam ? cam->orthographicSize : 5.0f;
    ctx.viewCenter = cam ? cam->Position() : Vec2{};
    // orthographicSize is half the view's height: 720 pixels and a size of 5 give 72 pixels per
    // unit. The lower bound keeps a size of zero from dividing by zero.
    ctx.pixelsPerUnit = screen.y / (2.0f * std::max(size, 1e-4f));
    st.drawing = true;
    // Index loop: the vector does not change while drawing (additions wait in `pending`).
    for (size_t i = 0; i < st.layers.size(); ++i) {
        if (st.layers[i].removed || !st.layers[i].draw) continue;
        st.layers[i].draw(ctx);
        batch_.Flush();
    }
    st.drawing = false;
    // Still unsorted at the end of the list, so `dirty` makes the next Render put them in place.
    if (!st.pending.empty()) {
        for (auto& l : st.pending) st.layers.push_back(std::move(l));
        st.pending.clear();
        st.dirty = true;
    }
    drawCalls_ = batch_.DrawCalls();
}

void RenderPipeline::RenderFrame(Color clear) {
    graphics_->BeginFrame(clear);
    Render();
    graphics_->EndFrame();
}

// Collects the renderers and looks up their groups, the costly part. Layer and order stay unset
// here, and for group members the inner pair too; SortWorld fills them before it compares
// anything. The versions noted at the end tell it when these keys are out of date.
void RenderPipeline::RebuildSortKeys() {
    keys_.clear();
    for (Renderer* r : renderers_) {
        if (r->IsMarkedForDestroy()) continue;
        SortEntry e;
        e.id = r->InstanceId();
        e.renderer = r;
        e.group = GroupOf(r);
        if (e.group) {
            e.place = e.group->InstanceId();
        } else {
            e.place = e.id;
            e.innerLayer = 0;
            e.innerOrder = 0;
        }
        keys_.push_back(e);
    }
    membershipChanged_ = false;
    keysStructure_ = GameObject::StructureVersion();
    keysSwitches_ = SortingGroup::Switches();
}

void RenderPipeline::SortWorld() {
    const bool rebuild = membershipChanged_ || keysStructure_ != GameObject::StructureVersion() ||
                         keysSwitches_ != SortingGroup::Switches();
    if (rebuild) RebuildSortKeys();
    // The sorting fields are plain values anyone may set: read them every frame.
    bool ordered = true;
    for (size_t i = 0; i < keys_.size(); ++i) {
        SortEntry& e = keys_[i];
        if (e.renderer->IsMarkedForDestroy()) {  // leaves the list: sort it anew without it
            membershipChanged_ = true;
            // Runs at most once more: the rebuild skips marked renderers, so the second pass meets
            // none.
            return SortWorld();
        }
        if (e.group) {
            e.layer = e.group->sortingLayer;
            e.order = e.group->sortingOrder;
            e.innerLayer = e.renderer->sortingLayer;
            e.innerOrder = e.renderer->sortingOrder;
        } else {
            e.layer = e.renderer->sortingLayer;
            e.order = e.renderer->sortingOrder;
        }
        // Comparing neighbours is enough to prove the whole list sorted, at the cost of one pass.
        if (i > 0 && e < keys_[i - 1]) ordered = false;
    }
    // After a rebuild `sorted_` must be filled again even if the keys happen to be in order, since
    // its members may have changed.
    if (ordered && !rebuild) return;
    if (!ordered) std::sort(keys_.begin(), keys_.end());
    sorted_.clear();
    for (auto& k : keys_) sorted_.push_back(k.renderer);
}

void RenderPipeline::DrawWorld(RenderContext& ctx) {
    // Goes straight to the graphics, not through the batch, so it has to come before the first
    // renderer adds anything.
    if (ctx.camera)
        ctx.graphics.FillRect({0, 0, ctx.screenSize.x, ctx.screenSize.y}, ctx.camera->backgroundColor);
    SortWorld();
    Rect view = ctx.camera ? ctx.camera->WorldViewRect() : Rect{};
    for (Renderer* r : sorted_) {
        // Without a camera there is no view rectangle to test against, so nothing is culled.
        if (ctx.camera) {
            Rect b = r->Bounds();
            if (b.w > 0 && b.h > 0 && !b.Overlaps(view)) continue;
        }
        r->Draw(ctx);
        ++renderersDrawn_;
    }
}

void RenderPipeline::DrawScreenEffects(RenderContext& ctx) {
    if (effects_.empty()) return;
    // Sorts a copy that keeps its capacity from frame to frame; `effects_` stays in order of
    // registration.
    sortedEffects_.assign(effects_.begin(), effects_.end());
    std::sort(sortedEffects_.begin(), sortedEffects_.end(), [](ScreenEffect* a, ScreenEffect* b) {
        return a->order != b->order ? a->order < b->order : a->InstanceId() < b->InstanceId();
    });
    for (ScreenEffect* e : sortedEffects_)
        if (!e->IsMarkedForDestroy()) e->Draw(ctx);
}

void RenderPipeline::Register(Renderer* r) {
    if (std::find(renderers_.begin(), renderers_.end(), r) == renderers_.end()) renderers_.push_back(r);
    membershipChanged_ = true;
}

void RenderPipeline::Unregister(Renderer* r) {
    std::erase(renderers_, r);
    std::erase(sorted_, r);
    // `keys_` may still point to the renderer that just left. The flag makes SortWorld rebuild the
    // keys from `renderers_` before it reads them.
    membershipChanged_ = true;
}

void RenderPipeline::Register(Camera* c) {
    if (std::find(cameras_.begin(), cameras_.end(), c) == cameras_.end()) cameras_.push_back(c);
}

void RenderPipeline::Unregister(Camera* c) {
    std::erase(cameras_, c);
}

void RenderPipeline::Register(ScreenEffect* e) {
    if (std::find(effects_.begin(), effects_.end(), e) == effects_.end()) effects_.push_back(e);
}

void RenderPipeline::Unregister(ScreenEffect* e) {
    std::erase(effects_, e);
    std::erase(sortedEffects_, e);
}

// The lowest depth wins, and the lower id on a tie: of depths 0 and -1, the camera at -1 is
// chosen. Cameras marked for destruction do not count; null when none is left.
Camera* RenderPipeline::MainCamera() const {
    Camera* best = nullptr;
    for (Camera* c : cameras_) {
        if (c->IsMarkedForDestroy()) continue;
        if (!best || c->depth < best->depth ||
            (c->depth == best->depth && c->InstanceId() < best->InstanceId()))
            best = c;
    }
    return best;
}

}  // namespace eng
