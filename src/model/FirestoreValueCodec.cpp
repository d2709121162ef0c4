/*
 * Translates between plain JSON and Firestore's typed form, where each value is an object naming
 * its kind. Records and values call each other in both directions, so nested maps and arrays are
 * handled by recursion. What cannot be translated throws std::invalid_argument.
 */
#include "model/FirestoreValueCodec.h"

#include <stdexcept>
#include <string>

namespace inkvane {

using nlohmann::json;

json FirestoreValueCodec::toFields(const json& record)
{
    // Arrays have to be refused here, since items() would walk them too and turn their indexes
    // into field names.
    if (!record.is_object()) {
        throw std::invalid_argument("Fields must be named.");
    }
    json fields = json::object();
    for (const auto& [key, value] : record.items()) {
        fields[key] = toValue(value);
    }
    return fields;
}

json FirestoreValueCodec::toValue(const json& value)
{
    switch (value.type()) {
    case json::value_t::null: return {{"nullValue", nullptr}};
    case json::value_t::boolean: return {{"booleanValue", value.get<bool>()}};
    // Firestore's JSON form carries integers as decimal text, so 42 becomes {"integerValue": "42"}
    // and large values keep their precision.
    case json::value_t::number_integer: return {{"integerValue", std::to_string(value.get<std::int64_t>())}};
    case json::value_t::number_unsigned: return {{"integerValue", std::to_string(value.get<std::uint64_t>())}};
    case json::value_t::number_float: return {{"doubleValue", value.get<double>()}};
    case json::value_t::string: return {{"stringValue", value.get<std::string>()}};
    case json::value_t::array: {
        json values = json::array();
        for (const auto& element : value) {
            values.push_back(toValue(element));
        }
        return {{"arrayValue", {{"values", values}}}};
    }
    case json::value_t::object: return {{"mapValue", {{"fields", toFields(value)}}}};
    // Reached for binary and discarded values.
    default: throw std::invalid_argument("a value that a document cannot hold");
    }
}

json FirestoreValueCodec::fromFields(const json& fields)
{
    json record = json::object();
    // More lenient than toFields: anything but an object gives an empty record.
    if (!fields.is_object()) {
        return record;
    }
    for (const auto& [key, value] : fields.items()) {
        record[key] = fromValue(value);
    }
    return record;
}

json FirestoreValueCodec::fromValue(const json& value)
{
    if (!value.is_object() || value.size() != 1) {
        throw std::invalid_argument("a document value must name exactly one kind");
    }
    const auto only = value.begin();
    const std::string kind = only.key();
    const json& content = only.value();
    if (kind == "nullValue") {
        return nullptr;
    }
    if (kind == "booleanValue" && content.is_boolean()) {
        return content;
    }
    if (kind == "integerValue" && (content.is_string() || content.is_number_integer())) {
        // Takes text or a number; text beyond 64 bits makes stoll throw std::out_of_range.
        return content.is_string() ? json(std::stoll(content.get<std::string>())) : content;
    }
    if (kind == "doubleValue" && content.is_number()) {
        // A whole number such as 3 is turned into 3.0, so that writing it again gives a
        // doubleValue and not an integerValue.
        return json(content.get<double>());
    }
    // These four come back as plain strings and lose their kind: written again through toValue, a
    // timestamp would be a stringValue.
    if ((kind == "stringValue" || kind == "timestampValue" || kind == "referenceValue" || kind == "bytesValue")
        && content.is_string()) {
        return content;
    }
    if (kind == "arrayValue" && content.is_object()) {
        json values = json::array();
        // An empty array may come without "values", which then counts as no elements.
        for (const auto& element : content.value("values", json::array())) {
            values.push_back(fromValue(element));
        }
        return values;
    }
    if (kind == "mapValue" && content.is_object()) {
        return fromFields(content.value("fields", json::object()));
    }
    if (kind == "geoPointValue" && content.is_object()) {
        return content;
    }
    throw std::invalid_argument("an unknown document value kind: " + kind);
}

// Needed because toValue makes a stringValue of any text. The text is passed on unchecked.
json FirestoreValueCodec::timestampValue(const std::string& rfc3339) { return {{"timestampValue", rfc3339}}; }

}  // namespace inkvane
