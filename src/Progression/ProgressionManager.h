#pragma once
#include "engine/core/SceneSingleton.h"

// The money goals and their rewards. For now only what the save manager calls after a load.
class ProgressionManager : public eng::SceneSingleton<ProgressionManager> {
public:
    void LoadData();
};
