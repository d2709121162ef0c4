#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace inkvane {

// inkvane-cli: parses the command line, runs one command and turns every
// failure into a message on standard error and a non-zero exit status.
class CliApplication {
public:
    CliApplication(std::ostream& out, std::ostream& err) : out_(out), err_(err) {}

    int run(std::vector<std::string> arguments);
    static std::string usage();

private:
    int dispatch(const std::string& command, const std::vector<std::string>& operands);
    int runRender(const std::vector<std::string>& operands);

    std::ostream& out_;
    std::ostream& err_;
};

}  // namespace inkvane
