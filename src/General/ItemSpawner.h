#pragma once
#include "Tickets/Scripts/TableItemSave.h"
#include "engine/core/SceneSingleton.h"

// Throws items onto the table. For now only the respawn from a save, which puts nothing down yet.
class ItemSpawner : public eng::SceneSingleton<ItemSpawner> {
public:
    void SpawnTableItem(const TableItemSave& save);
};
