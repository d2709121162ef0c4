#pragma once

#include <stdexcept>
#include <string>

namespace inkvane {

// The one error shape of every endpoint: an HTTP status and a message,
// written as the protocol of the endpoint writes its errors.
class ApiError : public std::runtime_error {
public:
    enum class Protocol {
        Auth,       // {"error":{"code","message","errors":[...]}}
        Firestore,  // google.rpc.Status: {"error":{"code","message","status"}}
        Storage,    // {"error":{"code","message"}}
    };

    ApiError(Protocol protocol, int httpStatus, std::string message, std::string status = {});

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

    // The same error written for another protocol (shared checks such as
    // body limits raise in one shape and are re-shaped by the endpoint).
    ApiError as(Protocol protocol) const;

    Protocol protocol() const { return m_protocol; }
    int httpStatus() const { return m_httpStatus; }
    const std::string& message() const { return m_message; }
    std::string body() const;

private:
    Protocol m_protocol;
    int m_httpStatus;
    std::string m_message;
    std::string m_status;
};

}  // namespace inkvane
