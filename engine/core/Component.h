#pragma once
#include <cstdint>
#include <string>
#include <typeinfo>

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace eng {

class GameObject;
class Transform;

// A behaviour attached to a GameObject.
//
// Lifecycle, as the engine guarantees it:
// - Awake runs once, when the component's object is first active in the hierarchy (on AddComponent
//   for an active object, or when the object is activated later). It runs whether or not the
//   component is enabled.
// - OnEnable runs after Awake whenever the component becomes enabled and its object active in the
//   hierarchy; OnDisable runs when either stops being true (and before OnDestroy).
// - A scene load first builds every object of the scene, then runs Awake and OnEnable component by
//   component in execution order (lower first), then creation order. Start comes in the next frame.
// - Start runs once, before the component's first Update, in the Start phase of the first frame in
//   which it is enabled and active. A component created during a frame gets its Start next frame.
// - Update and LateUpdate run each frame for started, enabled, active components, by execution order
//   then creation order.
// - Destroy is deferred to the end of the frame. A component marked for destruction gets no more
//   Update, LateUpdate or routine steps, but stays readable (Weak is not null) until the end of the
//   frame, when it receives OnDisable (if enabled) and OnDestroy (if it was awoken).
// - Activating a hierarchy walks it parent first (children after their parent); deactivating walks
//   it parent first too. A hierarchy change requested from inside that walk (SetActive, SetParent)
//   is queued to the end of the walk and logged.
// - Routines stop when their owner is destroyed or its object becomes inactive; disabling only the
//   component leaves them running.
class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    GameObject* gameObject() const { return gameObject_; }
    Transform& transform() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool value);
    bool isActiveAndEnabled() const;
    bool IsMarkedForDestroy() const { return markedForDestroy_; }
    bool HasStarted() const { return started_; }
    bool HasAwoken() const { return awoken_; }

    // Lower runs first. Read once, when the component is added.
    virtual int ExecutionOrder() const { return 0; }

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    // Starts a routine owned by this component; it runs at once up to its first wait.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle& handle);
    void StopAllRoutines();

    template <class T>
    T* GetComponent() const;

    std::string TypeName() const { return TypeNameOf(typeid(*this)); }

    // Subscriptions released when the component is destroyed.
    SubscriptionBag subscriptions;

    // Which per-frame hooks a component's class defines, found from its type when it is added: the
    // frame loop walks only the components that have an Update or a LateUpdate of their own.
    enum FrameHook : uint8_t { HOOK_UPDATE = 1, HOOK_LATE_UPDATE = 2 };

private:
    friend class GameObject;
    friend class Engine;
    GameObject* gameObject_ = nullptr;
    uint32_t typeId_ = 0;  // a small number per class, given when added (0: never added)
    uint8_t frameHooks_ = HOOK_UPDATE | HOOK_LATE_UPDATE;
    bool merged_ = false;       // in the frame loop's lists (from the frame after it was added)
    bool startQueued_ = false;  // waiting in the list of components to start
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enableCalled_ = false;  // OnEnable ran and OnDisable has not yet
    bool markedForDestroy_ = false;
    bool registered_ = false;
    int executionOrder_ = 0;
    uint64_t creationIndex_ = 0;
};

}  // namespace eng
