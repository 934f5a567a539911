/*
 * Makes one chooser entry and keeps its picture in step with its ticket. Create builds the button
 * and picture, sets the references and then calls OnCreated, which forwards presses to OnClicked.
 * The owner supplies the ticket through UpdateData.
 */
#include "Table Objects/Subscription Bot/AutoBuyerSubPanel.h"

#include "General/ItemSpawner.h"
#include "Table Objects/Subscription Bot/SubscriptionBot.h"
#include "Tickets/Scripts/TicketData.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIFactory.h"

namespace {
constexpr float ENTRY_WIDTH = 150;
constexpr float ENTRY_HEIGHT = 200;
}  // namespace

void AutoBuyerSubPanel::OnCreated() {
    eng::Button* b = button.Get();
    // Without a button nothing is marked as bound, so a later call can still bind it. Once bound,
    // a repeat call would otherwise raise OnClicked twice per press.
    if (!b || bound_) return;
    bound_ = true;
    eng::Weak<AutoBuyerSubPanel> self(this);
    subscriptions += b->onClick.Subscribe([self] {
        if (AutoBuyerSubPanel* entry = self.Get()) entry->OnClicked.Invoke(entry);
    });
}

void AutoBuyerSubPanel::UpdateData(const TicketData* data) {
    ticketData_ = data;
    eng::Image* image = ticketImage.Get();
    if (!image) return;
    if (data) {
        image->sprite = ItemSpawner::FindSprite(data->SharedID());
    } else {
        // A null ticket is a valid entry, the no-ticket choice; without a bot it has no picture.
        SubscriptionBot* bot = SubscriptionBot::Current();
        image->sprite = bot ? bot->NoTicketSprite() : nullptr;
    }
}

AutoBuyerSubPanel* AutoBuyerSubPanel::Create(eng::GameObject* parent) {
    eng::Button* b = eng::UIFactory::CreateButton(parent, "Ticket Entry", "", "PanelInset", {},
                                                  {ENTRY_WIDTH, ENTRY_HEIGHT});
    eng::GameObject* obj = b->gameObject();
    if (eng::GameObject* label = obj->Find("Label")) label->SetActive(false);
    // The inset leaves a frame of 12 units on each side: the picture is 126 x 176 in a 150 x 200
    // entry.
    eng::Image* picture =
        eng::UIFactory::CreateImage(obj, "Ticket Image", "", {}, {ENTRY_WIDTH - 24, ENTRY_HEIGHT - 24});
    picture->preserveAspect = true;
    picture->raycastTarget = false;
    auto* entry = obj->AddComponent<AutoBuyerSubPanel>();
    entry->ticketImage = picture;
    entry->button = b;
    // Must come after the button is assigned, because OnCreated returns early without one.
    entry->OnCreated();
    return entry;
}
