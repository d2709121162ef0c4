/*
 * Ignores the request and reports the failure to the screen before perform returns, so the caller
 * must be ready for the callback during the call.
 */
#include "cloud/UnavailableAppleSignInProvider.h"

#include <QCoreApplication>

namespace inkvane {

void UnavailableAppleSignInProvider::perform(const AppleSignInRequest&, AppleSignInScreen& screen)
{
    screen.authorizationDidFail(CloudError::local(
        QStringLiteral("AUTHORIZATION_FAILED"),
        QCoreApplication::translate("CloudError", "Sign in with Apple is not available on this computer.")));
}

}  // namespace inkvane
