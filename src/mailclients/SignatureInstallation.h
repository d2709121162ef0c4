#pragma once

#include <filesystem>
#include <string>

namespace inkvane {

// Where a signature is installed: a mail client ("thunderbird",
// "evolution"), one of its configurations and an identity of it.
struct SignatureInstallation {
    std::string signatureId;
    std::string client;
    std::filesystem::path profileDirectory;
    std::string identityKey;
    std::string identityAddress;

    // An identity holds one signature: the same place, whatever is in it.
    bool samePlaceAs(const SignatureInstallation& other) const
    {
        return client == other.client && profileDirectory == other.profileDirectory && identityKey == other.identityKey;
    }
};

}  // namespace inkvane
