/*
 * Turns a change of a component's enabled flag into OnEnable or OnDisable, and passes its start,
 * routines and removal on to the engine.
 */
#include "engine/core/Component.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace eng {

Component::~Component() {
    GameObject::StructureChanged();
    if (registered_)
        if (auto* e = Engine::Instance()) e->UnregisterComponent(this);
}

Transform& Component::transform() const { return gameObject_->transform(); }

bool Component::isActiveAndEnabled() const { return enabled_ && gameObject_ && gameObject_->activeInHierarchy(); }

void Component::SetEnabled(bool value) {
    if (enabled_ == value) return;
    enabled_ = value;
    GameObject::ActivityChanged();
    if (!gameObject_ || !gameObject_->activeInHierarchy() || markedForDestroy_) return;
    if (value) {
        if (!awoken_) return;  // Awake not yet run: the activation walk will enable it
        // The flag pairs the two hooks. It is set before the call, so a SetEnabled(false) made
        // inside OnEnable finds it true and runs OnDisable.
        if (!enableCalled_) {
            enableCalled_ = true;
            OnEnable();
        }
        // Does nothing for a component that has already started, so enabling it again never
        // repeats Start.
        if (auto* e = Engine::Instance()) e->QueueStart(this);
    } else if (enableCalled_) {
        enableCalled_ = false;
        OnDisable();
    }
}

RoutineHandle Component::StartRoutine(Routine routine) {
    return Engine::Get().StartRoutine(this, std::move(routine));
}

void Component::StopRoutine(RoutineHandle& handle) {
    handle.Stop();
    handle.Reset();
}

void Component::StopAllRoutines() {
    if (auto* e = Engine::Instance()) e->StopRoutinesOf(this);
}

}  // namespace eng
