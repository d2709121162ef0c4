#pragma once

#include "mailclients/MailClientInstaller.h"

#include <filesystem>
#include <string>
#include <vector>

namespace inkvane {

// Installs a signature into Evolution as Evolution stores its own: a
// signature source (sources/<uid>.source, a key file with a "Mail
// Signature" group) and its HTML beside the sources (signatures/<uid>),
// named by the identity's "SignatureUid". Evolution's source registry
// reloads changed sources by itself. What the identity had is kept in
// inkvane-signatures.json in the configuration folder.
class EvolutionInstaller : public MailClientInstaller {
public:
    // `configHome`: $XDG_CONFIG_HOME, usually `home`/.config.
    EvolutionInstaller(std::filesystem::path home, std::filesystem::path configHome);

    std::string id() const override { return "evolution"; }
    std::string displayName() const override { return "Evolution"; }
    std::vector<MailProfile> profiles() const override;
    MailProfile profileAt(const std::filesystem::path& directory) const override;
    std::string install(const MailProfile& profile, const MailIdentity& identity,
                        const InstalledSignature& signature) const override;
    void uninstall(const MailProfile& profile, const MailIdentity& identity) const override;

    // The UID of the signature source made for a signature record.
    static std::string signatureUid(const std::string& signatureId);

private:
    std::filesystem::path home_;
    std::filesystem::path configHome_;
};

}  // namespace inkvane
