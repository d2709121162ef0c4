/*
 * Finds the data directory from a non-empty INKVANE_DATA_DIR, else from the running executable's
 * location, else from the working directory.
 */
#include "core/DataPaths.h"

#include <cstdlib>

namespace inkvane {

std::filesystem::path DataPaths::dataDirectory()
{
    if (const char* overridden = std::getenv("INKVANE_DATA_DIR"); overridden && *overridden) {
        return overridden;
    }
    std::error_code error;
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) {
        return std::filesystem::current_path() / "share" / "inkvane";
    }
    // The first parent_path drops the file name and the second its folder: /opt/app/bin/program
    // leads to /opt/app/share/inkvane.
    return executable.parent_path().parent_path() / "share" / "inkvane";
}

}  // namespace inkvane
