/*
 * Carries one Sign in with Apple request from start to finish. Once the screen appears and its
 * overlay is up, the request starts, and the provider answers through authorizationDidComplete or
 * authorizationDidFail. A usable token goes on to signIn, which signs in to the account, loads the
 * user record and hands the result to AuthenticationCompletion. Failures found on the way go
 * through closeAfterFailure, and the delegate hears of the end when the screen disappears.
 */
#include "app/auth/AppleAuthLoginViewController.h"

#include "app/auth/AuthDelegate.h"
#include "app/auth/AuthenticationCompletion.h"
#include "app/kit/LoadingViewController.h"
#include "cloud/FirebaseAuthManager.h"
#include "cloud/FirebaseManager.h"
#include "core/DebugLog.h"

#include <QPointer>
#include <QStringDecoder>

namespace inkvane {

AppleAuthLoginViewController::AppleAuthLoginViewController(QWidget* parent)
    : ViewController(parent)
{
    setObjectName(QStringLiteral("AppleAuthLoginViewController"));
    modalPresentationStyle = ModalPresentationStyle::OverFullScreen;
}

void AppleAuthLoginViewController::viewDidLoad()
{
    setAutoFillBackground(false);
}

void AppleAuthLoginViewController::viewDidAppear()
{
    QPointer<AppleAuthLoginViewController> self(this);
    // The request starts from the overlay's callback, so the overlay is up before the provider
    // takes over.
    showLoadingOverlay(this, true, [self] {
        if (self)
            FirebaseAuthManager::shared().startSignInWithApple(*self);
    });
}

void AppleAuthLoginViewController::viewWillDisappear()
{
    // Told on every disappearance, whether the sign-in succeeded or failed; the delegate has to
    // find out the outcome for itself.
    if (delegate)
        delegate->authenticationDidEnd();
}

// A result without a request cannot come from the provider; it is refused
// like a failed authorisation rather than trusted.
void AppleAuthLoginViewController::authorizationDidComplete(const AppleIdCredential& credential)
{
    if (!currentNonce) {
        closeAfterFailure("Invalid state: A login callback was received, but no login request was sent.");
        return;
    }
    if (!credential.identityToken) {
        closeAfterFailure("Unable to fetch identity token");
        return;
    }
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString token = utf8.decode(*credential.identityToken);
    // Decoding sets the error flag, so it can be tested only after the line above. Invalid UTF-8
    // would otherwise pass on as a token with replacement characters.
    if (utf8.hasError()) {
        closeAfterFailure("Unable to serialize token string from data: " + credential.identityToken->toHex().toStdString());
        return;
    }
    signIn(token);
}

void AppleAuthLoginViewController::signIn(const QString& identityToken)
{
    QPointer<AppleAuthLoginViewController> self(this);
    // Reading the nonce without a check relies on authorizationDidComplete, the only caller,
    // having refused an empty one.
    FirebaseAuthManager::shared().signInWithApple(identityToken, *currentNonce, [self](auto, const auto& error) {
        if (!self)
            return;
        if (error) {
            self->closeAfterFailure(error->localizedDescription().toStdString());
            return;
        }
        // Tested before the user record is fetched, because the completion step needs a delegate
        // to report to.
        if (!self->delegate) {
            self->closeAfterFailure("Sign in with Apple has no screen to report to");
            return;
        }
        FirebaseManager::shared().fetchCurrentUser([self](const auto& user, const auto& loadError) {
            if (self)
                AuthenticationCompletion::complete(user, loadError, self, self->delegate);
        });
    });
}

void AppleAuthLoginViewController::authorizationDidFail(const CloudError& error)
{
    closeAfterFailure("Sign in with Apple errored: " + error.code.toStdString() + " "
                      + error.localizedDescription().toStdString());
}

void AppleAuthLoginViewController::closeAfterFailure(const std::string& logLine)
{
    debugLog(logLine);
    // The screen closes only after the overlay has gone, and only if it still exists by then.
    QPointer<AppleAuthLoginViewController> self(this);
    hideLoadingOverlay([self] {
        if (self)
            self->dismiss(true);
    });
}

}  // namespace inkvane
