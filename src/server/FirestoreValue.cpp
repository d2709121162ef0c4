/*
 * Checks tagged JSON values, rewrites them in one canonical form and orders the canonical ones.
 * normalise and normaliseFields call each other down through maps and arrays, handing most scalars
 * to a helper for their kind; a value that fails a check ends in invalid, which throws. compare
 * ranks both sides by type, then picks a comparison for that type, and the array and map
 * comparisons call it again for nested values. The two halves depend on each other: compare does
 * no checking and dereferences parse results directly, so both operands must have been through
 * normalise first.
 */
#include "server/FirestoreValue.h"

#include "server/ApiError.h"
#include "server/Crypto.h"
#include "server/TimeText.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace inkvane {
namespace {

using json = nlohmann::json;

[[noreturn]] void invalid(const std::string& message)
{
    throw ApiError::invalidArgument("Invalid value: " + message);
}

// A JSON number and its decimal text both become decimal text, so 12 and "12" are stored alike.
json integerValue(const json& raw)
{
    if (raw.is_number_integer()) {
        return std::to_string(raw.get<std::int64_t>());
    }
    if (raw.is_number_unsigned() || !raw.is_string()) {
        invalid("integerValue must be a 64-bit integer or its decimal text");
    }
    const auto& text = raw.get_ref<const std::string&>();
    std::int64_t number = 0;
    // from_chars stops at the first character that is not part of the number, hence the test of
    // the end pointer: "12abc" is refused, not read as 12. It skips no blanks and takes no leading
    // plus, and overflow comes back as an error.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) {
        invalid("integerValue \"" + text + "\" is not a 64-bit integer");
    }
    // Printing the parsed number again drops spelling differences: "007" is stored as "7" and "-0"
    // as "0".
    return std::to_string(number);
}

// Numbers are stored as JSON doubles, so 3 becomes 3.0. JSON has no literal for the three
// non-finite values, so those stay as text.
json doubleValue(const json& raw)
{
    if (raw.is_number()) {
        return raw.get<double>();
    }
    if (raw.is_string()) {
        const auto& text = raw.get_ref<const std::string&>();
        if (text == "NaN" || text == "Infinity" || text == "-Infinity") {
            return text;
        }
    }
    invalid("doubleValue must be a number, \"NaN\", \"Infinity\" or \"-Infinity\"");
}

// The reverse of doubleValue. Text other than "NaN" and "Infinity" is taken as minus infinity,
// which holds only for normalised values.
double doubleOf(const json& number)
{
    if (number.is_string()) {
        const auto& text = number.get_ref<const std::string&>();
        if (text == "NaN") {
            return std::numeric_limits<double>::quiet_NaN();
        }
        return text == "Infinity" ? std::numeric_limits<double>::infinity()
                                  : -std::numeric_limits<double>::infinity();
    }
    return number.get<double>();
}

// The time is parsed and printed again, so texts that parse to the same microsecond are stored
// identically.
json timestampValue(const json& raw)
{
    if (raw.is_string()) {
        const auto micros = TimeText::parseRfc3339(raw.get_ref<const std::string&>());
        if (micros) {
            return TimeText::rfc3339(*micros);
        }
    }
    invalid("timestampValue must be an RFC 3339 time");
}

// Both base64 alphabets are accepted, but the result is encoded anew with Crypto::base64. compare
// relies on that when it decodes with the standard alphabet alone.
json bytesValue(const json& raw)
{
    if (raw.is_string()) {
        const auto& text = raw.get_ref<const std::string&>();
        auto bytes = Crypto::decodeBase64(text);
        if (!bytes) {
            bytes = Crypto::decodeBase64Url(text);
        }
        if (bytes) {
            return Crypto::base64(*bytes);
        }
    }
    invalid("bytesValue must be base64 text");
}

// A missing coordinate counts as 0, so {"latitude": 10} is stored with longitude 0; a key other
// than the two refuses the whole value.
json geoPointValue(const json& raw)
{
    if (raw.is_object()) {
        const double latitude = raw.value("latitude", 0.0);
        const double longitude = raw.value("longitude", 0.0);
        bool onlyKnownKeys = true;
        for (const auto& [key, unused] : raw.items()) {
            onlyKnownKeys = onlyKnownKeys && (key == "latitude" || key == "longitude");
        }
        if (onlyKnownKeys && std::abs(latitude) <= 90 && std::abs(longitude) <= 180) {
            return {{"latitude", latitude}, {"longitude", longitude}};
        }
    }
    invalid("geoPointValue must hold a latitude and a longitude");
}

// Two integers are compared as 64-bit numbers, because a double cannot tell 9007199254740993 from
// 9007199254740992. A mixed pair goes through double, so integer 3 and double 3.0 compare as
// equal.
int compareNumbers(const json& left, const json& right)
{
    const bool leftIsInteger = left.contains("integerValue");
    const bool rightIsInteger = right.contains("integerValue");
    if (leftIsInteger && rightIsInteger) {
        const auto a = std::stoll(left["integerValue"].get<std::string>());
        const auto b = std::stoll(right["integerValue"].get<std::string>());
        return a < b ? -1 : a > b ? 1 : 0;
    }
    const double a = leftIsInteger ? std::stod(left["integerValue"].get<std::string>())
                                   : doubleOf(left["doubleValue"]);
    const double b = rightIsInteger ? std::stod(right["integerValue"].get<std::string>())
                                    : doubleOf(right["doubleValue"]);
    // NaN sorts before the other numbers and equal to itself. Without this step both comparisons
    // below would be false and NaN would tie with every number, which is no consistent order for
    // sorting.
    if (std::isnan(a) || std::isnan(b)) {
        return std::isnan(a) == std::isnan(b) ? 0 : std::isnan(a) ? -1 : 1;
    }
    return a < b ? -1 : a > b ? 1 : 0;
}

template <typename T>
int threeWay(const T& a, const T& b)
{
    return a < b ? -1 : b < a ? 1 : 0;
}

// The first unequal pair of elements decides; if there is none, the shorter array sorts first, so
// [1, 2] comes before [1, 2, 0]. A canonical empty array has no "values" key, hence the local
// empty list.
int compareArrays(const json& left, const json& right)
{
    const json empty = json::array();
    const json& a = left.contains("values") ? left["values"] : empty;
    const json& b = right.contains("values") ? right["values"] : empty;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
        if (const int order = FirestoreValue::compare(a[i], b[i]); order != 0) {
            return order;
        }
    }
    return threeWay(a.size(), b.size());
}

// json objects iterate in key order, so entries pair up by sorted name, not by the order they were
// sent in. At each step the name decides before the value: {a: 1, b: 9} sorts before {a: 1, c: 0}
// because b precedes c.
int compareMaps(const json& left, const json& right)
{
    const json empty = json::object();
    const json& a = left.contains("fields") ? left["fields"] : empty;
    const json& b = right.contains("fields") ? right["fields"] : empty;
    auto ai = a.begin();
    auto bi = b.begin();
    for (; ai != a.end() && bi != b.end(); ++ai, ++bi) {
        if (const int keyOrder = threeWay(ai.key(), bi.key()); keyOrder != 0) {
            return keyOrder;
        }
        if (const int order = FirestoreValue::compare(ai.value(), bi.value()); order != 0) {
            return order;
        }
    }
    // At most one map has entries left here. False sorts before true, so the map that ran out
    // first comes first.
    return threeWay(ai != a.end(), bi != b.end());
}

}  // namespace

json FirestoreValue::normalise(const json& value) { return normalise(value, 0, false); }

json FirestoreValue::normaliseFields(const json& fields) { return normaliseFields(fields, 0); }

// Depth 0 means the document's own fields; a nested map arrives with a depth of at least 1.
json FirestoreValue::normaliseFields(const json& fields, int depth)
{
    if (fields.is_null()) {
        return json::object();
    }
    if (!fields.is_object()) {
        invalid("fields must be a map of field names to values");
    }
    json result = json::object();
    for (const auto& [name, value] : fields.items()) {
        if (name.empty()) {
            invalid("a field name cannot be empty");
        }
        // Reserved names are refused at the top level only, so a nested map may hold "__x__". The
        // length test matters for "___", which starts and ends with "__" only because the two
        // overlap, and is accepted.
        if (depth == 0 && name.size() >= 4 && name.starts_with("__") && name.ends_with("__")) {
            invalid("field names matching __.*__ are reserved");
        }
        result[name] = normalise(value, depth, false);
    }
    return result;
}

// The single key names the kind and selects the branch. insideArray is true just for the direct
// elements of an array; a map in between resets it, so an array of maps that hold arrays is
// accepted.
json FirestoreValue::normalise(const json& value, int depth, bool insideArray)
{
    if (!value.is_object() || value.size() != 1) {
        invalid("a value must be an object with exactly one kind of value");
    }
    const auto entry = value.begin();
    const std::string& kind = entry.key();
    const json& raw = entry.value();
    if (kind == "nullValue") {
        // JSON null, the enum name and the number 0 are accepted spellings, and all are stored as
        // null.
        if (!raw.is_null() && raw != "NULL_VALUE" && raw != 0) {
            invalid("nullValue must be null");
        }
        return {{"nullValue", nullptr}};
    }
    if (kind == "booleanValue") {
        if (!raw.is_boolean()) {
            invalid("booleanValue must be true or false");
        }
        return {{"booleanValue", raw}};
    }
    if (kind == "integerValue") {
        return {{"integerValue", integerValue(raw)}};
    }
    if (kind == "doubleValue") {
        return {{"doubleValue", doubleValue(raw)}};
    }
    if (kind == "timestampValue") {
        return {{"timestampValue", timestampValue(raw)}};
    }
    if (kind == "stringValue" || kind == "referenceValue") {
        if (!raw.is_string()) {
            invalid(kind + " must be text");
        }
        if (kind == "referenceValue" && !raw.get_ref<const std::string&>().starts_with("projects/")) {
            invalid("referenceValue must be a document name");
        }
        return {{kind, raw}};
    }
    if (kind == "bytesValue") {
        return {{"bytesValue", bytesValue(raw)}};
    }
    if (kind == "geoPointValue") {
        return {{"geoPointValue", geoPointValue(raw)}};
    }
    // Scalars have returned by now, so the limit applies to containers only: with maxDepth 20,
    // maps and arrays are accepted at depths 0 to 19, and a scalar may still sit at depth 20.
    if (depth >= maxDepth) {
        invalid("maps and arrays nest too deeply");
    }
    if (kind == "arrayValue") {
        if (insideArray) {
            invalid("an array cannot directly contain another array");
        }
        if (!raw.is_object() || (raw.size() != 0 && !(raw.size() == 1 && raw.contains("values")))
            || (raw.contains("values") && !raw["values"].is_array())) {
            invalid("arrayValue must hold a list of values");
        }
        json values = json::array();
        if (raw.contains("values")) {
            for (const auto& element : raw["values"]) {
                values.push_back(normalise(element, depth + 1, true));
            }
        }
        // An empty list is stored without its "values" key, so {} and {"values": []} end up as the
        // same value. Maps below do likewise with "fields".
        return {{"arrayValue", values.empty() ? json::object() : json{{"values", values}}}};
    }
    if (kind == "mapValue") {
        if (!raw.is_object() || (raw.size() != 0 && !(raw.size() == 1 && raw.contains("fields")))) {
            invalid("mapValue must hold a map of fields");
        }
        json fields = raw.contains("fields") ? normaliseFields(raw["fields"], depth + 1) : json::object();
        return {{"mapValue", fields.empty() ? json::object() : json{{"fields", fields}}}};
    }
    invalid("unknown kind of value \"" + kind + "\"");
}

// The numbers are the sort order and also the case labels in compare, so the two must change
// together. After normalise, only mapValue is left for the final 9.
int FirestoreValue::typeRank(const json& value)
{
    const std::string& kind = value.begin().key();
    if (kind == "nullValue") return 0;
    if (kind == "booleanValue") return 1;
    if (kind == "integerValue" || kind == "doubleValue") return 2;
    if (kind == "timestampValue") return 3;
    if (kind == "stringValue") return 4;
    if (kind == "bytesValue") return 5;
    if (kind == "referenceValue") return 6;
    if (kind == "geoPointValue") return 7;
    if (kind == "arrayValue") return 8;
    return 9;
}

bool FirestoreValue::isNaN(const json& value)
{
    return value.contains("doubleValue") && value["doubleValue"] == "NaN";
}

bool FirestoreValue::isNull(const json& value) { return value.contains("nullValue"); }

// Different ranks settle the order without looking at the contents. Equal ranks mean the same kind
// on both sides, except for rank 2, where compareNumbers gets the whole values because it needs
// the key to tell integers from doubles.
int FirestoreValue::compare(const json& left, const json& right)
{
    const int leftRank = typeRank(left);
    const int rightRank = typeRank(right);
    if (leftRank != rightRank) {
        return threeWay(leftRank, rightRank);
    }
    const auto& a = left.begin().value();
    const auto& b = right.begin().value();
    switch (leftRank) {
    case 0: return 0;
    case 1: return threeWay(a.get<bool>(), b.get<bool>());
    case 2: return compareNumbers(left, right);
    case 3:
        return threeWay(*TimeText::parseRfc3339(a.get<std::string>()),
                        *TimeText::parseRfc3339(b.get<std::string>()));
    case 4:
    case 6: return threeWay(a.get_ref<const std::string&>(), b.get_ref<const std::string&>());
    // The decoded bytes are compared because base64 text sorts differently: byte 0x00 is "AA=="
    // and 0xF8 is "+A==", yet "+" precedes "A" in ASCII.
    case 5: return threeWay(*Crypto::decodeBase64(a.get<std::string>()), *Crypto::decodeBase64(b.get<std::string>()));
    case 7: {
        const int latitude = threeWay(a["latitude"].get<double>(), b["latitude"].get<double>());
        return latitude != 0 ? latitude : threeWay(a["longitude"].get<double>(), b["longitude"].get<double>());
    }
    case 8: return compareArrays(a, b);
    default: return compareMaps(a, b);
    }
}

}  // namespace inkvane
