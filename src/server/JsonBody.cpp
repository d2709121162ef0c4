/*
 * Turns a request body into a JSON object, or raises an ApiError the client can be shown; the
 * overload taking ServerLimits checks the body's size before any parsing.
 */
#include "server/JsonBody.h"

#include "server/ApiError.h"
#include "server/BodyLimit.h"

namespace inkvane {
namespace {

struct TooDeep {};

}  // namespace

nlohmann::json JsonBody::parseObject(const std::string& body, std::size_t maxDepth)
{
    const auto limitDepth = [maxDepth](int depth, nlohmann::json::parse_event_t, nlohmann::json&) {
        // Throwing from the callback ends the parse at the first value too deep, before the rest
        // is read. With maxDepth 1, {"a":{"b":1}} fails at "b", reported at depth 2.
        if (static_cast<std::size_t>(depth) > maxDepth) {
            throw TooDeep{};
        }
        return true;
    };
    nlohmann::json json;
    try {
        json = nlohmann::json::parse(body, limitDepth);
    } catch (const TooDeep&) {
        throw ApiError::invalidArgument("Invalid JSON payload received. Nesting is too deep.");
    } catch (const nlohmann::json::exception&) {
        // Malformed text, or a number too large for any number type.
        throw ApiError::invalidArgument("Invalid JSON payload received.");
    }
    if (!json.is_object()) {
        throw ApiError::invalidArgument("Invalid JSON payload received. Expected an object.");
    }
    return json;
}

nlohmann::json JsonBody::parseObject(const std::string& body, const ServerLimits& limits)
{
    BodyLimit::check(body, limits.maxJsonBodyBytes);
    return parseObject(body, limits.maxJsonDepth);
}

}  // namespace inkvane
