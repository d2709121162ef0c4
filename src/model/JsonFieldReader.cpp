/*
 * Gives typed access to the fields of one JSON object. The constructor checks the element and
 * indexes its fields; each public read then looks the key up through find, lets present or
 * required decide what a missing or null value means, and converts the value in a read function
 * that calls fail on a wrong type. Keys, values and returned arrays refer to the parsed document,
 * so a reader must not be used after the next parse on its thread. Returned texts are copies and
 * outlive it.
 */
#include "model/JsonFieldReader.h"

#include "model/DecodingError.h"

#include <cmath>
#include <limits>

namespace inkvane {

std::string jsonKindName(simdjson::dom::element_type type)
{
    using simdjson::dom::element_type;
    switch (type) {
    case element_type::ARRAY: return "a list";
    case element_type::OBJECT: return "an object";
    case element_type::INT64:
    case element_type::UINT64:
    case element_type::DOUBLE: return "a number";
    case element_type::STRING: return "text";
    case element_type::BOOL: return "a flag";
    case element_type::NULL_VALUE: return "null";
    }
    // Reached only by a type that matches none of the cases above.
    return "an unknown value";
}

namespace {

// Record keys differ enough in length and in their first and last letters
// for this to spread them well; collisions just probe the next slot.
std::size_t keyHash(std::string_view key)
{
    // front() and back() are undefined on an empty key, which JSON allows.
    if (key.empty()) {
        return 0;
    }
    // For "bold" this is 4 * 31 + 98 * 7 + 100 = 910, which is slot 14 of 64. "row" and "raw" both
    // give 1010 and slot 50, so the second one stored moves on to slot 51. The casts keep bytes
    // above 127 from counting as negative where char is signed.
    return key.size() * 31 + static_cast<unsigned char>(key.front()) * 7 + static_cast<unsigned char>(key.back());
}

}  // namespace

JsonFieldReader::JsonFieldReader(simdjson::dom::element element, std::string path) : path_(std::move(path))
{
    if (element.get_object().get(object_) != simdjson::SUCCESS) {
        const std::string where = path_.empty() ? "the record" : path_;
        throw DecodingError(where + ": expected an object, found " + jsonKindName(element.type()));
    }
    // Larger objects leave `indexed_` false, which sends find to simdjson's own search. With at
    // most 32 fields in 64 slots, at least half the slots stay free, so the probing loops here and
    // in find always reach an end.
    if (object_.size() > indexedFieldLimit) {
        return;
    }
    std::size_t count = 0;
    for (const simdjson::dom::key_value_pair field : object_) {
        std::size_t slot = keyHash(field.key) % slotCount;
        // Stops at a free slot or at the slot that already holds this key. The stored number is
        // one more than the field's place, hence the subtraction.
        while (slots_[slot] != 0 && fields_[slots_[slot] - 1].key != field.key) {
            slot = (slot + 1) % slotCount;
        }
        if (slots_[slot] == 0) {  // a repeated key keeps its first value, as a search would
            fields_[count] = {field.key, field.value};
            // The increment comes after the field is written at `count`, so the first field is
            // stored at place 0 and its slot holds 1, leaving 0 to mean free.
            slots_[slot] = static_cast<std::uint8_t>(++count);
        }
    }
    indexed_ = true;
}

std::optional<simdjson::dom::element> JsonFieldReader::find(std::string_view key) const
{
    // A key whose value is null is still found on both paths; present and required handle null
    // themselves.
    if (!indexed_) {
        simdjson::dom::element value;
        if (object_.at_key(key).get(value) != simdjson::SUCCESS) {
            return std::nullopt;
        }
        return value;
    }
    // A free slot proves the key absent, because the constructor would have put it there at the
    // latest. This holds only while fields are never taken out of the index.
    for (std::size_t slot = keyHash(key) % slotCount; slots_[slot] != 0; slot = (slot + 1) % slotCount) {
        const Field& field = fields_[slots_[slot] - 1];
        if (field.key == key) {
            return field.value;
        }
    }
    return std::nullopt;
}

std::string JsonFieldReader::fieldPath(std::string_view key) const
{
    // Key "bold" under path "items[3]" gives "items[3].bold"; at the root, where the path is
    // empty, it is just "bold".
    return path_.empty() ? std::string(key) : path_ + "." + std::string(key);
}

void JsonFieldReader::fail(std::string_view key, const std::string& problem) const
{
    throw DecodingError(fieldPath(key) + ": " + problem);
}

std::optional<simdjson::dom::element> JsonFieldReader::present(std::string_view key) const
{
    const auto value = find(key);
    // Only a missing or null value counts as absent. A value of the wrong type is passed on, and
    // the read function then raises an error for it.
    if (!value || value->is_null()) {
        return std::nullopt;
    }
    return value;
}

simdjson::dom::element JsonFieldReader::required(std::string_view key) const
{
    const auto value = find(key);
    if (!value) {
        fail(key, "required key is missing");
    }
    if (value->is_null()) {
        fail(key, "required key is null");
    }
    // fail does not return, so `value` holds an element here.
    return *value;
}

std::string JsonFieldReader::readText(std::string_view key, simdjson::dom::element value) const
{
    std::string_view text;
    if (value.get_string().get(text) != simdjson::SUCCESS) {
        fail(key, "expected text, found " + jsonKindName(value.type()));
    }
    return std::string(text);
}

bool JsonFieldReader::readFlag(std::string_view key, simdjson::dom::element value) const
{
    bool flag = false;
    if (value.get_bool().get(flag) != simdjson::SUCCESS) {
        fail(key, "expected a flag (true or false), found " + jsonKindName(value.type()));
    }
    return flag;
}

std::int64_t JsonFieldReader::readInteger(std::string_view key, simdjson::dom::element value) const
{
    using simdjson::dom::element_type;
    switch (value.type()) {
    case element_type::INT64: return value.get_int64().value_unsafe();
    // simdjson uses this type only for integers above 9223372036854775807, the largest signed
    // value.
    case element_type::UINT64: fail(key, "integer does not fit in 64 bits");
    case element_type::DOUBLE: {
        // A whole number written with a fraction or exponent (5.0, 1e3) still
        // reads as that integer; anything else is not an integer.
        const double number = value.get_double().value_unsafe();
        // 2^63 is exact as a double, while the largest std::int64_t, 2^63 - 1, is not and would
        // round up to it. The upper bound is therefore excluded and the lower one, -2^63, allowed.
        // The check must come before the cast, which is undefined for a value out of range. 1e3
        // passes and gives 1000; 2.5 fails because it truncates to 2.
        constexpr double limit = 9223372036854775808.0;  // 2^63
        if (std::trunc(number) != number || number < -limit || number >= limit) {
            fail(key, "expected a whole number, found " + std::to_string(number));
        }
        return static_cast<std::int64_t>(number);
    }
    default: fail(key, "expected a whole number, found " + jsonKindName(value.type()));
    }
}

double JsonFieldReader::readNumber(std::string_view key, simdjson::dom::element value) const
{
    using simdjson::dom::element_type;
    switch (value.type()) {
    // Integers beyond 2^53 may be rounded: 9007199254740993 reads as 9007199254740992.
    case element_type::INT64: return static_cast<double>(value.get_int64().value_unsafe());
    case element_type::UINT64: return static_cast<double>(value.get_uint64().value_unsafe());
    case element_type::DOUBLE: return value.get_double().value_unsafe();
    default: fail(key, "expected a number, found " + jsonKindName(value.type()));
    }
}

std::string JsonFieldReader::requiredText(std::string_view key) const { return readText(key, required(key)); }

std::optional<std::string> JsonFieldReader::optionalText(std::string_view key) const
{
    const auto value = present(key);
    return value ? std::optional(readText(key, *value)) : std::nullopt;
}

bool JsonFieldReader::requiredFlag(std::string_view key) const { return readFlag(key, required(key)); }

std::optional<bool> JsonFieldReader::optionalFlag(std::string_view key) const
{
    const auto value = present(key);
    return value ? std::optional(readFlag(key, *value)) : std::nullopt;
}

std::int64_t JsonFieldReader::requiredInteger(std::string_view key) const { return readInteger(key, required(key)); }

std::optional<std::int64_t> JsonFieldReader::optionalInteger(std::string_view key) const
{
    const auto value = present(key);
    return value ? std::optional(readInteger(key, *value)) : std::nullopt;
}

std::optional<float> JsonFieldReader::optionalFloat(std::string_view key) const
{
    const auto value = present(key);
    if (!value) {
        return std::nullopt;
    }
    const double number = readNumber(key, *value);
    // Converting a double beyond the float range is undefined, so 1e39 is refused before the cast.
    // Digits that a float cannot hold are rounded away without an error.
    if (std::fabs(number) > static_cast<double>(std::numeric_limits<float>::max())) {
        fail(key, "number does not fit in single precision");
    }
    return static_cast<float>(number);
}

std::optional<double> JsonFieldReader::optionalDouble(std::string_view key) const
{
    const auto value = present(key);
    return value ? std::optional(readNumber(key, *value)) : std::nullopt;
}

simdjson::dom::array JsonFieldReader::requiredArray(std::string_view key) const
{
    const simdjson::dom::element value = required(key);
    simdjson::dom::array array;
    if (value.get_array().get(array) != simdjson::SUCCESS) {
        fail(key, "expected a list, found " + jsonKindName(value.type()));
    }
    return array;
}

std::optional<simdjson::dom::array> JsonFieldReader::optionalArray(std::string_view key) const
{
    const auto value = present(key);
    if (!value) {
        return std::nullopt;
    }
    simdjson::dom::array array;
    if (value->get_array().get(array) != simdjson::SUCCESS) {
        fail(key, "expected a list, found " + jsonKindName(value->type()));
    }
    return array;
}

std::optional<std::vector<std::string>> JsonFieldReader::optionalTextList(std::string_view key) const
{
    const auto array = optionalArray(key);
    if (!array) {
        return std::nullopt;
    }
    std::vector<std::string> texts;
    std::size_t index = 0;
    for (simdjson::dom::element item : *array) {
        std::string_view text;
        if (item.get_string().get(text) != simdjson::SUCCESS) {
            // The position becomes part of the key, so a bad second entry is reported as
            // "variants[1]". A null entry is an error as well, although a null list reads as
            // absent; an empty list gives an empty vector.
            fail(std::string(key) + "[" + std::to_string(index) + "]",
                 "expected text, found " + jsonKindName(item.type()));
        }
        texts.emplace_back(text);
        ++index;
    }
    return texts;
}

}  // namespace inkvane
