#pragma once

#include "model/Signature.h"

#include <optional>
#include <string>
#include <vector>

namespace inkvane {

// What this computer keeps of one account: its settings group (the device
// list of its signatures and the download addresses it remembers), the
// cached copies of its uploads, and its signatures installed in mail
// clients. Deleting the account takes all of it.
class AccountDeviceData {
public:
    explicit AccountDeviceData(std::string accountId);

    // Takes every installed copy of the account's signatures (`shown`, and
    // those of its device list) out of the mail clients. On the first copy
    // that cannot be taken out it stops and says where and why.
    std::optional<std::string> uninstallSignatures(const std::vector<Signature>& shown) const;
    // Removes the settings group and the cached copies of the uploads.
    void erase() const;

private:
    std::string accountId_;
};

}  // namespace inkvane
