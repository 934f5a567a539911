#pragma once
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

struct TicketData;
class Ticket;
namespace eng {
class GameObject;
}  // namespace eng

// The card layouts. A template is a builder registered as "Tickets/Prefabs/<name>" or a JSON layout
// in assets/templates/Tickets/Prefabs/<name>.json (card size and colour, slot positions, sizes and
// types, the labels, the cash-out button and the info panel). Layouts are found by name in the folder's
// listing, never by a path made from the name.
class TicketTemplates {
public:
    static constexpr const char* FOLDER = "Tickets/Prefabs";

    // Builds the named template (inactive parts made first, then the card activated): null, with a
    // log line, when there is no such template or its layout is broken.
    static eng::GameObject* Instantiate(const std::string& templateName, eng::GameObject* parent = nullptr);
    // A card of a ticket type: its template by the id rules, set up with the type (symbols drawn).
    static Ticket* SpawnTicket(TicketData* data, eng::GameObject* parent = nullptr);
    // Builds a card from a layout; null with `error` set when a required part is missing.
    static eng::GameObject* BuildFromJson(const nlohmann::ordered_json& layout, const std::string& name,
                                          eng::GameObject* parent, std::string* error = nullptr);
    // The names of the JSON layouts shipped (natural order).
    static std::vector<std::string> LayoutNames();
    // The layout document of a name, or null.
    static const nlohmann::ordered_json* FindLayout(const std::string& name);
    // Forgets the read layouts (tests with another assets folder).
    static void ClearCache();
};
