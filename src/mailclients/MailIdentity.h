#pragma once

#include <string>

namespace inkvane {

// A sender identity of a mail client: the address and name mail goes out
// with, and the client's own key for it (a Thunderbird identity such as
// "id1", an Evolution source UID).
struct MailIdentity {
    std::string key;
    std::string address;
    std::string name;
};

}  // namespace inkvane
