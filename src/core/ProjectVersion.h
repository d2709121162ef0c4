#pragma once

#include <string>

namespace inkvane {

// The version of this build, the same for all three programs (the
// project's version in CMakeLists.txt).
class ProjectVersion {
public:
    // e.g. "1.0.0"
    static const char* text();
    // What `PROGRAM --version` prints, e.g. "inkvane-cli 1.0.0".
    static std::string versionLine(const std::string& program);
};

}  // namespace inkvane
