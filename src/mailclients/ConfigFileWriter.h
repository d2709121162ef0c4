#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace inkvane {

// Writes one file of a mail client's configuration: the new content
// replaces it atomically with the permissions it had. Nothing else is kept
// beside it: what an installation replaced is kept once, in OriginalValues,
// for uninstalling. A symbolic link is followed, so the file it points at
// changes and the link stays. Failures throw MailClientError.
class ConfigFileWriter {
public:
    static void write(const std::filesystem::path& file, std::string_view content);
    // Removes the file; a missing file is fine.
    static void remove(const std::filesystem::path& file);
    // The file's content; none when it does not exist. Throws when it
    // exists but cannot be read.
    static std::optional<std::string> readIfPresent(const std::filesystem::path& file);
};

}  // namespace inkvane
