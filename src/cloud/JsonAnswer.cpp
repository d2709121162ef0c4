/*
 * Reads values out of JSON answers without throwing on malformed input. The body is parsed once
 * into an object, and the typed readers then look up a key through one shared helper and check the
 * value's kind before using it.
 */
#include "cloud/JsonAnswer.h"

namespace inkvane {
namespace {

using nlohmann::json;

// The pointer leads into `object` and is valid only as long as that lives unchanged.
const json* member(const json& object, const char* key)
{
    if (!object.is_object()) {
        return nullptr;
    }
    const auto found = object.find(key);
    return found == object.end() ? nullptr : &*found;
}

}  // namespace

std::optional<json> JsonAnswer::parseObject(const QByteArray& body)
{
    // The last argument turns exceptions off, so malformed text comes back as a discarded value.
    auto parsed = json::parse(body.begin(), body.end(), nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object()) {
        return std::nullopt;
    }
    return parsed;
}

std::string JsonAnswer::text(const json& object, const char* key)
{
    const auto* value = member(object, key);
    return value && value->is_string() ? value->get<std::string>() : std::string();
}

bool JsonAnswer::flag(const json& object, const char* key)
{
    const auto* value = member(object, key);
    return value && value->is_boolean() && value->get<bool>();
}

json JsonAnswer::list(const json& object, const char* key)
{
    const auto* value = member(object, key);
    return value && value->is_array() ? *value : json::array();
}

json JsonAnswer::object(const json& object, const char* key)
{
    const auto* value = member(object, key);
    return value && value->is_object() ? *value : json::object();
}

}  // namespace inkvane
