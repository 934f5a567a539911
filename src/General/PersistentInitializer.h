#pragma once
#include <functional>

#include "engine/core/Component.h"

// Placed in every scene that can start first: loads "Persistent" once, keeps its objects alive
// across every later load and unloads the emptied scene.
class PersistentInitializer : public eng::Component {
public:
    static constexpr const char* PERSISTENT_SCENE = "Persistent";

    std::function<void()> OnInitialized;

    void Awake() override;

private:
    eng::Subscription sceneLoadedSub_;
};
