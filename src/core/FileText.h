#pragma once

#include <filesystem>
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
    // The file is created with `permissions` (narrowed by the umask).
    static void writeAtomically(const std::filesystem::path& path, std::string_view bytes,
                                std::filesystem::perms permissions = defaultPermissions);

    static constexpr auto defaultPermissions = std::filesystem::perms::owner_read | std::filesystem::perms::owner_write
        | std::filesystem::perms::group_read | std::filesystem::perms::others_read;
};

}  // namespace inkvane
