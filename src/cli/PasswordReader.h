#pragma once

#include <optional>
#include <string>

namespace inkvane {

// Reads an account password: the first line of a file ("-" for standard
// input), or typed at the terminal with echo switched off. Never from the
// command line itself. Throws CliError when there is no way to read one.
class PasswordReader {
public:
    static std::string read(const std::optional<std::string>& passwordFile);

private:
    static std::string readFromTerminal();
};

}  // namespace inkvane
