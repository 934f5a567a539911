#pragma once
#include <functional>
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/Backend.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/core/Scene.h"

namespace eng {

enum class FramePhase { Input, UI, Tween, Render, Count };

// The frame loop. One Engine exists at a time; Instance() reaches it.
//
// RunFrame runs, in order: time, input, UI event dispatch, Start, Update, routines, tweens,
// LateUpdate, render (skipped headless), end of frame (deferred destroys, then pending scene loads,
// repeated until none are pending).
class Engine {
public:
    explicit Engine(std::unique_ptr<IBackend> backend);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine* Instance();
    // Counts engines made in this process (from 1): tells a new engine from an old one that had the
    // same address.
    uint64_t Generation() const { return generation_; }
    static Engine& Get();

    void RunFrame(float realDelta);
    bool InFrame() const { return inFrame_; }

    // While the picture stays the same (QUIET_AFTER_FRAMES frames in a row drew nothing new), it is
    // built only every `every` frames, unless something is known to have changed: input, a layout
    // value, an object's activity or the structure, a window that lost its picture, or a request.
    // The logic keeps running every frame; a change nothing announces shows within `every` frames,
    // and from the first changed frame on every frame is drawn again. 1 builds every frame.
    static constexpr uint64_t QUIET_AFTER_FRAMES = 30;
    static constexpr int QUIET_DRAW_EVERY = 3;
    void SetQuietDrawEvery(int every) { quietDrawEvery_ = every < 1 ? 1 : every; }
    int QuietDrawEvery() const { return quietDrawEvery_; }
    // The next frame's picture is built whatever the above says (a screenshot waits for it).
    void RequestPicture() { pictureRequested_ = true; }
    // Frames whose picture was built, and frames left out while it stayed the same.
    uint64_t PicturesBuilt() const { return picturesBuilt_; }
    uint64_t PicturesLeftOut() const { return picturesLeftOut_; }
    bool QuitRequested() const;

    SceneManager& Scenes() { return scenes_; }
    IBackend& Backend() { return *backend_; }
    IGraphics& Graphics() { return backend_->Graphics(); }
    bool IsHeadless() const { return backend_->IsHeadless(); }

    // Systems (UI events, tweens, drawing) hook into their phase.
    [[nodiscard]] Subscription AddPhaseHook(FramePhase phase, std::function<void()> hook);

    // The first live component of exactly type T, in creation order (loaded scenes, inactive included).
    template <class T>
    T* FindFirst() {
        auto it = byType_.find(std::type_index(typeid(T)));
        if (it == byType_.end()) return nullptr;
        for (Component* c : it->second)
            if (c) return static_cast<T*>(c);
        return nullptr;
    }
    // Every live component that is a T (including derived types), in creation order.
    template <class T>
    std::vector<T*> FindAll(bool includeInactive = true) {
        std::vector<T*> out;
        for (auto& [type, list] : byType_)
            for (Component* c : list)
                if (c)
                    if (auto* t = dynamic_cast<T*>(c))
                        if (includeInactive || c->isActiveAndEnabled()) out.push_back(t);
        return out;
    }
    size_t ComponentCount() const { return componentCount_; }

    // Routines.
    RoutineHandle StartRoutine(Component* owner, Routine routine);
    void StopRoutine(const std::shared_ptr<RoutineState>& state);
    void StopRoutinesOf(Component* owner);
    size_t RunningRoutineCount() const;

    // Deferred destruction.
    void MarkForDestroy(GameObject* obj);
    void MarkForDestroy(Component* comp);

    // Hierarchy walks (activation). Changes requested during one are queued to its end.
    bool InActivationWalk() const { return walkDepth_ > 0; }
    void QueueHierarchyChange(std::function<void()> change, const char* what);

    // Engine internals used by GameObject and SceneManager.
    void OnComponentAttached(Component* comp);
    void ActivateComponents(const std::vector<Component*>& comps);
    void DeactivateObjects(const std::vector<GameObject*>& objs);
    void DestroyObjectNow(GameObject* obj);
    void DestroyComponentNow(Component* comp);
    void UnregisterComponent(Component* comp);
    // A component became enabled and active: it starts in the next Start phase unless it has.
    void QueueStart(Component* comp);
    uint64_t NextCreationIndex() { return ++creationCounter_; }

private:
    uint64_t generation_ = 0;
    struct Entry {
        Component* comp;
        int order;
        uint64_t index;
    };
    static Entry* FindEntry(std::vector<Entry>& list, const Component* comp);
    void MergePendingBehaviours();
    void RunStarts();
    void RunUpdates(bool late);
    void RunRoutines();
    void RunHooks(FramePhase phase);
    void EndOfFrame();
    bool PictureDue(const IGraphics& g);
    bool IsReady(const RoutineState& s) const;
    void ResumeRoutine(const std::shared_ptr<RoutineState>& s);
    friend struct Routine::ChildAwaiter;
    bool StartChild(Routine::Handle child, RoutineState* parent);

    std::unique_ptr<IBackend> backend_;
    SceneManager scenes_;
    // The frame loop's lists, each in execution order then creation order. Components added during
    // a frame wait in pendingBehaviours_ until the next one begins. Only components whose class has
    // an Update (a LateUpdate) of its own are in updaters_ (lateUpdaters_); starters_ holds the ones
    // that became enabled and active and have not started yet. A destroyed component leaves a hole
    // (null) that the next merge removes.
    std::vector<Entry> updaters_;
    std::vector<Entry> lateUpdaters_;
    // The places in updaters_ (lateUpdaters_) of the components that run: started, enabled, active
    // and not being destroyed. Each of those only changes with one of the counts in the stamp, so
    // while it holds the walk need not look at the others (whose memory is cold), and a change
    // made by an Update hands the rest of the walk back to the looking one.
    struct RunStamp {
        uint64_t activity = 0, structure = 0, lists = 0;
        bool operator==(const RunStamp&) const = default;
    };
    RunStamp CurrentRunStamp() const;
    std::vector<uint32_t> running_[2];
    RunStamp runningStamp_[2]{{~0ull, 0, 0}, {~0ull, 0, 0}};
    uint64_t listsVersion_ = 0;  // a component merged, started, unregistered or marked for destroying
    std::vector<Entry> starters_;
    std::vector<Entry> pendingBehaviours_;
    size_t holes_ = 0;
    bool runningStarts_ = false;
    size_t startCursor_ = 0;
    std::unordered_map<std::type_index, std::vector<Component*>> byType_;
    size_t componentCount_ = 0;
    std::vector<std::shared_ptr<RoutineState>> routines_;
    std::vector<Weak<GameObject>> destroyObjects_;
    std::vector<Weak<Component>> destroyComponents_;
    struct Hook {
        uint64_t id;
        std::function<void()> fn;
    };
    std::vector<Hook> hooks_[static_cast<int>(FramePhase::Count)];
    std::vector<uint64_t> hookIds_[static_cast<int>(FramePhase::Count)];
    uint64_t nextHookId_ = 0;
    std::vector<std::function<void()>> queuedHierarchyChanges_;
    int walkDepth_ = 0;
    uint64_t creationCounter_ = 0;
    bool inFrame_ = false;
    int quietDrawEvery_ = QUIET_DRAW_EVERY;
    bool pictureRequested_ = false;
    uint64_t quietFrames_ = 0, framesSincePicture_ = 0, picturesBuilt_ = 0, picturesLeftOut_ = 0;
    struct Seen {
        uint64_t input = 0, layout = 0, structure = 0, activity = 0;
        bool operator==(const Seen&) const = default;
    } seen_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace eng
