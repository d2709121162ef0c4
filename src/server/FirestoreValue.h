#pragma once

#include <nlohmann/json.hpp>

namespace inkvane {

// Firestore values in their REST encoding ({"stringValue": "..."},
// {"integerValue": "12"}, {"mapValue": {"fields": {...}}}, ...). Incoming
// values are checked and brought to one canonical form, which is also the
// stored form; stored values are ordered as the database orders them.
class FirestoreValue {
public:
    // Maps and arrays nest at most this deep.
    static constexpr int maxDepth = 20;

    // The canonical form of one value; raises INVALID_ARGUMENT when `value`
    // is not a value of the protocol.
    static nlohmann::json normalise(const nlohmann::json& value);
    // The canonical form of a document's "fields" (a map of field names to
    // values); a missing "fields" is the empty map.
    static nlohmann::json normaliseFields(const nlohmann::json& fields);

    // Negative, zero or positive as `left` sorts before, with or after
    // `right` in the database's order of values (null, booleans, numbers,
    // timestamps, strings, bytes, references, geo points, arrays, maps).
    static int compare(const nlohmann::json& left, const nlohmann::json& right);
    // The rank of the value's type in that order; integers and doubles
    // share one rank.
    static int typeRank(const nlohmann::json& value);
    static bool isNaN(const nlohmann::json& value);
    static bool isNull(const nlohmann::json& value);

private:
    static nlohmann::json normalise(const nlohmann::json& value, int depth, bool insideArray);
    static nlohmann::json normaliseFields(const nlohmann::json& fields, int depth);
};

}  // namespace inkvane
