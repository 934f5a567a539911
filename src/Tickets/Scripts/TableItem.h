#pragma once
#include <string>

#include "Tickets/Scripts/TableItemSave.h"
#include "engine/core/Component.h"

// An item lying on the table. For now only its id and the record a save writes of it.
class TableItem : public eng::Component {
public:
    std::string id;
    TableItemSave GenerateSave() const;
};
