#pragma once
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/SceneSingleton.h"

class TableItem;

// The table controller. For now only what the save manager needs: the items on the table, in spawn
// order, and the refresh after a load.
class Player : public eng::SceneSingleton<Player> {
public:
    std::vector<eng::Weak<TableItem>>& TableItems() { return tableItems; }
    void LoadData();

private:
    std::vector<eng::Weak<TableItem>> tableItems;
};
