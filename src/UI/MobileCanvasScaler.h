#pragma once
#include "engine/core/Component.h"

// Draws the interface 1.2 times larger on phones: the canvas scaler beside it gets a reference
// resolution 5/6 of the authored one, once.
class MobileCanvasScaler : public eng::Component {
public:
    static constexpr float REFERENCE_FACTOR = 0.8333333f;

    void Awake() override;
    void Start() override;

private:
    void Apply();
    bool applied_ = false;
};
