#pragma once
#include <string>
#include <vector>

#include "engine/core/Routine.h"

namespace eng {

enum class SignInStatus { Success, Canceled, InternalError, NetworkError, DeveloperError };

const char* SignInStatusName(SignInStatus status);

// The games service: sign-in now; achievements and saved games are added with their features.
class IGamesService {
public:
    virtual ~IGamesService() = default;
    virtual void Activate() {}
    virtual Future<SignInStatus> Authenticate() = 0;
    virtual bool IsAuthenticated() const = 0;
};

// What ships: a service kept in a local folder (which the player may point at a synced folder).
// Signing in always succeeds at once.
class LocalGamesService : public IGamesService {
public:
    explicit LocalGamesService(std::string folder = "") : folder_(std::move(folder)) {}
    Future<SignInStatus> Authenticate() override {
        authenticated_ = true;
        return Future<SignInStatus>::FromValue(SignInStatus::Success);
    }
    bool IsAuthenticated() const override { return authenticated_; }
    const std::string& Folder() const { return folder_; }

private:
    std::string folder_;
    bool authenticated_ = false;
};

// For tests: fails the first `failuresBeforeSuccess` attempts with `failureStatus`.
class FakeGamesService : public IGamesService {
public:
    explicit FakeGamesService(int failuresBeforeSuccess = 0, SignInStatus failureStatus = SignInStatus::Canceled)
        : failuresLeft(failuresBeforeSuccess), failure(failureStatus) {}
    void Activate() override { ++activations; }
    Future<SignInStatus> Authenticate() override {
        ++attempts;
        if (failuresLeft > 0) {
            --failuresLeft;
            return Future<SignInStatus>::FromValue(failure);
        }
        authenticated = true;
        return Future<SignInStatus>::FromValue(SignInStatus::Success);
    }
    bool IsAuthenticated() const override { return authenticated; }

    int failuresLeft;
    SignInStatus failure;
    int attempts = 0;
    int activations = 0;
    bool authenticated = false;
};

}  // namespace eng
