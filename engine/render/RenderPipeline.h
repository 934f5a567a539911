#pragma once
#include <climits>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/render/GeometryBatch.h"
#include "engine/render/RenderContext.h"

namespace eng {

class Camera;
class Renderer;
class ScreenEffect;

// Draws a frame as a list of render layers, lower order first. Any system can add a layer:
//
//   WORLD_ORDER    (0)     every enabled Renderer of the loaded scenes, sorted by (sorting layer,
//                          sorting order, creation order), through Camera::Main()
//   UI_ORDER       (1000)  canvases: the UI adds one layer and draws its canvases by sort order
//   OVERLAY_ORDER  (2000)  every enabled ScreenEffect (full-screen quads), by order then creation
//   CAPTURE_ORDER  (max)   pending screenshots read the finished picture
//
// A layer is a callback kept while its Subscription lives:
//
//   subscriptions += RenderPipeline::Get().AddLayer(RenderPipeline::UI_ORDER, "UI",
//                                                  [this](RenderContext& c) { DrawCanvases(c); });
//
// Layers of equal order draw in the order they were added. The batch in the context is flushed
// between layers. One pipeline exists per engine; Get() makes it on first use and hooks it into
// FramePhase::Render (which the headless engine skips: tests call RenderFrame themselves).
class RenderPipeline {
public:
    static constexpr int WORLD_ORDER = 0;
    static constexpr int UI_ORDER = 1000;
    static constexpr int OVERLAY_ORDER = 2000;
    static constexpr int CAPTURE_ORDER = INT_MAX;

    // The pipeline of the current engine (made, or made anew for a new engine, on first call).
    static RenderPipeline& Get();
    // The same, or null when no engine exists (teardown paths).
    static RenderPipeline* Current();

    [[nodiscard]] Subscription AddLayer(int order, std::string name,
                                        std::function<void(RenderContext&)> draw);

    // Draws all layers onto the current frame (between BeginFrame and EndFrame).
    void Render();
    // BeginFrame, Render, EndFrame: a whole frame, for tests and tools.
    void RenderFrame(Color clear = Color::FromRGBA8(20, 24, 22));

    // Statistics of the last Render().
    int RenderersDrawn() const { return renderersDrawn_; }
    int DrawCalls() const { return drawCalls_; }
    // Renderers in the order the last Render() drew them (kept for tests; no copy made per frame).
    const std::vector<Renderer*>& DrawOrder() const { return sorted_; }

    // Registration, done by the components themselves.
    void Register(Renderer* r);
    void Unregister(Renderer* r);
    void Register(Camera* c);
    void Unregister(Camera* c);
    void Register(ScreenEffect* e);
    void Unregister(ScreenEffect* e);
    Camera* MainCamera() const;

    ~RenderPipeline();

private:
    struct Layer {
        uint64_t id;
        int order;
        std::string name;
        std::function<void(RenderContext&)> draw;
        bool removed = false;
    };
    struct State {
        std::vector<Layer> layers;
        std::vector<Layer> pending;  // added while a frame was being drawn
        uint64_t nextId = 0;
        bool drawing = false;
        bool dirty = false;
    };
    explicit RenderPipeline(IGraphics& graphics);
    void DrawWorld(RenderContext& context);
    void DrawScreenEffects(RenderContext& context);
    // The renderers by (layer, order, creation), into sorted_. The keys of the last frame are kept in
    // their order: a frame in which no renderer came or went and nothing changed structure only
    // reads the sorting fields again and sorts only when they are no longer in order.
    void SortWorld();
    void RebuildSortKeys();

    IGraphics* graphics_;
    uint64_t generation_;
    std::shared_ptr<State> state_;
    GeometryBatch batch_;
    std::vector<Renderer*> renderers_;
    std::vector<Renderer*> sorted_;
    struct SortEntry;
    std::vector<SortEntry> keys_;
    bool membershipChanged_ = true;
    uint64_t keysStructure_ = 0, keysSwitches_ = 0;
    std::vector<Camera*> cameras_;
    std::vector<ScreenEffect*> effects_;
    std::vector<ScreenEffect*> sortedEffects_;
    Subscription hook_, worldLayer_, overlayLayer_;
    int renderersDrawn_ = 0;
    int drawCalls_ = 0;
    uint64_t releaseCheckedAt_ = 0;  // frame of the last look for art nobody draws
};

}  // namespace eng
