#pragma once
#include <string>

// One reward of a money goal.
struct ProgressionRewardData {
    std::string type;  // "Ticket", "Gadget", "Dialogue", "Custom Table Item" or "Mechanic"
    std::string id;
    std::string dialogue;      // call played before the reward; "" for none
    std::string condition;     // "", a skill-tree id, "Act n" or "Act n+"
    std::string instantClaim;  // read on a goal's first reward only: a skill-tree id

    ProgressionRewardData() = default;
    ProgressionRewardData(std::string _type, std::string _id, std::string _dialogue = "",
                          std::string _condition = "", std::string _instantClaim = "")
        : type(std::move(_type)),
          id(std::move(_id)),
          dialogue(std::move(_dialogue)),
          condition(std::move(_condition)),
          instantClaim(std::move(_instantClaim)) {}

    template <class Io>
    void Fields(Io& io) {
        io("type", type);
        io("id", id);
        io("dialogue", dialogue);
        io("condition", condition);
        io("instantClaim", instantClaim);
    }
};
