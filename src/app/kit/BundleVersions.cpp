/*
 * Turns the build's version texts into optionals, so that a caller can tell a text that was left
 * empty from a real one.
 */
#include "app/kit/BundleVersions.h"

#include "core/ProjectVersion.h"

namespace inkvane {

namespace {

std::optional<QString> nonEmpty(const char* text)
{
    const QString value = QString::fromLatin1(text);
    if (value.isEmpty())
        return std::nullopt;
    return value;
}

}  // namespace

std::optional<QString> BundleVersions::releaseVersionNumber()
{
    return nonEmpty(ProjectVersion::text());
}

std::optional<QString> BundleVersions::buildVersionNumber()
{
    return nonEmpty(INKVANE_BUILD_VERSION);
}

}  // namespace inkvane
