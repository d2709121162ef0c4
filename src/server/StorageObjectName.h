#pragma once

#include <string>
#include <string_view>

namespace inkvane {

// Object names of the storage bucket, checked so that none can escape its
// folder or name something other than a plain relative path.
class StorageObjectName {
public:
    static constexpr std::size_t maxBytes = 1024;

    // Raises a storage ApiError (400) for an empty or over-long name, an
    // absolute path, an empty, "." or ".." segment, a trailing "/", a
    // backslash, NUL or another control character, or invalid UTF-8.
    static std::string checked(std::string_view name);
    static bool isValid(std::string_view name);
    // The last segment of the name.
    static std::string baseName(std::string_view name);
};

}  // namespace inkvane
