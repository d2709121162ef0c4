#pragma once

#include <nlohmann/json.hpp>

namespace inkvane {

// Converts between plain JSON records and Firestore's typed values
// ({"integerValue": "5"}, {"mapValue": {"fields": ...}}, ...). Integers stay
// exact 64-bit values both ways.
class FirestoreValueCodec {
public:
    // A JSON object to a document's "fields" object; throws
    // std::invalid_argument for anything but an object.
    static nlohmann::json toFields(const nlohmann::json& record);
    static nlohmann::json toValue(const nlohmann::json& value);
    // A document's "fields" object back to a JSON object. Timestamps become
    // their RFC 3339 text, references their path. Throws
    // std::invalid_argument for a value of an unknown kind.
    static nlohmann::json fromFields(const nlohmann::json& fields);
    static nlohmann::json fromValue(const nlohmann::json& value);
    // {"timestampValue": "..."} for a moment.
    static nlohmann::json timestampValue(const std::string& rfc3339);
};

}  // namespace inkvane
