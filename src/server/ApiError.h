#pragma once

#include <stdexcept>
#include <string>

namespace inkvane {

// The one error shape of every endpoint: an HTTP status and a message,
// written in the shape of the protocol the request was made in (the path
// decides it, so checks shared between endpoint groups raise one error).
class ApiError : public std::runtime_error {
public:
    enum class Protocol {
        Auth,       // {"error":{"code","message","errors":[...]}}
        Firestore,  // google.rpc.Status: {"error":{"code","message","status"}}
        Storage,    // {"error":{"code","message"}}
    };

    // Without a status, the canonical status of the HTTP status.
    ApiError(int httpStatus, std::string message, std::string status = {});

    // Identity Toolkit and Secure Token errors, e.g. auth("EMAIL_EXISTS").
    static ApiError auth(const std::string& message, int httpStatus = 400);
    static ApiError storage(int httpStatus, const std::string& message);

    // Firestore errors by their canonical status.
    static ApiError invalidArgument(const std::string& message);
    static ApiError notFound(const std::string& message);
    static ApiError alreadyExists(const std::string& message);
    static ApiError failedPrecondition(const std::string& message);
    static ApiError permissionDenied();
    static ApiError unauthenticated();
    static ApiError unimplemented(const std::string& message);

    int httpStatus() const { return m_httpStatus; }
    const std::string& message() const { return m_message; }
    std::string body(Protocol protocol) const;

private:
    int m_httpStatus;
    std::string m_message;
    std::string m_status;
};

}  // namespace inkvane
