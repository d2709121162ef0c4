/*
 * Wraps each value under its Firestore type name; the empty array is an `arrayValue` without a
 * `values` key.
 */
#include "server/UserDocument.h"

#include "server/TimeText.h"

namespace inkvane {

nlohmann::json UserDocument::newAccountFields(const std::string& uid)
{
    return {{"id", {{"stringValue", uid}}},
            {"imageUploadDetails", {{"arrayValue", nlohmann::json::object()}}},
            {"createdDate", {{"timestampValue", TimeText::rfc3339(TimeText::nowMicros())}}}};
}

}  // namespace inkvane
