#pragma once
#include <string>

// Where release builds are uploaded: the two stores' identifiers and the uploading accounts. Used by
// release tooling only; the game never reads it.
struct BuildSettings {
    std::string primaryStoreAppID;
    std::string primaryStoreDepotID;
    std::string primaryStoreUserName;
    std::string secondaryStoreProjectName;
    std::string secondaryStoreUserName;
};
