#pragma once
#include <memory>

#include "engine/services/Analytics.h"
#include "engine/services/GamesService.h"

namespace eng {

// The platform services the game talks to. Local implementations unless something else is set.
class Services {
public:
    static IAnalytics& Analytics();
    static IGamesService& GamesService();
    static void SetAnalytics(std::shared_ptr<IAnalytics> a);
    static void SetGamesService(std::shared_ptr<IGamesService> g);
    // Back to the local implementations (tests call this between worlds).
    static void Reset();
};

}  // namespace eng
