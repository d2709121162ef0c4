#pragma once

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace inkvane {

class FileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Whole-file reads and atomic writes. Failures raise a FileError whose
// message names the file and the system's reason.
class FileText {
public:
    // "-" reads standard input.
    static std::string read(const std::filesystem::path& path);
    // Writes to a temporary file beside `path`, flushes it to disk and
    // renames it over `path`, so readers see the old or the new content.
    // The file gets `permissions` exactly when given (e.g. those of the file
    // it replaces), else read-write for the owner and readable by others, as
    // far as the umask lets.
    static void writeAtomically(const std::filesystem::path& path, std::string_view bytes,
                                std::optional<std::filesystem::perms> permissions = std::nullopt);
};

}  // namespace inkvane
