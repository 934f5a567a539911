#pragma once
#include "engine/core/SceneSingleton.h"

// The subscription bot. Its ticket limit is the table's limit for every purchase, shown or not.
class SubscriptionBot : public eng::SceneSingleton<SubscriptionBot> {
public:
    static constexpr int DEFAULT_MAX_TICKET_COUNT = 200;
    int maxTicketCount = DEFAULT_MAX_TICKET_COUNT;
    float ProcessingSpeedMult = 1;  // "Buying Speed"; the buying itself comes later

    // The scene's limit, or the default without a bot.
    static int MaxTicketCount() {
        SubscriptionBot* bot = Current();
        return bot ? bot->maxTicketCount : DEFAULT_MAX_TICKET_COUNT;
    }
};
