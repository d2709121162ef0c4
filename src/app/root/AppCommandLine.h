#pragma once

#include "app/root/LaunchRequest.h"

#include <QDir>

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace inkvane {

// The command line of `inkvane`. --help and --version are answered before
// the window system is touched, so they work without a display; the rest
// is read after QApplication has taken Qt's own options (-platform, ...).
class AppCommandLine {
public:
    struct Parsed {
        LaunchRequest request;
        bool verbose = false;
    };

    // The exit status when `arguments` ask for the help or the version,
    // after printing it to `out`; nothing when they ask for neither.
    static std::optional<int> answerInformational(const std::vector<std::string>& arguments, std::ostream& out);
    // Files are paths, relative ones taken from `workingDirectory`, or
    // file: URLs. Throws std::invalid_argument for an unknown option.
    static Parsed parse(const QStringList& arguments, const QDir& workingDirectory);
    // `request` as arguments that parse reads back into it, files as
    // absolute file: URLs: what a later start hands to the running one.
    static QStringList arguments(const LaunchRequest& request);
    static std::string usage();
};

}  // namespace inkvane
