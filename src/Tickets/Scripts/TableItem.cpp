#include "Tickets/Scripts/TableItem.h"

#include "engine/core/Transform.h"

TableItemSave TableItem::GenerateSave() const {
    TableItemSave save(id);
    eng::Vec3 position = transform().position();
    save.posX = position.x;
    save.posY = position.y;
    return save;
}
