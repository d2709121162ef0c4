#pragma once

#include <QByteArray>

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

namespace inkvane {

// Tolerant reading of the services' JSON answers: a value of an unexpected
// kind reads as missing instead of throwing.
class JsonAnswer {
public:
    // The body as a JSON object; none when it is not one.
    static std::optional<nlohmann::json> parseObject(const QByteArray& body);
    // The text under `key`; empty when missing or not text.
    static std::string text(const nlohmann::json& object, const char* key);
    // True when `key` holds the boolean true.
    static bool flag(const nlohmann::json& object, const char* key);
    // The list under `key`; empty when missing or not a list.
    static nlohmann::json list(const nlohmann::json& object, const char* key);
    // The object under `key`; empty when missing or not an object.
    static nlohmann::json object(const nlohmann::json& object, const char* key);
};

}  // namespace inkvane
