#pragma once

#include <QString>

#include <functional>
#include <optional>

namespace inkvane {

// A failure reported by one of the hosted services (or by the network on
// the way to it). `code` is the service's own code or status, e.g.
// "EMAIL_EXISTS" from accounts or "NOT_FOUND" from documents, so callers
// can tell cases apart; `message` is the readable, translated description.
struct CloudError {
    QString message;
    QString code;
    int httpStatus = 0;
    // The error body as the service sent it (for diagnostics; never shown).
    QString responseBody;

    QString localizedDescription() const { return message; }
    bool isNotFound() const { return code == QLatin1String("NOT_FOUND"); }
    // A create-only upload found an object at its address.
    bool isObjectTaken() const { return code == QLatin1String("FAILED_PRECONDITION"); }

    // An error with a code that no service sent: a client-side failure such
    // as "not signed in" or a record that cannot be stored.
    static CloudError local(const QString& code, const QString& message);
    // The same, described in the words the platform's own client uses for
    // that code.
    static CloudError ofCode(const QString& code);
    // Builds an error from a REST error body of any of the three services
    // ({"error":{"code":400,"message":"EMAIL_EXISTS",...}} and its
    // variants), or from the transport's own description when there is no
    // such body.
    static CloudError fromResponse(int httpStatus, const QByteArray& body, const QString& transportError);
};

using ErrorCompletion = std::function<void(std::optional<CloudError>)>;

}  // namespace inkvane
