/*
 * Drives a frame: input and interface hooks, new components, starts, updates, routines, tweens,
 * late updates, the picture, then deferred destroys and scene loads. A new component waits in a
 * pending list until a merge puts it into update lists sorted by execution order and creation
 * index. Removing one only empties its slot, so a walk in progress keeps its positions. Version
 * counters tell the update walks and the drawing decision that something changed. Destroying marks
 * the target at once but frees it in EndOfFrame, which runs immediately when no frame is in
 * progress.
 */
#include "engine/core/Engine.h"

#include <algorithm>
#include <cassert>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Prefs.h"
#include "engine/render/Graphics.h"
#include "engine/ui/LayoutVec2.h"

namespace eng {

namespace {
Engine* g_engine = nullptr;

// The execution order decides and the creation index breaks ties: (0, 7) comes before (0, 9), and
// both come before (5, 1). The update lists, the start queue and the searches in them all rely on
// this one ordering.
bool EntryLess(int order, uint64_t index, int otherOrder, uint64_t otherIndex) {
    return order != otherOrder ? order < otherOrder : index < otherIndex;
}
}  // namespace

Engine::Engine(std::unique_ptr<IBackend> backend) : backend_(std::move(backend)) {
    static uint64_t made = 0;
    generation_ = ++made;
    if (g_engine) Log::Error("A second Engine was created while one exists; the newer one takes over");
    g_engine = this;
    Platform::Install(backend_->PlatformServices());
    Prefs::Reload();
}

Engine::~Engine() {
    // Tear the scenes down while the engine can still dispatch OnDisable/OnDestroy.
    inFrame_ = true;
    // With inFrame_ set, a destroy requested from a hook during this teardown is only queued and
    // does not start EndOfFrame in the middle of it.
    scenes_.DestroyAll();
    for (auto& r : routines_) r->Destroy();
    routines_.clear();
    Prefs::Save();
    *alive_ = false;
    // A newer engine may have taken over the global pointer, and it must keep it.
    if (g_engine == this) g_engine = nullptr;
}

Engine* Engine::Instance() { return g_engine; }

Engine& Engine::Get() {
    assert(g_engine && "no Engine exists");
    return *g_engine;
}

bool Engine::QuitRequested() const { return Platform::Get().QuitRequested(); }

Subscription Engine::AddPhaseHook(FramePhase phase, std::function<void()> hook) {
    auto id = ++nextHookId_;
    hooks_[static_cast<int>(phase)].push_back({id, std::move(hook)});
    // The subscription can outlive the engine. Its release therefore checks this flag before
    // touching hooks_, and does nothing once the destructor has cleared it.
    std::weak_ptr<bool> alive = alive_;
    return Subscription([this, alive, phase, id] {
        auto a = alive.lock();
        if (!a || !*a) return;
        auto& list = hooks_[static_cast<int>(phase)];
        list.erase(std::remove_if(list.begin(), list.end(), [id](const Hook& h) { return h.id == id; }), list.end());
    });
}

void Engine::RunHooks(FramePhase phase) {
    auto& list = hooks_[static_cast<int>(phase)];
    if (list.empty()) return;
    // Copy the ids first: a hook may add or remove hooks. The buffer is kept between frames.
    std::vector<uint64_t>& ids = hookIds_[static_cast<int>(phase)];
    ids.clear();
    for (auto& h : list) ids.push_back(h.id);
    for (uint64_t id : ids) {
        // Looked up again by id, so a hook removed by an earlier one in this pass is skipped. One
        // added during the pass is not among the copied ids and first runs the next time the phase
        // comes round.
        auto it = std::find_if(list.begin(), list.end(), [id](const Hook& h) { return h.id == id; });
        if (it != list.end()) it->fn();
    }
}

void Engine::RunFrame(float realDelta) {
    inFrame_ = true;
    Time::BeginFrame(realDelta);
    backend_->PumpEvents();
    Input::BeginFrame();
    RunHooks(FramePhase::Input);
    RunHooks(FramePhase::UI);
    // Components added up to this point, including those from the Input and UI hooks above, join
    // the lists and may start in this same frame. Those added from here on wait for the next
    // merge.
    MergePendingBehaviours();
    RunStarts();
    RunUpdates(false);
    RunRoutines();
    RunHooks(FramePhase::Tween);
    RunUpdates(true);
    // Nobody sees a minimized or hidden window: the logic runs on, the picture is not made.
    if (!backend_->IsHeadless() && backend_->CanDraw()) {
        IGraphics& g = backend_->Graphics();
        if (PictureDue(g)) {
            g.BeginFrame(Color::FromRGBA8(20, 24, 22));
            RunHooks(FramePhase::Render);
            g.EndFrame();
            // Counts drawn pictures in a row that came out unchanged. One changed picture sets it
            // back to 0 and so returns to drawing every frame for a while.
            quietFrames_ = g.LastFrameChanged() ? 0 : quietFrames_ + 1;
            framesSincePicture_ = 0;
            ++picturesBuilt_;
        } else {
            ++framesSincePicture_;
            ++picturesLeftOut_;
        }
    }
    EndOfFrame();
    inFrame_ = false;
}

bool Engine::PictureDue(const IGraphics& g) {
    // A change in any of these counters since the last call forces a picture. The method is not
    // called while the window can't be drawn, so changes made in that time still count when it is
    // visible again.
    const Seen now{Input::EventsPushed(), LayoutVec2::Changes(), GameObject::StructureVersion(),
                   GameObject::ActivityVersion()};
    const bool news = !(now == seen_);
    // The counters and the request are taken in before the decision, so each change forces one
    // picture and not a picture in every later frame.
    seen_ = now;
    const bool requested = pictureRequested_;
    pictureRequested_ = false;
    if (requested || news || g.NeedsRedraw() || quietDrawEvery_ <= 1 || quietFrames_ < QUIET_AFTER_FRAMES)
        return true;
    // With quietDrawEvery_ at 4, the frames left out bring framesSincePicture_ to 1, 2 and 3. The
    // next check sees 3 + 1 >= 4 and draws, so one frame in four is drawn while nothing changes.
    return framesSincePicture_ + 1 >= static_cast<uint64_t>(quietDrawEvery_);
}

// ---- components --------------------------------------------------------------------------------

void Engine::OnComponentAttached(Component* comp) {
    comp->registered_ = true;
    // The order is stored here and copied into the list entries. FindEntry searches by the stored
    // value, so it must stay the same for as long as the component is registered.
    comp->executionOrder_ = comp->ExecutionOrder();
    comp->creationIndex_ = NextCreationIndex();
    pendingBehaviours_.push_back({comp, comp->executionOrder_, comp->creationIndex_});
    // The type list has the component at once, while the update lists get it only at the next
    // merge.
    byType_[std::type_index(typeid(*comp))].push_back(comp);
    ++componentCount_;
}

// The slot of `comp` in a list sorted by (order, index), or null.
Engine::Entry* Engine::FindEntry(std::vector<Entry>& list, const Component* comp) {
    // Each entry carries its own order and index, so an emptied slot still sorts correctly and the
    // binary search works in a list with holes. The final check on the pointer rejects a slot that
    // has already been emptied.
    auto it = std::lower_bound(list.begin(), list.end(), comp, [](const Entry& e, const Component* c) {
        return EntryLess(e.order, e.index, c->executionOrder_, c->creationIndex_);
    });
    return it != list.end() && it->index == comp->creationIndex_ && it->comp == comp ? &*it : nullptr;
}

void Engine::UnregisterComponent(Component* comp) {
    if (!comp->registered_) return;
    comp->registered_ = false;
    ++listsVersion_;
    --componentCount_;
    auto tit = byType_.find(std::type_index(typeid(*comp)));
    if (tit != byType_.end()) {
        auto& list = tit->second;
        list.erase(std::remove(list.begin(), list.end(), comp), list.end());
    }
    // A component that was never merged can only be in the pending list, and its entry there is
    // emptied for the next merge to drop.
    if (!comp->merged_) {
        for (auto& e : pendingBehaviours_)
            if (e.comp == comp) e.comp = nullptr;
        return;
    }
    // Slots are emptied, not erased: RunUpdates may be walking these lists by position, and an
    // erase would shift the entries behind it. holes_ makes the next merge close the gaps even if
    // nothing new is pending.
    for (auto* list : {&updaters_, &lateUpdaters_})
        if (Entry* e = FindEntry(*list, comp)) {
            e->comp = nullptr;
            ++holes_;
        }
    if (comp->startQueued_)
        if (Entry* e = FindEntry(starters_, comp)) e->comp = nullptr;
    comp->startQueued_ = false;
}

void Engine::MergePendingBehaviours() {
    if (pendingBehaviours_.empty() && holes_ == 0) return;
    std::vector<Entry> pending;
    pending.swap(pendingBehaviours_);
    std::erase_if(pending, [](const Entry& e) { return !e.comp; });
    auto lessEntry = [](const Entry& a, const Entry& b) { return EntryLess(a.order, a.index, b.order, b.index); };
    // Only the new entries are sorted; each list is in order already and the two sorted parts are
    // then merged. Orders 0, 0, 5 with new entries of order 0 and 3 become 0, 0, 0, 3, 5.
    std::stable_sort(pending.begin(), pending.end(), lessEntry);
    auto mergeInto = [&](std::vector<Entry>& list, uint8_t hook) {
        std::erase_if(list, [](const Entry& e) { return !e.comp; });
        auto first = list.size();
        for (const Entry& e : pending)
            if (e.comp->frameHooks_ & hook) list.push_back(e);
        if (list.size() != first) std::inplace_merge(list.begin(), list.begin() + first, list.end(), lessEntry);
    };
    mergeInto(updaters_, Component::HOOK_UPDATE);
    mergeInto(lateUpdaters_, Component::HOOK_LATE_UPDATE);
    holes_ = 0;
    // Positions in the lists may have moved, so the positions remembered by RunUpdates must be
    // found again.
    ++listsVersion_;
    for (const Entry& e : pending) {
        // QueueStart turns away a component that is not merged, so the flag has to be set first.
        e.comp->merged_ = true;
        QueueStart(e.comp);
    }
}

void Engine::QueueStart(Component* c) {
    // Components added this frame are queued when they join the lists at the start of the next.
    if (!c->registered_ || !c->merged_ || c->started_ || c->startQueued_ || c->markedForDestroy_) return;
    c->startQueued_ = true;
    Entry entry{c, c->executionOrder_, c->creationIndex_};
    auto it = std::lower_bound(starters_.begin(), starters_.end(), entry, [](const Entry& a, const Entry& b) {
        return EntryLess(a.order, a.index, b.order, b.index);
    });
    // Keeps the cursor on the entry being started. With the cursor at 2, an insert at position 1
    // or 2 pushes that entry to 3 and the cursor follows, leaving the new one behind it for the
    // next frame. An insert at 4 lies ahead and is reached in this pass.
    const size_t at = static_cast<size_t>(it - starters_.begin());
    starters_.insert(it, entry);
    // Queued from a Start: one later in the order starts in this same pass, one earlier next frame.
    if (runningStarts_ && at <= startCursor_) ++startCursor_;
}

void Engine::RunStarts() {
    if (starters_.empty()) return;
    runningStarts_ = true;
    // The size is read again on each turn because a Start may enable or activate other components,
    // which inserts them into this queue.
    for (startCursor_ = 0; startCursor_ < starters_.size(); ++startCursor_) {
        Component* c = starters_[startCursor_].comp;
        if (!c) continue;
        // Out of the queue either way: one not ready now is queued again when it is enabled or
        // activated.
        starters_[startCursor_].comp = nullptr;
        c->startQueued_ = false;
        if (c->started_ || c->markedForDestroy_ || !c->awoken_) continue;
        if (!c->isActiveAndEnabled()) continue;
        c->started_ = true;
        // A started component now qualifies for updates, so the remembered list of those that run
        // is out of date.
        ++listsVersion_;
        c->Start();
    }
    runningStarts_ = false;
    // Drops the handled slots but keeps entries that were inserted behind the cursor, which start
    // next frame.
    std::erase_if(starters_, [](const Entry& e) { return !e.comp; });
}

Engine::RunStamp Engine::CurrentRunStamp() const {
    // Whether a component runs depends on its object's activity, the object structure and the
    // engine's own lists. While all three counters stand still, the positions found earlier remain
    // valid.
    return {GameObject::ActivityVersion(), GameObject::StructureVersion(), listsVersion_};
}

void Engine::RunUpdates(bool late) {
    std::vector<Entry>& list = late ? lateUpdaters_ : updaters_;
    std::vector<uint32_t>& running = running_[late ? 1 : 0];
    RunStamp& stamp = runningStamp_[late ? 1 : 0];
    // The full test for getting an update, used both to build the remembered list and for the slow
    // walk after a change.
    auto runs = [](const Component* c) {
        return c && c->started_ && !c->markedForDestroy_ && c->enabled_ && c->gameObject_->activeInHierarchy();
    };
    auto run = [late](Component* c) {
        if (late)
            c->LateUpdate();
        else
            c->Update();
    };
    // Holds positions in the sorted list, not pointers, and is rebuilt only when the stamp
    // differs. In a frame where nothing changed, inactive components cost nothing here.
    if (!(stamp == CurrentRunStamp())) {
        running.clear();
        for (size_t i = 0; i < list.size(); ++i)
            if (runs(list[i].comp)) running.push_back(static_cast<uint32_t>(i));
        stamp = CurrentRunStamp();
    }
    size_t next = 0;  // the first place in `list` not yet reached
    // The stamp is compared before each call. If positions 0, 2 and 5 run and the update at 2
    // changes something, the loop ends with next at 3 and the slow walk goes on from there.
    // Nothing runs twice, and a component at position 1 that has just become active waits for the
    // next pass.
    for (size_t k = 0; k < running.size() && stamp == CurrentRunStamp(); ++k) {
        next = running[k] + 1;
        run(list[running[k]].comp);
    }
    if (stamp == CurrentRunStamp()) return;
    // Something an Update did changed who runs: the rest is looked at one by one (and the list of
    // those that run is made again next time).
    for (size_t i = next; i < list.size(); ++i)
        if (Component* c = list[i].comp; runs(c)) run(c);
}

void Engine::ActivateComponents(const std::vector<Component*>& comps) {
    ++walkDepth_;
    // Awake and OnEnable may destroy components still to come in this walk. The weak references
    // turn null for those already freed, and the mark catches those that wait for the end of the
    // frame.
    std::vector<Weak<Component>> weak(comps.begin(), comps.end());
    for (auto& w : weak) {
        Component* c = w.Get();
        if (!c || c->markedForDestroy_) continue;
        if (!c->gameObject_->activeInHierarchy()) continue;
        if (!c->awoken_) {
            // Set before the call, so that a nested activation from inside Awake does not run
            // Awake a second time.
            c->awoken_ = true;
            c->Awake();
        }
        // Fetched again because Awake may have destroyed the component; outside a frame that frees
        // it immediately. Its enabled flag and its object's activity may have changed too, so both
        // are tested afresh.
        c = w.Get();
        if (c && c->enabled_ && !c->enableCalled_ && c->gameObject_->activeInHierarchy()) {
            c->enableCalled_ = true;
            c->OnEnable();
        }
        if ((c = w.Get())) QueueStart(c);
    }
    --walkDepth_;
    // Only the outermost walk applies the queued changes. They are moved to a local list first,
    // since a change can start another walk that queues and applies changes of its own.
    if (walkDepth_ == 0 && !queuedHierarchyChanges_.empty()) {
        auto changes = std::move(queuedHierarchyChanges_);
        queuedHierarchyChanges_.clear();
        for (auto& f : changes) f();
    }
}

void Engine::DeactivateObjects(const std::vector<GameObject*>& objs) {
    ++walkDepth_;
    // Collected before any hook runs, because an OnDisable may add or remove components or
    // objects.
    std::vector<Weak<Component>> comps;
    for (GameObject* g : objs)
        for (auto& c : g->components_) comps.emplace_back(c.get());
    for (auto& w : comps) {
        Component* c = w.Get();
        if (!c) continue;
        // Comes before the enabled check: routines of a disabled component are still running and
        // have to stop with the object as well.
        StopRoutinesOf(c);
        if (c->enableCalled_) {
            c->enableCalled_ = false;
            c->OnDisable();
        }
    }
    --walkDepth_;
    if (walkDepth_ == 0 && !queuedHierarchyChanges_.empty()) {
        auto changes = std::move(queuedHierarchyChanges_);
        queuedHierarchyChanges_.clear();
        for (auto& f : changes) f();
    }
}

void Engine::QueueHierarchyChange(std::function<void()> change, const char* what) {
    Log::Info(std::string("Hierarchy change during an activation walk was queued to its end: ") + what);
    queuedHierarchyChanges_.push_back(std::move(change));
}

// ---- destruction ---------------------------------------------------------------------------------

void Engine::MarkForDestroy(GameObject* obj) {
    if (!obj || obj->markedForDestroy_) return;
    // The whole subtree is marked right away, so its updates and routines stop within this frame.
    // Only the top object is queued, because destroying it takes the children along.
    std::vector<GameObject*> stack{obj};
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        g->markedForDestroy_ = true;
        for (auto& c : g->components_) {
            c->markedForDestroy_ = true;
            StopRoutinesOf(c.get());
        }
        for (auto& ch : g->children_) stack.push_back(ch.get());
    }
    ++listsVersion_;
    destroyObjects_.emplace_back(obj);
    // Outside a frame nothing would come later to empty the queue, so the object is gone before
    // this call returns.
    if (!inFrame_) EndOfFrame();
}

void Engine::MarkForDestroy(Component* comp) {
    if (!comp || comp->markedForDestroy_) return;
    comp->markedForDestroy_ = true;
    ++listsVersion_;
    StopRoutinesOf(comp);
    destroyComponents_.emplace_back(comp);
    if (!inFrame_) EndOfFrame();
}

// Runs the closing hooks and takes the component out of the engine's lists, but leaves its memory
// to the caller. OnDisable runs only if OnEnable is still unanswered, and OnDestroy only after an
// Awake.
void Engine::DestroyComponentNow(Component* comp) {
    comp->markedForDestroy_ = true;
    ++listsVersion_;
    StopRoutinesOf(comp);
    if (comp->enableCalled_) {
        comp->enableCalled_ = false;
        comp->OnDisable();
    }
    if (comp->awoken_) comp->OnDestroy();
    comp->subscriptions.Clear();
    UnregisterComponent(comp);
}

void Engine::DestroyObjectNow(GameObject* obj) {
    // Parent first, then children; every component gets OnDisable and OnDestroy before any memory goes.
    ++listsVersion_;
    std::vector<GameObject*> order;
    std::vector<GameObject*> stack{obj};
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        order.push_back(g);
        g->markedForDestroy_ = true;
        // Pushed in reverse because the stack hands back the last one first. For children A and B,
        // A is taken next, then everything below A, and then B.
        for (auto it = g->children_.rbegin(); it != g->children_.rend(); ++it) stack.push_back(it->get());
    }
    for (GameObject* g : order)
        for (auto& c : g->components_) {
            Component* comp = c.get();
            comp->markedForDestroy_ = true;
            StopRoutinesOf(comp);
            if (comp->enableCalled_) {
                comp->enableCalled_ = false;
                comp->OnDisable();
            }
        }
    // A pass of its own, so OnDisable has run across the whole subtree before the first OnDestroy,
    // and all these components can still be read from it.
    for (GameObject* g : order)
        for (auto& c : g->components_)
            if (c->awoken_) c->OnDestroy();
    for (GameObject* g : order)
        for (auto& c : g->components_) {
            c->subscriptions.Clear();
            UnregisterComponent(c.get());
        }
    // Detach and free.
    std::unique_ptr<GameObject> owned;
    if (obj->parent_) {
        auto& siblings = obj->parent_->children_;
        for (auto it = siblings.begin(); it != siblings.end(); ++it)
            if (it->get() == obj) {
                owned = std::move(*it);
                siblings.erase(it);
                break;
            }
    } else if (obj->scene_) {
        auto& roots = obj->scene_->roots_;
        for (auto it = roots.begin(); it != roots.end(); ++it)
            if (it->get() == obj) {
                owned = std::move(*it);
                roots.erase(it);
                break;
            }
    }
    // The object is freed only after its slot has left the parent's children or the scene's roots,
    // so its destructors don't meet a half-removed entry there.
    owned.reset();
}

void Engine::EndOfFrame() {
    // Hooks run here can queue more destroys and scene loads, so rounds repeat until one finds
    // nothing to do. The limit of 100 stops a scene that keeps queuing work from hanging the
    // frame.
    for (int guard = 0; guard < 100; ++guard) {
        bool did = false;
        while (!destroyComponents_.empty() || !destroyObjects_.empty()) {
            did = true;
            // Moved to a local list, so destroys requested by the hooks below go into the emptied
            // member and are picked up by the next turn of the loop.
            auto comps = std::move(destroyComponents_);
            destroyComponents_.clear();
            for (auto& w : comps) {
                Component* c = w.Get();
                if (!c || !c->gameObject_) continue;
                if (c->gameObject_->markedForDestroy_) continue;  // goes with its object
                DestroyComponentNow(c);
                auto& list = c->gameObject_->components_;
                for (auto it = list.begin(); it != list.end(); ++it)
                    if (it->get() == c) {
                        list.erase(it);
                        break;
                    }
            }
            auto objs = std::move(destroyObjects_);
            destroyObjects_.clear();
            for (auto& w : objs) {
                GameObject* g = w.Get();
                if (!g) continue;
                // A child whose parent is also going is freed with the parent.
                bool ancestorGoing = false;
                // If a child and then its parent are destroyed in the same frame, both are in this
                // batch. The child is skipped and goes with the parent. When the marked ancestor
                // is not in the batch, the child is destroyed on its own.
                for (GameObject* p = g->parent_; p; p = p->parent_)
                    if (p->markedForDestroy_) {
                        ancestorGoing = true;
                        break;
                    }
                bool ancestorQueued = false;
                if (ancestorGoing)
                    for (auto& other : objs)
                        for (GameObject* p = g->parent_; p; p = p->parent_)
                            if (other.Get() == p) ancestorQueued = true;
                if (ancestorQueued) continue;
                DestroyObjectNow(g);
            }
        }
        // Loads wait until the destroys are done. Another round follows, since loading may itself
        // queue destroys.
        if (scenes_.HasPendingLoads()) {
            did = true;
            scenes_.ProcessPending();
        }
        if (!did) return;
    }
    Log::Error("End of frame did not settle: destroys and scene loads keep queuing each other");
}

// ---- routines ---------------------------------------------------------------------------------

RoutineHandle Engine::StartRoutine(Component* owner, Routine routine) {
    auto h = routine.Release();
    if (!h) return {};
    auto state = std::make_shared<RoutineState>();
    state->handle = h;
    state->owner = owner;
    state->startFrame = Time::frameCount();
    h.promise().state = state.get();
    if (!owner || owner->markedForDestroy_ || !owner->gameObject_ || !owner->gameObject_->activeInHierarchy()) {
        Log::Warning("A routine was started on an inactive or destroyed object and will not run");
        // The handle was already released from the Routine, so the state has to free the coroutine
        // here.
        state->Destroy();
        return {};
    }
    // Listed before its first step, so that a stop of all the owner's routines made during that
    // step finds it.
    routines_.push_back(state);
    ResumeRoutine(state);
    return RoutineHandle(state);
}

// Runs the child up to its first wait and tells whether the parent has to wait for it. The child
// takes the parent's owner, so it stops along with the same component.
bool Engine::StartChild(Routine::Handle child, RoutineState* parent) {
    auto state = std::make_shared<RoutineState>();
    state->handle = child;
    state->owner = parent ? parent->owner : Weak<Component>{};
    state->startFrame = Time::frameCount();
    child.promise().state = state.get();
    // Find the parent's shared state so the child dies with it.
    for (auto& r : routines_)
        if (r.get() == parent) state->parent = r;
    routines_.push_back(state);
    ResumeRoutine(state);
    // The child ended without waiting, so the parent's wait is left alone and false is returned.
    if (state->finished) return false;
    if (parent) {
        Routine::Handle ph = parent->handle;
        ph.promise().wait = RoutineWait{};
        ph.promise().wait.kind = RoutineWait::Kind::Child;
        ph.promise().wait.child = state;
        ph.promise().wait.frame = Time::frameCount();
    }
    return true;
}

void Engine::ResumeRoutine(const std::shared_ptr<RoutineState>& s) {
    if (s->finished || s->killed || !s->handle) return;
    // While this is set, StopRoutine only marks the routine as killed. Destroying a coroutine that
    // is still executing is undefined, so that is left until it has suspended or finished, further
    // down.
    s->running = true;
    // The old wait is cleared before resuming; the routine sets a new one when it next suspends.
    s->handle.promise().wait = RoutineWait{};
    s->handle.resume();
    s->running = false;
    if (s->handle.done()) {
        s->finished = true;
        s->Destroy();
        // A parent waiting on this child goes on in the same frame.
        auto parent = s->parent;
        // The parent goes on only if it is suspended on exactly this child. When the child ends
        // during StartChild, the parent is normally still running and continues by itself.
        if (parent && !parent->running && !parent->finished && !parent->killed && parent->handle &&
            parent->handle.promise().wait.kind == RoutineWait::Kind::Child &&
            parent->handle.promise().wait.child == s)
            ResumeRoutine(parent);
    } else if (s->killed) {
        s->Destroy();
    }
}

// A wait set in frame 10 can pass in frame 11 at the earliest, even if its time is up or its
// condition already holds. Child waits are exempt, and a killed child counts as ended so that its
// parent is not stuck.
bool Engine::IsReady(const RoutineState& s) const {
    const RoutineWait& w = s.handle.promise().wait;
    uint64_t frame = Time::frameCount();
    switch (w.kind) {
        case RoutineWait::Kind::None: return frame > w.frame;
        case RoutineWait::Kind::NextFrame: return frame > w.frame;
        case RoutineWait::Kind::Seconds: return frame > w.frame && Time::time() >= w.until;
        case RoutineWait::Kind::SecondsRealtime: return frame > w.frame && Time::unscaledTime() >= w.until;
        case RoutineWait::Kind::Until: return frame > w.frame && w.predicate && w.predicate();
        case RoutineWait::Kind::While: return frame > w.frame && !(w.predicate && w.predicate());
        case RoutineWait::Kind::Child: return !w.child || w.child->finished || w.child->killed;
        case RoutineWait::Kind::Ready: return frame > w.frame && w.predicate && w.predicate();
    }
    return false;
}

void Engine::RunRoutines() {
    // Routines started during this pass have already run to their first wait, so the count taken
    // here leaves them for the next frame.
    size_t count = routines_.size();
    for (size_t i = 0; i < count && i < routines_.size(); ++i) {
        // A copy of the shared pointer, because resuming a routine may start others and make the
        // vector move its elements.
        auto s = routines_[i];
        if (s->finished || s->killed) continue;
        Component* owner = s->owner.Get();
        bool parentGone = s->parent && (s->parent->killed);
        if (!owner || owner->markedForDestroy_ || !owner->gameObject_->activeInHierarchy() || parentGone) {
            StopRoutine(s);
            continue;
        }
        if (IsReady(*s)) ResumeRoutine(s);
    }
    // Finished and killed entries stay in the list until this point, so positions hold steady
    // during the walk.
    std::erase_if(routines_, [](const std::shared_ptr<RoutineState>& s) { return s->finished || s->killed; });
}

void Engine::StopRoutine(const std::shared_ptr<RoutineState>& state) {
    if (!state || state->finished || state->killed) return;
    state->killed = true;
    // Children go with their parent.
    for (auto& r : routines_)
        if (r->parent == state) StopRoutine(r);
    // A routine that stops itself is still executing here; ResumeRoutine destroys it once it
    // suspends or ends.
    if (!state->running) state->Destroy();
}

void Engine::StopRoutinesOf(Component* owner) {
    for (size_t i = 0; i < routines_.size(); ++i) {
        auto s = routines_[i];
        if (!s->finished && !s->killed && s->owner.Get() == owner) StopRoutine(s);
    }
}

size_t Engine::RunningRoutineCount() const {
    // Counted one by one because ended routines stay in the list until the next RunRoutines clears
    // them out.
    size_t n = 0;
    for (auto& r : routines_)
        if (!r->finished && !r->killed) ++n;
    return n;
}

}  // namespace eng
