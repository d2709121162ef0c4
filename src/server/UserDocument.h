#pragma once

#include <nlohmann/json.hpp>

#include <string>

namespace inkvane {

// The user document users/<uid> as the server itself writes it.
class UserDocument {
public:
    static std::string pathOf(const std::string& uid) { return "users/" + uid; }
    // The fields the application gives a new account's document: `id`, an
    // empty `imageUploadDetails` and `createdDate` now.
    static nlohmann::json newAccountFields(const std::string& uid);
};

}  // namespace inkvane
