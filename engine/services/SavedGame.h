#pragma once
#include <cstdint>
#include <string>

namespace eng {

// How a saved-game request of the games service ended.
enum class SavedGameStatus { Success, TimeoutError, InternalError, AuthenticationError, BadInputError };

const char* SavedGameStatusName(SavedGameStatus status);

// One saved game as the service lists it. `fileName` is the service's own name of the slot: callers
// compare it with the name they want and never build a path from it.
struct SavedGameMetadata {
    std::string fileName;
    std::string description;
    int64_t lastModifiedMilliseconds = 0;  // Unix time, UTC; 0 when unknown
    bool isOpen = false;                   // came from an open request, so it can be read and committed
};

// The answer of a saved-game request: its status and, on success, its value.
template <class T>
struct SavedGameResult {
    SavedGameStatus status = SavedGameStatus::InternalError;
    T value{};
};

}  // namespace eng
