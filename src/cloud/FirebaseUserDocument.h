#pragma once

#include "cloud/FirebaseUser.h"

#include <nlohmann/json.hpp>

namespace inkvane {

// The user record in its document form (Firestore typed fields). Absent
// fields are left out; `createdDate` is a timestamp value.
class FirebaseUserDocument {
public:
    static nlohmann::json toFields(const FirebaseUser& user);
    // Throws DecodingError when `id` or `imageUploadDetails` is missing or
    // any known field holds a value of the wrong type.
    static FirebaseUser fromFields(const nlohmann::json& fields);
};

}  // namespace inkvane
