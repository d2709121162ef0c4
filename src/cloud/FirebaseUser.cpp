/*
 * Finds a free image slot and shapes the list of used slots for the user document.
 */
#include "cloud/FirebaseUser.h"

#include <set>

namespace inkvane {

std::int64_t FirebaseUser::nextImageIndex(const std::set<std::int64_t>& alsoTaken) const
{
    // Gaps are reused: with details 1 and 4 and 2 in `alsoTaken`, the search passes 1 and 2 and
    // returns 3.
    std::set<std::int64_t> used = alsoTaken;
    for (const auto& detail : imageUploadDetails) {
        used.insert(detail.index);
    }
    std::int64_t candidate = 1;
    while (used.contains(candidate)) {
        ++candidate;
    }
    return candidate;
}

nlohmann::json FirebaseUser::imageUploadDetailsFieldValue() const
{
    auto list = nlohmann::json::array();
    for (const auto& detail : imageUploadDetails) {
        list.push_back({{"index", detail.index}, {"downloadUrl", detail.downloadUrl}});
    }
    return list;
}

}  // namespace inkvane
