#include "General/ItemSpawner.h"

void ItemSpawner::SpawnTableItem(const TableItemSave&) {}
