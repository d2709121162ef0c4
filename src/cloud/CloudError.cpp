/*
 * Turns failures of the cloud services into a CloudError with a code to compare and a message to
 * show. For an HTTP answer the code is refined in steps: the HTTP status gives a first one, the
 * status in the answer's JSON may replace it, and a code at the start of the service's message may
 * replace that. The message is then chosen between the table of known texts and the service's own
 * words, depending on where the code came from. Errors made locally take their code as given.
 */
#include "cloud/CloudError.h"

#include "cloud/JsonAnswer.h"

#include <QCoreApplication>

#include <nlohmann/json.hpp>

#include <array>

namespace inkvane {
namespace {

struct KnownMessage {
    const char* code;
    const char* text;
};

// Readable descriptions of the account service's codes, in the words the
// platform's own client uses.
constexpr std::array knownMessages{
    KnownMessage{"EMAIL_EXISTS", QT_TRANSLATE_NOOP("CloudError", "The email address is already in use by another account.")},
    KnownMessage{"EMAIL_NOT_FOUND", QT_TRANSLATE_NOOP("CloudError", "There is no user record corresponding to this identifier. The user may have been deleted.")},
    KnownMessage{"USER_NOT_FOUND", QT_TRANSLATE_NOOP("CloudError", "There is no user record corresponding to this identifier. The user may have been deleted.")},
    KnownMessage{"INVALID_PASSWORD", QT_TRANSLATE_NOOP("CloudError", "The password is invalid or the user does not have a password.")},
    KnownMessage{"INVALID_LOGIN_CREDENTIALS", QT_TRANSLATE_NOOP("CloudError", "The supplied auth credential is malformed or has expired.")},
    KnownMessage{"INVALID_IDP_RESPONSE", QT_TRANSLATE_NOOP("CloudError", "The supplied auth credential is malformed or has expired.")},
    KnownMessage{"MISSING_OR_INVALID_NONCE", QT_TRANSLATE_NOOP("CloudError", "The request contains malformed or mismatched credentials.")},
    KnownMessage{"USER_DISABLED", QT_TRANSLATE_NOOP("CloudError", "The user account has been disabled by an administrator.")},
    KnownMessage{"WEAK_PASSWORD", QT_TRANSLATE_NOOP("CloudError", "The password must be 6 characters long or more.")},
    KnownMessage{"INVALID_EMAIL", QT_TRANSLATE_NOOP("CloudError", "The email address is badly formatted.")},
    KnownMessage{"MISSING_EMAIL", QT_TRANSLATE_NOOP("CloudError", "An email address must be provided.")},
    KnownMessage{"MISSING_PASSWORD", QT_TRANSLATE_NOOP("CloudError", "A password must be provided.")},
    KnownMessage{"TOO_MANY_ATTEMPTS_TRY_LATER", QT_TRANSLATE_NOOP("CloudError", "We have blocked all requests from this device due to unusual activity. Try again later.")},
    KnownMessage{"OPERATION_NOT_ALLOWED", QT_TRANSLATE_NOOP("CloudError", "The given sign-in provider is disabled for this Firebase project.")},
    KnownMessage{"TOKEN_EXPIRED", QT_TRANSLATE_NOOP("CloudError", "The user's credential is no longer valid. The user must sign in again.")},
    KnownMessage{"INVALID_ID_TOKEN", QT_TRANSLATE_NOOP("CloudError", "The user's credential is no longer valid. The user must sign in again.")},
    KnownMessage{"INVALID_REFRESH_TOKEN", QT_TRANSLATE_NOOP("CloudError", "The user's credential is no longer valid. The user must sign in again.")},
    KnownMessage{"NEED_CONFIRMATION", QT_TRANSLATE_NOOP("CloudError", "An account already exists with the same email address but different sign-in credentials. Sign in using a provider associated with this email address.")},
    KnownMessage{"CREDENTIAL_TOO_OLD_LOGIN_AGAIN", QT_TRANSLATE_NOOP("CloudError", "This operation is sensitive and requires recent authentication. Log in again before retrying this request.")},
    KnownMessage{"NOT_FOUND", QT_TRANSLATE_NOOP("CloudError", "Object or document not found.")},
    KnownMessage{"PERMISSION_DENIED", QT_TRANSLATE_NOOP("CloudError", "Missing or insufficient permissions.")},
    KnownMessage{"UNAUTHENTICATED", QT_TRANSLATE_NOOP("CloudError", "The request does not have valid authentication credentials.")},
};

// The context has to match the one in QT_TRANSLATE_NOOP, or the lookup finds no translation.
// Translating at the time of the call uses the language installed then, which a constant table
// could not do.
QString translated(const char* text) { return QCoreApplication::translate("CloudError", text); }

// Codes are compared exactly, case included; one that is not in the table gives no message, and
// the caller picks a substitute.
std::optional<QString> knownMessage(const QString& code)
{
    for (const auto& known : knownMessages) {
        if (code == QLatin1String(known.code)) {
            return translated(known.text);
        }
    }
    return std::nullopt;
}

// The first guess at a code, used when the answer names none. 413 and 429 share one code, 503
// falls under UNAVAILABLE, and a status such as 302 becomes UNKNOWN.
QString codeForHttpStatus(int status)
{
    switch (status) {
    case 400: return QStringLiteral("INVALID_ARGUMENT");
    case 401: return QStringLiteral("UNAUTHENTICATED");
    case 403: return QStringLiteral("PERMISSION_DENIED");
    case 404: return QStringLiteral("NOT_FOUND");
    case 409: return QStringLiteral("ALREADY_EXISTS");
    case 412: return QStringLiteral("FAILED_PRECONDITION");
    case 413: return QStringLiteral("RESOURCE_EXHAUSTED");
    case 429: return QStringLiteral("RESOURCE_EXHAUSTED");
    default: return status >= 500 ? QStringLiteral("UNAVAILABLE") : QStringLiteral("UNKNOWN");
    }
}

// Tells a code from a sentence by its characters: "EMAIL_EXISTS" passes, while "Missing
// permissions" fails at its first lower-case letter. An empty text is no code, so an absent
// message cannot replace a code found earlier.
bool looksLikeCode(const QString& text)
{
    if (text.isEmpty()) {
        return false;
    }
    for (const QChar character : text) {
        if (!(character.isUpper() || character.isDigit() || character == QLatin1Char('_'))) {
            return false;
        }
    }
    return true;
}

// The account service writes "WEAK_PASSWORD : Password should be ...";
// the code is the part before " : ".
QString leadingPart(const QString& message)
{
    // Without the separator the whole message is returned, which lets a bare code through
    // unchanged.
    const auto separator = message.indexOf(QLatin1String(" : "));
    return separator < 0 ? message : message.left(separator);
}

}  // namespace

CloudError CloudError::local(const QString& code, const QString& message)
{
    // Status 0 and an empty body mark an error that came without an HTTP answer.
    return CloudError{message, code, 0, {}};
}

CloudError CloudError::ofCode(const QString& code)
{
    // A code without a known text serves as its own message, so the message is empty only for an
    // empty code.
    return local(code, knownMessage(code).value_or(code));
}

CloudError CloudError::fromResponse(int httpStatus, const QByteArray& body, const QString& transportError)
{
    CloudError error{transportError, codeForHttpStatus(httpStatus), httpStatus, QString::fromUtf8(body)};
    // Status 0 means no HTTP answer arrived, so the body is not looked at and the transport's own
    // text, if there is one, is added in brackets.
    if (httpStatus == 0) {
        error.code = QStringLiteral("NETWORK_ERROR");
        error.message = translated(QT_TRANSLATE_NOOP("CloudError", "Network error (such as timeout, interrupted connection or unreachable host) has occurred."))
            + (transportError.isEmpty() ? QString() : QStringLiteral(" (") + transportError + QLatin1Char(')'));
        return error;
    }
    const auto parsed = JsonAnswer::parseObject(body);
    // A body that cannot be parsed is treated like an empty error object, which leaves the code
    // from the HTTP status in place.
    const auto details = parsed ? JsonAnswer::object(*parsed, "error") : nlohmann::json::object();
    const auto serviceMessage = QString::fromStdString(JsonAnswer::text(details, "message"));
    if (const auto status = QString::fromStdString(JsonAnswer::text(details, "status")); !status.isEmpty()) {
        error.code = status;
    }
    const auto head = leadingPart(serviceMessage);
    // The most specific source comes last. For status 400 with the message "WEAK_PASSWORD :
    // Password should be longer", the code starts as INVALID_ARGUMENT and ends as WEAK_PASSWORD.
    if (looksLikeCode(head)) {
        error.code = head;
    }
    // The known text wins when the message itself led with a code or was empty. A real sentence
    // from the service says more than the table: a 403 with "No access to this folder" keeps those
    // words, though PERMISSION_DENIED has a known text.
    if (auto known = knownMessage(error.code); known && (looksLikeCode(head) || serviceMessage.isEmpty())) {
        error.message = *known;
    } else if (!serviceMessage.isEmpty()) {
        error.message = serviceMessage;
    } else if (auto fallback = knownMessage(error.code)) {
        error.message = *fallback;
    }
    // Reached with no text from the transport, the service or the table, as for a 502 with an
    // empty body: the code is UNAVAILABLE, which the table lacks, and the message names status
    // 502.
    if (error.message.isEmpty()) {
        error.message = translated(QT_TRANSLATE_NOOP("CloudError", "An unknown error occurred (HTTP status %1).")).arg(httpStatus);
    }
    return error;
}

}  // namespace inkvane
