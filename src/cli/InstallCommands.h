#pragma once

#include "cli/InstallOptions.h"
#include "mailclients/MailProfile.h"

#include <functional>
#include <iosfwd>
#include <utility>

namespace inkvane {

class MailClientInstaller;

// `install` and `uninstall`: put a signature into Thunderbird or Evolution
// as the signature of one identity, list the profiles and identities
// found, and take an installed signature out again.
class InstallCommands {
public:
    // Starts what serves the signature's images when they live on this
    // computer (the embedded backend), so that they can be embedded.
    using ImagesSetUp = std::function<void()>;

    InstallCommands(std::ostream& out, ImagesSetUp setUp);

    int list();
    int install(const InstallOptions& options);
    int uninstall(const InstallOptions& options);

private:
    // The profile and identity the options name, or the only ones there
    // are; throws CliError listing the choices when that is not enough.
    std::pair<MailProfile, MailIdentity> target(const MailClientInstaller& client, const InstallOptions& options) const;
    void listClient(const MailClientInstaller& client);

    std::ostream& out_;
    ImagesSetUp setUp_;
};

}  // namespace inkvane
