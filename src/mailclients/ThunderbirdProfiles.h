#pragma once

#include "mailclients/MailProfile.h"

#include <filesystem>
#include <vector>

namespace inkvane {

// Finds Thunderbird's profiles: the profiles.ini of each place Thunderbird
// keeps them (its own folder, and those of its Flatpak and Snap packages),
// and in each profile the identities of its accounts (prefs.js).
class ThunderbirdProfiles {
public:
    // The folders that hold a profiles.ini, under `home`.
    static std::vector<std::filesystem::path> roots(const std::filesystem::path& home);
    // Every profile listed under `home`, the default one first. Lists that
    // cannot be read are skipped.
    static std::vector<MailProfile> find(const std::filesystem::path& home);
    // The profiles one profiles.ini lists.
    static std::vector<MailProfile> listedIn(const std::filesystem::path& profilesIni);
    // The identities of the profile's accounts in the order Thunderbird
    // offers them: the default account's first. Throws MailClientError
    // when prefs.js cannot be read.
    static std::vector<MailIdentity> identities(const std::filesystem::path& profileDirectory);
};

}  // namespace inkvane
