/*
 * Turns two lists of layers on two clocks: Update handles one list, an endless routine the other.
 * Both take their speed by index from SpeedOf. OnEnable and Start both ask for the routine, and
 * StartImageLayers makes sure one at most is running.
 */
#include "Particles/God Rays/GodRay.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Image.h"

float GodRay::SpeedOf(size_t layer) const {
    return layer < layerSpeeds.size() ? layerSpeeds[layer] * speedMultiplier : 0.0f;
}

void GodRay::Update() {
    float dt = eng::Time::deltaTime();
    for (size_t i = 0; i < layers.size(); ++i)
        if (auto* layer = layers[i].Get()) layer->transform().localRotation += SpeedOf(i) * dt;
}

void GodRay::OnEnable() {
    StartImageLayers();
}

void GodRay::Start() {
    // Layers filled in after the component was added still get their routine.
    StartImageLayers();
}

void GodRay::StartImageLayers() {
    // A second routine over the same layers would double their speed.
    if (imageLayers.empty() || imageRoutine_.IsRunning()) return;
    // An inactive object gets no routine now; OnEnable asks again.
    if (!gameObject() || !gameObject()->activeInHierarchy()) return;
    imageRoutine_ = StartRoutine(TurnImageLayers());
}

eng::Routine GodRay::TurnImageLayers() {
    while (true) {
        co_await eng::NextFrame();
        float dt = eng::Time::unscaledDeltaTime();
        for (size_t i = 0; i < imageLayers.size(); ++i)
            if (auto* layer = imageLayers[i].Get()) layer->transform().localRotation += SpeedOf(i) * dt;
    }
}
