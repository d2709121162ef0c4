#pragma once

#include "model/SignatureFields.h"

#include <chrono>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace inkvane {

// One used upload slot: the image lives at users/<id>/images/<index>.jpeg.
struct ImageUploadDetail {
    std::int64_t index = 0;
    std::string downloadUrl;

    bool operator==(const ImageUploadDetail&) const = default;
};

// The user document users/<uid>.
struct FirebaseUser {
    using TimePoint = std::chrono::system_clock::time_point;

    std::string id;
    std::vector<ImageUploadDetail> imageUploadDetails;
    std::optional<std::string> name;
    std::optional<bool> admin;
    std::optional<bool> customerSupport;
    std::optional<std::string> fcmToken;
    std::optional<TimePoint> createdDate;
    // The member's details: the values of the company signature's fields,
    // the map `details` of the document (text values only).
    FieldValues details;

    // The smallest slot, counting from 1, that no upload uses yet (and that
    // is not one of `alsoTaken`).
    std::int64_t nextImageIndex(const std::set<std::int64_t>& alsoTaken = {}) const;
    // The value to send with updateUserFields under "imageUploadDetails":
    // a list of maps with the keys "index" and "downloadUrl".
    nlohmann::json imageUploadDetailsFieldValue() const;
};

}  // namespace inkvane
