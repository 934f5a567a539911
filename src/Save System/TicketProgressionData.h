#pragma once
#include <string>

// Level and experience of one ticket type in the current run; keyed by the ticket id.
struct TicketProgressionData {
    std::string id;
    int xp = 0;
    int level = 0;

    TicketProgressionData() = default;
    explicit TicketProgressionData(std::string _id) : id(std::move(_id)) {}

    template <class Io>
    void Fields(Io& io) {
        io("id", id);
        io("xp", xp);
        io("level", level);
    }
};
