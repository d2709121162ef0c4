/*
 * Turns the words after `install` or `uninstall` into an InstallOptions. One pass takes the
 * options with their values and sets the remaining words aside in order; the number and kind of
 * those words are checked once the pass is over. Words that do not fit end in a CliError with the
 * usage text of the command.
 */
#include "cli/InstallOptions.h"

#include "cli/CliError.h"

namespace inkvane {

std::string InstallOptions::usage(const std::string& command)
{
    return command == "install"
        ? "usage: inkvane-cli install thunderbird|evolution SIGNATURE.json [--profile DIR] [--identity EMAIL] "
          "[--fill PEOPLE.csv], "
          "or inkvane-cli install --list"
        : "usage: inkvane-cli uninstall thunderbird|evolution [--profile DIR] [--identity EMAIL]";
}

InstallOptions InstallOptions::parse(const std::string& command, const std::vector<std::string>& operands)
{
    InstallOptions options;
    if (command == "install" && operands.size() == 1 && operands[0] == "--list") {
        options.list = true;
        return options;
    }
    std::vector<std::string> positional;
    for (std::size_t position = 0; position < operands.size(); ++position) {
        const std::string& word = operands[position];
        // After `uninstall`, --fill stays a positional word and so fails the check below.
        const bool fill = command == "install" && word == "--fill";
        if (word != "--profile" && word != "--identity" && !fill) {
            positional.push_back(word);
            continue;
        }
        if (position + 1 == operands.size()) {
            throw CliError(usage(command), 2);
        }
        if (word == "--profile") {
            // The value is taken whatever it looks like, and a repeated option keeps its last
            // value.
            options.profile = operands[++position];
        } else if (fill) {
            options.peopleFile = operands[++position];
        } else {
            options.identity = operands[++position];
        }
    }
    const std::size_t expected = command == "install" ? 2 : 1;
    // The count is tested first, so positional[0] exists when it is read.
    if (positional.size() != expected || (positional[0] != "thunderbird" && positional[0] != "evolution")) {
        throw CliError(usage(command), 2);
    }
    options.client = positional[0];
    if (command == "install") {
        options.signatureFile = positional[1];
    }
    return options;
}

}  // namespace inkvane
