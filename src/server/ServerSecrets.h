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
    // <data>/secrets, created when missing and narrowed to its owner.
    static std::filesystem::path ownerOnlyFolder(const std::filesystem::path& dataDirectory);
    // Narrows `file` to its owner's reading and writing.
    static void narrowToOwner(const std::filesystem::path& file);
};

}  // namespace inkvane
