#pragma once

#include "mailclients/MailClientInstaller.h"

#include <filesystem>
#include <string>
#include <vector>

namespace inkvane {

// Installs a signature into a Thunderbird profile through its user.js, the
// file Thunderbird reads at every start and whose preferences win over
// prefs.js (which Thunderbird rewrites on exit, so a change made there
// while it runs would be lost). The identity gets the HTML signature
// (htmlSigText with htmlSigFormat) in a section of user.js of its own; the
// values the identity had are kept in inkvane-signatures.json in the
// profile, and uninstalling puts them back into prefs.js.
class ThunderbirdInstaller : public MailClientInstaller {
public:
    // Thunderbird refuses preference values of a megabyte or more.
    static constexpr std::size_t largestSignature = 1000 * 1000;

    explicit ThunderbirdInstaller(std::filesystem::path home);

    std::string id() const override { return "thunderbird"; }
    std::string displayName() const override { return "Thunderbird"; }
    std::vector<MailProfile> profiles() const override;
    MailProfile profileAt(const std::filesystem::path& directory) const override;
    std::string install(const MailProfile& profile, const MailIdentity& identity,
                        const InstalledSignature& signature) const override;
    void uninstall(const MailProfile& profile, const MailIdentity& identity) const override;

    // The preferences of the identity that an installation sets.
    static std::vector<std::string> signaturePrefs(const std::string& identityKey);

private:
    std::filesystem::path home_;
};

}  // namespace inkvane
