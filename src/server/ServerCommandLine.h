#pragma once

#include "server/ServerOptions.h"

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace inkvane {

// The inkvane-server program: `serve` (the default), `admin grant EMAIL`,
// `icons import DIR`, `seed`, `people import FILE`, `people export` and
// `company set|clear|show`, with the options they share.
class ServerCommandLine {
public:
    static int run(int argc, char** argv);

    struct Invocation {
        std::vector<std::string> command;  // e.g. {"admin", "grant", "a@b.c"}
        ServerOptions options;
        bool help = false;
        bool version = false;
        bool quiet = false;
    };
    // Raises std::invalid_argument for an unknown option or a bad value.
    static Invocation parse(const std::vector<std::string>& arguments);
    static void printUsage(std::ostream& out);

private:
    static int serve(const ServerOptions& options, bool quiet);
    static int grantAdmin(const ServerOptions& options, const std::string& email);
    static int importIcons(const ServerOptions& options, const std::string& folder);
    static int seed(const ServerOptions& options);
    static int people(const ServerOptions& options, const std::vector<std::string>& command);
    static int company(const ServerOptions& options, const std::vector<std::string>& command);
    static std::filesystem::path defaultDataDirectory();
};

}  // namespace inkvane
