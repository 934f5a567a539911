#pragma once
#include <string>

// One challenge run: a row of the challenge table.
struct ChallengeData {
    std::string id;
    std::string description;      // carried; the shown text is localized
    std::string goal;             // "act" + a whole number
    std::string reward;           // carried; the shown text is localized
    std::string unlockCondition;  // challenge ids separated by ","; empty: always unlocked

    ChallengeData() = default;
    ChallengeData(std::string _id, std::string _description, std::string _goal, std::string _reward,
                  std::string _unlockCondition)
        : id(std::move(_id)),
          description(std::move(_description)),
          goal(std::move(_goal)),
          reward(std::move(_reward)),
          unlockCondition(std::move(_unlockCondition)) {}

    template <class Io>
    void Fields(Io& io) {
        io("id", id);
        io("description", description);
        io("goal", goal);
        io("reward", reward);
        io("unlockCondition", unlockCondition);
    }
};
