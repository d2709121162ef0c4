#pragma once

#include "mailclients/MailClientInstaller.h"

#include <memory>
#include <string>
#include <vector>

namespace inkvane {

// The mail clients a signature can be installed into, looking in the
// user's home ($HOME) and configuration folder ($XDG_CONFIG_HOME).
class MailClients {
public:
    static std::vector<std::unique_ptr<MailClientInstaller>> all();
    // None for a name that is not one of theirs ("thunderbird", "evolution").
    static std::unique_ptr<MailClientInstaller> named(const std::string& id);
};

}  // namespace inkvane
