#pragma once
#include <functional>
#include <string>
#include <utility>

// One request for a story call, as it waits in the dialogue queue.
struct DialogueInfo {
    std::string id;
    bool playOnce = false;
    // Kept with the request; the player always picks up the phone himself.
    bool autoPickupPhone = false;
    std::function<void()> callback;

    DialogueInfo() = default;
    DialogueInfo(std::string _id, bool _playOnce, bool _autoPickupPhone, std::function<void()> _callback)
        : id(std::move(_id)),
          playOnce(_playOnce),
          autoPickupPhone(_autoPickupPhone),
          callback(std::move(_callback)) {}
};
