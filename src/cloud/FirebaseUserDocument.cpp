/*
 * Converts a user record to and from Firestore's typed fields, where a value sits in an object
 * keyed by its kind, such as text under "stringValue". Reading goes through typedValue, which
 * picks out the content of the expected kind, and contentOf, which turns it into a C++ value; both
 * report a mismatch as DecodingError. Writing builds a plain JSON record first and lets the codec
 * add the kinds, except for the timestamp. The details map is read more leniently: entries that
 * are not text are dropped instead of failing the record.
 */
#include "cloud/FirebaseUserDocument.h"

#include "model/CompanySignature.h"
#include "model/DecodingError.h"
#include "model/FirestoreValueCodec.h"

#include <QDateTime>

namespace inkvane {
namespace {

using nlohmann::json;

// Returns a pointer into `fields`, good only while that object lives unchanged. Null stands for an
// optional field that is absent or holds a nullValue. With `required` set the result is not null:
// an absent key throws, and a nullValue falls through to the search for `kind` and throws as a
// wrong type.
const json* typedValue(const json& fields, const char* key, const char* kind, bool required)
{
    const auto found = fields.find(key);
    if (found == fields.end() || (!required && found->contains("nullValue"))) {
        if (required) {
            throw DecodingError(std::string("missing key ") + key);
        }
        return nullptr;
    }
    const auto value = found->find(kind);
    if (value == found->end()) {
        throw DecodingError(std::string("wrong type for key ") + key);
    }
    return &*value;
}

// The kind label does not prove the content: a booleanValue that holds text makes get throw, and
// that becomes a DecodingError so callers meet one error type.
template <typename T>
T contentOf(const json& value, const char* key)
{
    try {
        return value.get<T>();
    } catch (const json::exception&) {
        throw DecodingError(std::string("wrong type for key ") + key);
    }
}

template <typename T>
std::optional<T> optionalValue(const json& fields, const char* key, const char* kind)
{
    const auto* value = typedValue(fields, key, kind, false);
    if (!value) {
        return std::nullopt;
    }
    return contentOf<T>(*value, key);
}

ImageUploadDetail uploadDetailFrom(const json& element, std::size_t position)
{
    const auto place = "imageUploadDetails[" + std::to_string(position) + "]";
    try {
        const auto detail = FirestoreValueCodec::fromValue(element);
        // The checks come before the reads because operator[] on a const JSON object must not be
        // asked for a missing key. A bad third element is reported as imageUploadDetails[2].
        if (!detail.is_object() || !detail.contains("index") || !detail["index"].is_number_integer()
            || !detail.contains("downloadUrl") || !detail["downloadUrl"].is_string()) {
            throw DecodingError("wrong type for key " + place);
        }
        return ImageUploadDetail{detail["index"].get<std::int64_t>(), detail["downloadUrl"].get<std::string>()};
    } catch (const std::invalid_argument&) {
        throw DecodingError("wrong type for key " + place);
    }
}

FirebaseUser::TimePoint timePointFrom(const std::string& text)
{
    const auto moment = QDateTime::fromString(QString::fromStdString(text), Qt::ISODateWithMs);
    if (!moment.isValid()) {
        throw DecodingError("wrong type for key createdDate");
    }
    return FirebaseUser::TimePoint(std::chrono::milliseconds(moment.toMSecsSinceEpoch()));
}

// Written in UTC, so the text ends in "Z"; anything finer than a millisecond is cut off. 1500 ms
// after the epoch gives 1970-01-01T00:00:01.500Z.
std::string rfc3339Text(FirebaseUser::TimePoint moment)
{
    const auto milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(moment.time_since_epoch()).count();
    return QDateTime::fromMSecsSinceEpoch(milliseconds, Qt::UTC).toString(Qt::ISODateWithMs).toStdString();
}

// The text values of the `details` map; anything else in it, or a
// `details` that is no map, is passed over rather than locking the account
// out of its record.
FieldValues detailsFrom(const json& fields)
{
    FieldValues details;
    const auto found = fields.find(CompanySignature::detailsField);
    if (found == fields.end() || !found->contains("mapValue")) {
        return details;
    }
    // A map without "fields" counts as empty. The copy is a named local because items() only
    // refers to the object it walks, which must outlive the loop.
    const json values = (*found)["mapValue"].value("fields", json::object());
    for (const auto& [name, value] : values.items()) {
        if (const auto text = value.find("stringValue"); text != value.end() && text->is_string()) {
            details[name] = text->get<std::string>();
        }
    }
    return details;
}

}  // namespace

json FirebaseUserDocument::toFields(const FirebaseUser& user)
{
    json record{{"id", user.id}, {"imageUploadDetails", user.imageUploadDetailsFieldValue()}};
    if (user.name) {
        record["name"] = *user.name;
    }
    if (user.admin) {
        record["admin"] = *user.admin;
    }
    if (user.customerSupport) {
        record["customerSupport"] = *user.customerSupport;
    }
    if (user.fcmToken) {
        record["fcmToken"] = *user.fcmToken;
    }
    if (!user.details.empty()) {
        record[CompanySignature::detailsField] = user.details;
    }
    // The timestamp is added after the conversion because the plain record has no timestamp type:
    // it could only carry the date as text, while fromFields insists on a timestampValue.
    auto fields = FirestoreValueCodec::toFields(record);
    if (user.createdDate) {
        fields["createdDate"] = FirestoreValueCodec::timestampValue(rfc3339Text(*user.createdDate));
    }
    return fields;
}

FirebaseUser FirebaseUserDocument::fromFields(const json& fields)
{
    FirebaseUser user;
    user.id = contentOf<std::string>(*typedValue(fields, "id", "stringValue", true), "id");
    const auto* list = typedValue(fields, "imageUploadDetails", "arrayValue", true);
    // An array value without "values" is read as an empty list, not as an error.
    const auto values = list->is_object() ? list->value("values", json::array()) : json::array();
    for (std::size_t position = 0; position < values.size(); ++position) {
        user.imageUploadDetails.push_back(uploadDetailFrom(values[position], position));
    }
    user.name = optionalValue<std::string>(fields, "name", "stringValue");
    user.admin = optionalValue<bool>(fields, "admin", "booleanValue");
    user.customerSupport = optionalValue<bool>(fields, "customerSupport", "booleanValue");
    user.fcmToken = optionalValue<std::string>(fields, "fcmToken", "stringValue");
    if (const auto created = optionalValue<std::string>(fields, "createdDate", "timestampValue")) {
        user.createdDate = timePointFrom(*created);
    }
    user.details = detailsFrom(fields);
    return user;
}

}  // namespace inkvane
