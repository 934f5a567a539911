#pragma once
#include <memory>
#include <set>
#include <string>

#include "Tickets/Scripts/TableItemSave.h"
#include "engine/core/Math.h"
#include "engine/core/SceneSingleton.h"
#include "engine/tween/AnimationCurve.h"

namespace eng {
class Sprite;
class Texture;
}  // namespace eng
class TableItem;
class Ticket;

// Makes table items, thrown onto the table from above the view, and the ticket objects they open.
class ItemSpawner : public eng::SceneSingleton<ItemSpawner> {
public:
    eng::Weak<eng::GameObject> tableItemParent;
    float initialSpeedMin = 8;
    float initialSpeedMax = 14;
    float spawnRangeWidth = 1;
    float coneAngle = 50;
    float screenSpawnOffsetY = 0.5f;
    float randomRotationAngle = 15;
    // Falls from full speed to rest over the duration (a quick throw that settles).
    eng::AnimationCurve velocityCurve{{{0, 1, 0, -0.5f}, {1, 0, -0.2f, 0}}};
    float curveDuration = 0.55f;
    float startingCamOrthoSize = 2.25f;
    int CurrentSortingOrder = 0;
    eng::Weak<TableItem> LastSpawnedTableItem;

    void Start() override;

    // Throws a new item in from above (or puts it at the spawn point without a slide). Custom items
    // are unique on the table. Null when nothing was spawned.
    TableItem* SpawnTableItem(const std::string& id, std::shared_ptr<eng::Sprite> sprite,
                              bool flyDownFromTop);
    // Respawns a saved item. Records that name neither a ticket nor a custom item are dropped.
    TableItem* SpawnTableItem(const TableItemSave& save);
    // The ticket object of an id from its template; null, logged, when template or data is missing.
    Ticket* SpawnTicket(const std::string& id);
    // The template a ticket id is built from.
    static std::string TicketTemplateName(const std::string& id);

    // A sprite by name from the registry's sprite folders; null when none has it.
    static std::shared_ptr<eng::Sprite> FindSprite(const std::string& name);
    // The table look of an id: shared id + "_Small", else the shared id, else a plain card.
    std::shared_ptr<eng::Sprite> GetTableItemSprite(const std::string& id);
    // The spawn height follows the camera fit's current base size.
    float SpawnHeight() const;

private:
    std::shared_ptr<eng::Sprite> plainCard;
    std::set<std::string> loggedMissingSprites;
};
