/*
 * Runs the server binary through the shell with stderr merged into the pipe, reads its output to
 * the end, then collects the exit status.
 */
#include "tests/server/ServerCommand.h"

#include <cstdio>

#include <sys/wait.h>

namespace inkvane::testing {

ServerCommand ServerCommand::run(const std::string& arguments)
{
    FILE* pipe = ::popen((std::string(INKVANE_SERVER_BINARY) + " " + arguments + " 2>&1").c_str(), "r");
    std::string output;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe)) {
        output += buffer;
    }
    const int status = ::pclose(pipe);
    return {WEXITSTATUS(status), output};
}

}  // namespace inkvane::testing
