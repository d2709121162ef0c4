#pragma once

#include "mailclients/InstalledSignature.h"
#include "mailclients/MailProfile.h"

#include <string>
#include <vector>

namespace inkvane {

// Puts an HTML signature into a mail client's own configuration as the
// signature of one identity, and takes it out again, restoring what the
// identity had before. Changed files are backed up first and written
// atomically; nothing else of the configuration is touched. Failures throw
// MailClientError.
class MailClientInstaller {
public:
    virtual ~MailClientInstaller() = default;

    // "thunderbird", "evolution": the name on the command line and in the
    // record of installations.
    virtual std::string id() const = 0;
    // "Thunderbird", "Evolution".
    virtual std::string displayName() const = 0;
    // The configurations found, the default one first.
    virtual std::vector<MailProfile> profiles() const = 0;
    // The configuration in `directory`, with its identities.
    virtual MailProfile profileAt(const std::filesystem::path& directory) const = 0;

    // Installs or replaces the signature of `identity`. Returns a note for
    // the user when the client needs something more (e.g. a restart), else
    // an empty text.
    virtual std::string install(const MailProfile& profile, const MailIdentity& identity,
                                const InstalledSignature& signature) const = 0;
    virtual void uninstall(const MailProfile& profile, const MailIdentity& identity) const = 0;
};

}  // namespace inkvane
