/*
 * Brings items onto the table and builds the ticket objects behind them. A saved item is checked
 * against the design data, given a sprite and passed through the same spawn path as a new one, and
 * only then has its saved state loaded. That path also registers the item with the player and
 * announces it through GlobalEvents. Tickets take a separate route: template and data are looked
 * up first, then the template is instantiated, filled and adjusted for special ids.
 */
#include "General/ItemSpawner.h"

#include "Tickets/Scripts/TicketTemplates.h"

#include <cmath>
#include <vector>

#include "General/CameraZoomToFit.h"
#include "General/GlobalEvents.h"
#include "General/StaticData.h"
#include "Player/Player.h"
#include "Player/PlayerWallet.h"
#include "Progression/ProgressionManager.h"
#include "Save System/SaveData.h"
#include "Tickets/Scripts/SymbolSlot.h"
#include "Tickets/Scripts/TableItem.h"
#include "Tickets/Scripts/Ticket.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/render/Camera.h"
#include "engine/render/SortingGroup.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteAssets.h"
#include "engine/render/Texture.h"

namespace {
constexpr float DEG = 3.14159265358979f / 180.0f;
constexpr int CARD_W = 60, CARD_H = 80;

// Cuts the id at its first underscore, so "Card_2" becomes "Card"; an id without one comes back
// whole, because substr accepts npos as the length.
std::string SharedId(const std::string& id) {
    return id.substr(0, id.find('_'));
}

}  // namespace

void ItemSpawner::Start() {
    // Without a main camera the header's default size stays in place and still gives a usable
    // spawn height.
    if (eng::Camera* cam = eng::Camera::Main()) startingCamOrthoSize = cam->orthographicSize;
}

float ItemSpawner::SpawnHeight() const {
    if (CameraZoomToFit* fit = CameraZoomToFit::Current())
        if (fit->baseOrthoSize > 0) return fit->SpawnTop() + screenSpawnOffsetY;
    // With no camera fit, or one whose base size is not positive, the size taken in Start stands
    // in for the top edge: 2.25 + 0.5 gives 2.75.
    return startingCamOrthoSize + screenSpawnOffsetY;
}

TableItem* ItemSpawner::SpawnTableItem(const std::string& id, std::shared_ptr<eng::Sprite> sprite,
                                       bool flyDownFromTop) {
    Player* player = Player::Current();
    // The uniqueness check needs the player's list, so it is skipped without a player. Entries
    // whose item is gone yield null and do not block a respawn.
    if (ProgressionManager::IsCustomTableItem(id) && player) {
        for (const auto& weak : player->TableItems())
            if (TableItem* other = weak.Get(); other && other->Id() == id) return nullptr;
    }
    eng::GameObject* parent = tableItemParent.Get();
    if (!parent && player) parent = player->tableItemsParent.Get();
    TableItem* item = TableItem::Create(parent);
    const float x = eng::Random::Range(-spawnRangeWidth, spawnRangeWidth);
    item->transform().SetPosition(eng::Vec3{x, SpawnHeight(), 0});
    // The tilt goes on the sorting group's transform, leaving the rotation of the item's own
    // transform alone.
    if (auto* group = item->sortingGroup.Get())
        group->transform().localRotation = eng::Random::Range(-randomRotationAngle, randomRotationAngle);
    // Incrementing first gives each new item a higher order than those spawned before it from this
    // counter.
    item->SetSortingOrder(++CurrentSortingOrder);

    eng::Vec2 direction{};
    float speed = 0;
    if (flyDownFromTop) {
        const float a = eng::Random::Range(-coneAngle / 2, coneAngle / 2);
        speed = eng::Random::Range(initialSpeedMin, initialSpeedMax);
        // Subtracting 90 turns the cone to face down: with coneAngle 50, a runs from -25 to 25 and
        // the heading from -115 to -65 degrees, where a = 0 is straight down.
        const float r = (a - 90) * DEG;
        direction = {std::cos(r), std::sin(r)};
    }
    // The sprite is moved away here and must not be used below. Without the fly-in, direction and
    // speed are both zero.
    item->UpdateData(TableItemData(id, std::move(sprite), direction, speed, velocityCurve, curveDuration));
    // List and LastSpawnedTableItem are updated before the event fires, so listeners already find
    // the item in both.
    if (player) player->TableItems().push_back(eng::Weak<TableItem>(item));
    LastSpawnedTableItem = item;
    if (GlobalEvents* events = GlobalEvents::Current()) events->OnTableItemSpawned.Invoke(item);
    return item;
}

TableItem* ItemSpawner::SpawnTableItem(const TableItemSave& save) {
    StaticData* registry = StaticData::Current();
    // Without a registry no id counts as a ticket, and only custom items can be restored.
    const bool isTicket = registry && registry->ticketData.Contains(save.id);
    if (!isTicket && !ProgressionManager::IsCustomTableItem(save.id)) {
        eng::Log::Error("Dropped a saved table item with an unknown id: " + save.id);
        return nullptr;
    }
    // A position that is not a number cannot be put down: such an item flies in like a new one.
    const bool finite = std::isfinite(save.posX) && std::isfinite(save.posY);
    TableItem* item = SpawnTableItem(save.id, GetTableItemSprite(save.id), save.ComeInFromTop() || !finite);
    // Null here means a custom item that is already on the table. The save is applied after the
    // spawn event, so listeners of that event see the item before its saved state.
    if (item) item->LoadSave(save);
    return item;
}

std::string ItemSpawner::TicketTemplateName(const std::string& id) { return Ticket::TemplateNameFor(id); }

Ticket* ItemSpawner::SpawnTicket(const std::string& id) {
    StaticData* registry = StaticData::Current();
    eng::Engine* engine = eng::Engine::Instance();
    // Everything that can be missing is checked before instantiating, so these early returns leave
    // no object behind.
    if (!registry || !engine) {
        eng::Log::Error("Cannot spawn ticket " + id + ": no design data");
        return nullptr;
    }
    const std::string templateName = TicketTemplateName(id);
    const TicketPrefabRef* prefab = registry->GetTicketPrefab(templateName);
    TicketData* data = registry->GetTicketData(id);
    if (!prefab || !data) {
        eng::Log::Error("Cannot spawn ticket " + id + ": missing " +
                        (prefab ? "ticket data" : "template " + templateName));
        return nullptr;
    }
    eng::GameObject* go = TicketTemplates::Instantiate(templateName);
    Ticket* ticket = go ? go->GetComponentInChildren<Ticket>(true) : nullptr;
    if (!ticket) {
        eng::Log::Error("Ticket template " + templateName + " made no ticket");
        // An instantiated template without a Ticket would otherwise stay behind with no caller
        // holding it.
        if (go) eng::GameObject::Destroy(go);
        return nullptr;
    }
    ticket->UpdateData(data);
    if (id == "Loan") {
        std::vector<SymbolSlot*> slots = ticket->Symbols();
        if (!slots.empty()) {
            PlayerWallet* wallet = PlayerWallet::Current();
            const double money = wallet ? wallet->Money() : 0;
            slots.front()->UseValueOverride = true;
            // The first symbol pays what is missing up to 5: money 3 gives 2, and 5 or more gives
            // 0. A missing wallet counts as no money and gives the full 5.
            slots.front()->ValueOverride = money < 5 ? 5 - money : 0;
        }
    }
    // A "Day Job" ticket neither gets the first-ticket mark nor uses it up. For other ids the flag
    // in the save lets the mark through once, until something clears it.
    if (id != "Day Job") {
        SaveData* save = SaveData::CurrentOrNull();
        if (save && !save->layerOne.firstTicketOpened) {
            save->layerOne.firstTicketOpened = true;
            // The run's first card is the one "Jackpot on First Ticket" asks about.
            ticket->IsFirstTicketOpenedThisPrestige = true;
        }
    }
    return ticket;
}

std::shared_ptr<eng::Sprite> ItemSpawner::FindSprite(const std::string& name) {
    // Folder order decides when several folders hold the same name; "Table" is asked last.
    for (const char* folder : StaticData::SPRITE_FOLDERS)
        if (auto sprite = eng::SpriteAssets::Find(folder, name)) return sprite;
    return eng::SpriteAssets::Find("Table", name);
}

std::shared_ptr<eng::Sprite> ItemSpawner::GetTableItemSprite(const std::string& id) {
    const std::string shared = SharedId(id);
    if (auto sprite = FindSprite(shared + "_Small")) return sprite;
    if (auto sprite = FindSprite(shared)) return sprite;
    // The card is built once and shared by every id without art. If the texture cannot be created,
    // plainCard stays null, null is returned and the next call tries again.
    if (!plainCard) {
        // Art still missing: a cream card with a darker rim, so the item can be seen and picked.
        std::vector<uint8_t> rgba(CARD_W * CARD_H * 4);
        for (int y = 0; y < CARD_H; ++y)
            for (int x = 0; x < CARD_W; ++x) {
                // The rim is 3 pixels wide: columns 0 to 2 and 57 to 59, and likewise for the
                // rows.
                const bool rim = x < 3 || y < 3 || x >= CARD_W - 3 || y >= CARD_H - 3;
                uint8_t* p = &rgba[(y * CARD_W + x) * 4];
                p[0] = rim ? 150 : 240, p[1] = rim ? 120 : 228, p[2] = rim ? 70 : 196, p[3] = 255;
            }
        if (auto texture = eng::Texture::Create(CARD_W, CARD_H, rgba.data()))
            plainCard = eng::Sprite::FromTexture(texture, "PlainCard");
    }
    // insert reports true only for a new entry, so each shared id is warned about once per
    // spawner, however many items use it.
    if (loggedMissingSprites.insert(shared).second)
        eng::Log::Warning("No table sprite for " + shared + "; drawing a plain card");
    return plainCard;
}
