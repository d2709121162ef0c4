#pragma once

#include <string>

namespace inkvane::testing {

// One run of the real inkvane-server with `arguments` (a shell command
// line): its exit status and everything it printed.
struct ServerCommand {
    int status;
    std::string output;

    static ServerCommand run(const std::string& arguments);
};

}  // namespace inkvane::testing
