/*
 * Searches the registry's sprite folders in their listed order, and the first one that has the
 * name wins.
 */
#include "Tickets/Scripts/TicketSprites.h"

#include <set>

#include "General/StaticData.h"
#include "engine/core/Log.h"
#include "engine/render/SpriteAssets.h"

std::shared_ptr<eng::Sprite> TicketSprites::Find(const std::string& name) {
    // An empty name means no sprite was asked for, so nothing is logged.
    if (name.empty()) return nullptr;
    for (const char* folder : StaticData::SPRITE_FOLDERS)
        if (auto sprite = eng::SpriteAssets::Find(folder, name)) return sprite;
    static std::set<std::string> logged;
    if (logged.insert(name).second) eng::Log::Warning("Ticket sprite missing, drawing a plain quad: " + name);
    return nullptr;
}
