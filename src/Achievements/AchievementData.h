#pragma once
#include <string>

// One achievement: a row of the achievement table, keyed by the achievement key.
struct AchievementData {
    std::string id;
    std::string displayName;  // carried; the shown name is localized
    std::string description;  // carried
    double tokens = 0;        // paid when the badge is claimed
    std::string extraReward;  // carried
    bool smallPopup = false;

    AchievementData() = default;
    // `hidden` is accepted for the table's column layout but not kept.
    AchievementData(std::string _id, std::string _displayName, std::string _description, double _tokens,
                    std::string _extraReward, bool /*hidden*/, bool _smallPopup)
        : id(std::move(_id)),
          displayName(std::move(_displayName)),
          description(std::move(_description)),
          tokens(_tokens),
          extraReward(std::move(_extraReward)),
          smallPopup(_smallPopup) {}

    template <class Io>
    void Fields(Io& io) {
        io("id", id);
        io("displayName", displayName);
        io("description", description);
        io("tokens", tokens);
        io("extraReward", extraReward);
        io("smallPopup", smallPopup);
    }
};
