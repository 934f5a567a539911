/*
 * Looks up a ticket type's card art and its table picture in the current registry, answering null
 * when no registry is loaded.
 */
#include "Tickets/Scripts/TicketData.h"

#include "General/StaticData.h"

const SpriteRef* TicketData::Sprite() const {
    auto* data = StaticData::Current();
    return data ? data->GetSprite(SharedID()) : nullptr;
}

const SpriteRef* TicketData::GetTableItemSprite(const std::string& id) {
    auto* data = StaticData::Current();
    return data ? data->GetSprite(GetSharedID(id) + "_Small") : nullptr;
}
