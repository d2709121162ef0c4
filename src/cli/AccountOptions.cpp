/*
 * Reads the operands left to right as pairs of option and value, and gives up with a usage error
 * at the first one that doesn't fit.
 */
#include "cli/AccountOptions.h"

#include "cli/CliError.h"

namespace inkvane {

AccountOptions AccountOptions::parse(const std::string& command, const std::vector<std::string>& operands)
{
    AccountOptions options;
    for (std::size_t position = 0; position < operands.size(); ++position) {
        const auto& option = operands[position];
        if (option == "--password" || option.starts_with("--password=")) {
            throw CliError("passwords are never taken from the command line; use --password-file FILE or the prompt", 2);
        }
        // An option in last place has no value and fails here, before the read below could run
        // past the end.
        if ((option != "--email" && option != "--password-file") || position + 1 == operands.size()) {
            throw CliError("usage: inkvane-cli " + command + " --email EMAIL [--password-file FILE]", 2);
        }
        const auto& value = operands[++position];
        if (option == "--email") {
            options.email = value;
        } else {
            options.passwordFile = value;
        }
    }
    // Catches `--email ""` as well as a missing option.
    if (options.email.empty()) {
        throw CliError("usage: inkvane-cli " + command + " --email EMAIL [--password-file FILE]", 2);
    }
    return options;
}

}  // namespace inkvane
