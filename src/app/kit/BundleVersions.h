#pragma once

#include <QString>

#include <optional>

namespace inkvane {

// The application's version texts, from the build.
class BundleVersions {
public:
    // e.g. "1.0.0"
    static std::optional<QString> releaseVersionNumber();
    // The build number, e.g. "42"
    static std::optional<QString> buildVersionNumber();
};

}  // namespace inkvane
