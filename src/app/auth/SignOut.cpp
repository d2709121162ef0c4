/*
 * Wraps the manager's sign-out so that a CloudError ends in the debug log, and keeps one
 * process-wide flag for the next sheet.
 */
#include "app/auth/SignOut.h"

#include "cloud/CloudError.h"
#include "cloud/FirebaseManager.h"
#include "core/DebugLog.h"

namespace inkvane {
namespace {

// Starts false, so a sign-up is offered until byUser() has run; ignoringFailure() leaves it as it
// was.
bool signedOutAccountExists = false;

void signOutLoggingFailure()
{
    try {
        FirebaseManager::shared().signOut();
    } catch (const CloudError& error) {
        debugLog("Sign-out: " + error.localizedDescription().toStdString());
    }
}

}  // namespace

void SignOut::ignoringFailure() { signOutLoggingFailure(); }

void SignOut::byUser()
{
    signedOutAccountExists = true;
    signOutLoggingFailure();
}

void SignOut::offeringSignUp()
{
    signedOutAccountExists = false;
    signOutLoggingFailure();
}

bool SignOut::offersSignIn() { return signedOutAccountExists; }

}  // namespace inkvane
