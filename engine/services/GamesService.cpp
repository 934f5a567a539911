#include "engine/services/GamesService.h"

namespace eng {

const char* SignInStatusName(SignInStatus status) {
    switch (status) {
        case SignInStatus::Success: return "Success";
        case SignInStatus::Canceled: return "Canceled";
        case SignInStatus::InternalError: return "InternalError";
        case SignInStatus::NetworkError: return "NetworkError";
        case SignInStatus::DeveloperError: return "DeveloperError";
    }
    return "Unknown";
}

}  // namespace eng
