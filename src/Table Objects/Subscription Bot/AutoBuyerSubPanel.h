#pragma once
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"

namespace eng {
class Button;
class Image;
}  // namespace eng
struct TicketData;

// One entry of the ticket chooser: a ticket's picture on a button (none: the bot's no-ticket
// picture). A press raises OnClicked with the entry.
class AutoBuyerSubPanel : public eng::Component {
public:
    eng::Weak<eng::Image> ticketImage;
    eng::Weak<eng::Button> button;
    eng::Event<AutoBuyerSubPanel*> OnClicked;

    const TicketData* Ticket() const { return ticketData_; }
    void UpdateData(const TicketData* data);
    // Binds the button's press (the entry's own set-up when it is made).
    void OnCreated();

    // The template: a framed button with the picture, under `parent`.
    static AutoBuyerSubPanel* Create(eng::GameObject* parent);

private:
    const TicketData* ticketData_ = nullptr;
    bool bound_ = false;
};
