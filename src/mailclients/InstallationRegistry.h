#pragma once

#include "mailclients/SignatureInstallation.h"

#include <filesystem>
#include <string>
#include <vector>

namespace inkvane {

// The list of places signatures are installed, shared by the application
// and inkvane-cli so that saving a signature can refresh every copy: a JSON
// file in the user's data folder, written atomically.
class InstallationRegistry {
public:
    explicit InstallationRegistry(std::filesystem::path file = defaultFile());

    // <user data folder>/Inkvane/installed-signatures.json
    static std::filesystem::path defaultFile();

    // A file that cannot be read counts as empty (and is logged); it is
    // kept aside before it is next written.
    std::vector<SignatureInstallation> all() const;
    std::vector<SignatureInstallation> of(const std::string& signatureId) const;
    // Records the installation, replacing whatever was recorded for its
    // place. Throws MailClientError when the file cannot be written.
    void add(const SignatureInstallation& installation);
    void remove(const SignatureInstallation& installation);

private:
    void save(const std::vector<SignatureInstallation>& installations) const;

    std::filesystem::path file_;
};

}  // namespace inkvane
