#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace inkvane {

// Settings that belong to one account live in a group of their own,
// "accounts/<account id>", so that accounts used one after another on a
// computer never see each other's. The id is percent-encoded down to
// letters, digits, "-" and "_", so it is one key component and one file
// name whatever the account service hands out.
class AccountSettingsKeys {
public:
    static std::string group(const std::string& accountId);
    // `name` in the account's group; without an account, `name` itself.
    static std::string key(const std::optional<std::string>& accountId, std::string_view name);
    static std::string encodedId(const std::string& accountId);
};

}  // namespace inkvane
