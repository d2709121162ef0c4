#pragma once

#include <filesystem>

namespace inkvane {

// Whether a Mozilla application has a profile open: while it runs it holds
// a lock on the profile's ".parentlock" file.
class MozillaProfileLock {
public:
    static bool isInUse(const std::filesystem::path& profileDirectory);
};

}  // namespace inkvane
