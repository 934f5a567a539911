#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace eng {
class Image;
class SpriteRenderer;
}  // namespace eng

// Turns the light-ray layers behind a reward. World layers turn on game time; UI layers on real
// time, so the rays of a popup keep turning in the paused menus. layerSpeeds[i] (degrees per
// second) serves layer i of both lists; a layer without a speed stands still.
class GodRay : public eng::Component {
public:
    std::vector<eng::Weak<eng::SpriteRenderer>> layers;
    std::vector<eng::Weak<eng::Image>> imageLayers;
    std::vector<float> layerSpeeds;
    float speedMultiplier = 1;

    void OnEnable() override;
    void Start() override;
    void Update() override;

    float SpeedOf(size_t layer) const;

private:
    eng::Routine TurnImageLayers();
    void StartImageLayers();
    eng::RoutineHandle imageRoutine_;
};
