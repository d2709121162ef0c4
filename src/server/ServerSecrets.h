#pragma once

#include <filesystem>
#include <string>

namespace inkvane {

// Secrets the server makes for itself on first start and keeps in
// <data>/secrets/secrets.json, readable by the owner only.
struct ServerSecrets {
    std::string tokenSigningKey;

    // Loads the secrets of `dataDirectory`, creating them when missing.
    static ServerSecrets loadOrCreate(const std::filesystem::path& dataDirectory);
};

}  // namespace inkvane
