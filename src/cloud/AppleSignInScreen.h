#pragma once

#include "cloud/CloudError.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace inkvane {

// What an Apple authorisation hands back: the identity token (bytes, to be
// read as UTF-8) and the e-mail address when Apple shares it.
struct AppleIdCredential {
    std::optional<QByteArray> identityToken;
    QString email;
};

// The screen that runs one Sign in with Apple request: it keeps the raw
// nonce of the request in flight and is told the outcome.
class AppleSignInScreen {
public:
    virtual ~AppleSignInScreen() = default;

    virtual void setCurrentNonce(const QString& rawNonce) = 0;
    virtual void authorizationDidComplete(const AppleIdCredential& credential) = 0;
    virtual void authorizationDidFail(const CloudError& error) = 0;
};

}  // namespace inkvane
