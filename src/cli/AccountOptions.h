#pragma once

#include <optional>
#include <string>
#include <vector>

namespace inkvane {

// The options of `signup` and `login`: --email EMAIL and an optional
// --password-file FILE. A password given on the command line is refused.
struct AccountOptions {
    std::string email;
    std::optional<std::string> passwordFile;

    // Throws CliError (exit status 2) for anything else.
    static AccountOptions parse(const std::string& command, const std::vector<std::string>& operands);
};

}  // namespace inkvane
