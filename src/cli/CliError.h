#pragma once

#include <stdexcept>

namespace inkvane {

// A failure the CLI reports as one line on standard error before exiting
// with `exitCode` (1 for failed work, 2 for a wrong command line).
class CliError : public std::runtime_error {
public:
    CliError(const std::string& message, int exitCode = 1) : std::runtime_error(message), exitCode_(exitCode) {}
    int exitCode() const { return exitCode_; }

private:
    int exitCode_;
};

}  // namespace inkvane
