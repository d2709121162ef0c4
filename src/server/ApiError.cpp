#include "ApiError.h"

#include <nlohmann/json.hpp>

namespace inkvane {
namespace {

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

ApiError::ApiError(Protocol protocol, int httpStatus, std::string message, std::string status)
    : std::runtime_error(message)
    , m_protocol(protocol)
    , m_httpStatus(httpStatus)
    , m_message(std::move(message))
    , m_status(status.empty() ? canonicalStatus(httpStatus) : std::move(status))
{
}

ApiError ApiError::auth(const std::string& message, int httpStatus)
{
    return {Protocol::Auth, httpStatus, message};
}

ApiError ApiError::storage(int httpStatus, const std::string& message)
{
    return {Protocol::Storage, httpStatus, message};
}

ApiError ApiError::invalidArgument(const std::string& message)
{
    return {Protocol::Firestore, 400, message, "INVALID_ARGUMENT"};
}

ApiError ApiError::notFound(const std::string& message)
{
    return {Protocol::Firestore, 404, message, "NOT_FOUND"};
}

ApiError ApiError::alreadyExists(const std::string& message)
{
    return {Protocol::Firestore, 409, message, "ALREADY_EXISTS"};
}

ApiError ApiError::failedPrecondition(const std::string& message)
{
    return {Protocol::Firestore, 400, message, "FAILED_PRECONDITION"};
}

ApiError ApiError::permissionDenied()
{
    return {Protocol::Firestore, 403, "Missing or insufficient permissions.", "PERMISSION_DENIED"};
}

ApiError ApiError::unauthenticated()
{
    return {Protocol::Firestore, 401,
            "Request had invalid authentication credentials. Expected a valid ID token.",
            "UNAUTHENTICATED"};
}

ApiError ApiError::unimplemented(const std::string& message)
{
    return {Protocol::Firestore, 501, message, "UNIMPLEMENTED"};
}

ApiError ApiError::as(Protocol protocol) const
{
    return {protocol, m_httpStatus, m_message, m_status};
}

std::string ApiError::body() const
{
    nlohmann::json error = {{"code", m_httpStatus}, {"message", m_message}};
    switch (m_protocol) {
    case Protocol::Auth:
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
