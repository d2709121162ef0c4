/*
 * Carries a failure as an exception with an HTTP status, a message and a canonical status name,
 * and writes the JSON reply for it. The protocol is chosen when body is called, so the code that
 * throws need not know which kind of client reads the error.
 */
#include "server/ApiError.h"

#include <nlohmann/json.hpp>

namespace inkvane {
namespace {

// Serves errors built without a status name. 413 shares INVALID_ARGUMENT with 400, and a number
// outside the list, such as 500, becomes INTERNAL.
std::string canonicalStatus(int httpStatus)
{
    switch (httpStatus) {
    case 400: return "INVALID_ARGUMENT";
    case 401: return "UNAUTHENTICATED";
    case 403: return "PERMISSION_DENIED";
    case 404: return "NOT_FOUND";
    case 409: return "ALREADY_EXISTS";
    case 413: return "INVALID_ARGUMENT";
    case 429: return "RESOURCE_EXHAUSTED";
    case 501: return "UNIMPLEMENTED";
    case 503: return "UNAVAILABLE";
    default: return "INTERNAL";
    }
}

}  // namespace

ApiError::ApiError(int httpStatus, std::string message, std::string status)
    : std::runtime_error(message)
    , m_httpStatus(httpStatus)
    , m_message(std::move(message))
    , m_status(status.empty() ? canonicalStatus(httpStatus) : std::move(status))
{
}

ApiError ApiError::auth(const std::string& message, int httpStatus)
{
    return {httpStatus, message};
}

ApiError ApiError::storage(int httpStatus, const std::string& message)
{
    return {httpStatus, message};
}

ApiError ApiError::invalidArgument(const std::string& message)
{
    return {400, message, "INVALID_ARGUMENT"};
}

ApiError ApiError::notFound(const std::string& message)
{
    return {404, message, "NOT_FOUND"};
}

ApiError ApiError::alreadyExists(const std::string& message)
{
    return {409, message, "ALREADY_EXISTS"};
}

// Shares HTTP status 400 with invalidArgument, so the name has to be given: derived from 400 it
// would be INVALID_ARGUMENT.
ApiError ApiError::failedPrecondition(const std::string& message)
{
    return {400, message, "FAILED_PRECONDITION"};
}

ApiError ApiError::permissionDenied()
{
    return {403, "Missing or insufficient permissions.", "PERMISSION_DENIED"};
}

ApiError ApiError::unauthenticated()
{
    return {401, "Request had invalid authentication credentials. Expected a valid ID token.", "UNAUTHENTICATED"};
}

ApiError ApiError::unimplemented(const std::string& message)
{
    return {501, message, "UNIMPLEMENTED"};
}

std::string ApiError::body(Protocol protocol) const
{
    nlohmann::json error = {{"code", m_httpStatus}, {"message", m_message}};
    switch (protocol) {
    case Protocol::Auth:
        // json::array keeps the outer list an array of one element; the inner pairs, which start
        // with a string, become the members of that object.
        error["errors"] = nlohmann::json::array(
            {{{"message", m_message}, {"domain", "global"}, {"reason", "invalid"}}});
        break;
    case Protocol::Firestore:
        error["status"] = m_status;
        break;
    case Protocol::Storage:
        break;
    }
    return nlohmann::json{{"error", error}}.dump();
}

}  // namespace inkvane
