#pragma once
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/SceneSingleton.h"
#include "Table Objects/TableClickBox.h"

namespace eng {
class Animator;
class Sprite;
class SpriteRenderer;
}  // namespace eng
struct TicketData;

// The subscription bot buys a chosen ticket by itself. A click opens the ticket chooser; with a
// ticket chosen its animation runs, and each time it reaches its buy event one ticket is bought
// through that ticket's shop row. It rests (rewound to the start of its cycle) while the chooser is
// open, while nothing is chosen and while the table is full. Its ticket limit is the table's limit
// for every purchase, shown or not. Nothing of it is saved: the choice is empty after every load.
class SubscriptionBot : public eng::SceneSingleton<SubscriptionBot> {
public:
    static constexpr int DEFAULT_MAX_TICKET_COUNT = 200;
    static constexpr const char* ANIMATION_STATE = "Sub Bot Anim";
    static constexpr const char* BUY_EVENT = "OnAnimationBuyEvent";

    // The bot's click area, in its local units; switched on only for its own point test.
    TableClickBox boxCollider{.enabled = false};
    // The window on the bot that shows the chosen ticket.
    eng::Weak<eng::SpriteRenderer> ticketImage;
    std::shared_ptr<eng::Sprite> noTicketSprite;
    eng::Weak<eng::Animator> animator;
    int maxTicketCount = DEFAULT_MAX_TICKET_COUNT;
    float ProcessingSpeedMult = 1;  // "Buying Speed"

    const TicketData* CurrentTicket() const { return currentTicket_; }
    bool IsPaused() const { return paused_; }
    const std::shared_ptr<eng::Sprite>& NoTicketSprite() const { return noTicketSprite; }
    float SpeedMult() const;

    // The scene's limit, or the default without a bot.
    static int MaxTicketCount() {
        SubscriptionBot* bot = Current();
        return bot ? bot->maxTicketCount : DEFAULT_MAX_TICKET_COUNT;
    }

    // The animation's buy event.
    void OnAnimationBuyEvent();
    // One ticket of the chosen kind through its shop row; false with nothing chosen or refused.
    bool TryBuyTicket();
    // `playSound` false: the silent reset of the first frame.
    void SetCurrentTicket(const TicketData* ticket, bool playSound = true);
    void SetPaused(bool paused);

    // The click area in world units.
    eng::Rect WorldBox() const;

    void Start() override;
    void Update() override;

private:
    const TicketData* currentTicket_ = nullptr;
    bool paused_ = false;
    bool started_ = false;
};
