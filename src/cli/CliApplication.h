#pragma once

#include <functional>
#include <iosfwd>
#include <optional>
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

#ifdef INKVANE_CLI_ACCOUNTS
    // What sets the cloud services up before the first account command
    // (the application's configuration unless replaced, e.g. by tests).
    void setAccountServicesSetUp(std::function<void()> setUp) { accountServicesSetUp_ = std::move(setUp); }
#endif

private:
    int dispatch(const std::string& command, const std::vector<std::string>& operands);
    int runRender(std::vector<std::string> operands);
    int runRenderFilled(std::vector<std::string> operands, bool emailSafe);
    int runCheck(std::vector<std::string> operands);
#ifdef INKVANE_CLI_ACCOUNTS
    std::optional<int> dispatchAccountCommand(const std::string& command, const std::vector<std::string>& operands);
    std::function<void()> accountServicesSetUp_;
#endif

    std::ostream& out_;
    std::ostream& err_;
};

}  // namespace inkvane
