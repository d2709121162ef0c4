#pragma once

#include "cli/CliApplication.h"

#include <sstream>
#include <string>
#include <vector>

namespace inkvane::testing {

// What one inkvane-cli command line printed and returned.
struct CliOutcome {
    int status;
    std::string out;
    std::string err;
};

// Runs an inkvane-cli command line in this process; account commands use
// the services the test has already set up.
inline CliOutcome runCliInProcess(std::vector<std::string> arguments)
{
    std::ostringstream out;
    std::ostringstream err;
    CliApplication application(out, err);
    application.setAccountServicesSetUp([] {});
    const int status = application.run(std::move(arguments));
    return {status, out.str(), err.str()};
}

}  // namespace inkvane::testing
