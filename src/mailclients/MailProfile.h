#pragma once

#include "mailclients/MailIdentity.h"

#include <filesystem>
#include <string>
#include <vector>

namespace inkvane {

// One configuration of a mail client (a Thunderbird profile, an Evolution
// configuration folder) with the identities it holds.
struct MailProfile {
    std::string name;
    std::filesystem::path directory;
    bool isDefault = false;
    std::vector<MailIdentity> identities;
};

}  // namespace inkvane
