/*
 * Derives storage paths as plain text: child returns a new reference and leaves this one
 * unchanged, and its normalising is what lets name simply cut after the last slash.
 */
#include "cloud/StorageReference.h"

#include <sstream>

namespace inkvane {

StorageReference StorageReference::child(const std::string& path) const
{
    // Below "a", the path "/b//c/" gives "a/b/c"; below the root it gives "b/c", with no leading
    // slash.
    std::string joined = fullPath_;
    std::istringstream components(path);
    std::string component;
    while (std::getline(components, component, '/')) {
        if (component.empty()) {
            continue;
        }
        if (!joined.empty()) {
            joined += '/';
        }
        joined += component;
    }
    return StorageReference(std::move(joined));
}

// Without a slash rfind returns npos, and adding 1 wraps to 0, so the whole path is the name.
std::string StorageReference::name() const { return fullPath_.substr(fullPath_.rfind('/') + 1); }

}  // namespace inkvane
