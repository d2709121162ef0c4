#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace inkvane {

// The command line of `install` and `uninstall`:
//   install thunderbird|evolution SIGNATURE.json [--profile DIR] [--identity EMAIL] [--fill PEOPLE.csv]
//   install --list
//   uninstall thunderbird|evolution [--profile DIR] [--identity EMAIL]
struct InstallOptions {
    bool list = false;
    std::string client;
    std::optional<std::filesystem::path> signatureFile;
    std::optional<std::filesystem::path> profile;
    std::optional<std::string> identity;
    // A people list: SIGNATURE.json is a template filled with the identity's line.
    std::optional<std::filesystem::path> peopleFile;

    // Throws CliError (exit status 2) for anything else.
    static InstallOptions parse(const std::string& command, const std::vector<std::string>& operands);
    static std::string usage(const std::string& command);
};

}  // namespace inkvane
