#pragma once

#include "cloud/AppleSignInScreen.h"

#include <QString>
#include <QStringList>

namespace inkvane {

// One Sign in with Apple request: the scopes asked for and the hashed nonce.
struct AppleSignInRequest {
    QStringList requestedScopes;
    QString nonce;
};

// Performs an Apple authorisation and reports its outcome to the screen,
// on the main thread, exactly once.
class AppleSignInProvider {
public:
    virtual ~AppleSignInProvider() = default;

    virtual void perform(const AppleSignInRequest& request, AppleSignInScreen& screen) = 0;
    // False when this provider can only refuse: the sign-in is then not
    // offered at all.
    virtual bool isAvailable() const { return true; }
};

}  // namespace inkvane
