/*
 * Takes the outcome of loading a user record and makes it current, creates a missing one, or signs
 * the account out again. complete() picks the branch, and both successful ones end in finish(),
 * which decides when the delegate hears of it. The later steps run in callbacks that a screen may
 * not outlive, so these hold the asking screen in a QPointer and test it before using it.
 */
#include "app/auth/AuthenticationCompletion.h"

#include "app/auth/AuthDelegate.h"
#include "app/auth/AuthViewController.h"
#include "app/auth/SignOut.h"
#include "app/kit/LoadingViewController.h"
#include "cloud/FirebaseManager.h"

#include <QPointer>

namespace inkvane {

namespace {

using Notification = void (AuthDelegate::*)();

// The sign-in or sign-up screen is told at once; a screen of its own (the
// Apple screen) closes first.
void finish(ViewController* controller, AuthDelegate* authScreen, Notification notification)
{
    if (qobject_cast<AuthViewController*>(controller)) {
        (authScreen->*notification)();
        return;
    }
    // Crosses from the delegate interface to the QObject of the same object, because QPointer can
    // only watch a QObject. A delegate that is not one gives null here and is not told after the
    // dismissal.
    QPointer<QObject> listener(dynamic_cast<QObject*>(authScreen));
    controller->dismiss(true, [listener, authScreen, notification] {
        if (listener)
            (authScreen->*notification)();
    });
}

}  // namespace

void AuthenticationCompletion::complete(const std::optional<FirebaseUser>& user,
                                        const std::optional<CloudError>& error, ViewController* controller,
                                        AuthDelegate* authScreen)
{
    if (user) {
        // Must be set before finish(), as the delegate's finishing check looks for the user
        // record.
        FirebaseManager::shared().currentUser = user;
        hideLoadingOverlay(nullptr);
        finish(controller, authScreen, &AuthDelegate::didLoadUserRecord);
        return;
    }
    if (error && error->isNotFound()) {
        createUserRecord(controller, authScreen);
        return;
    }
    // With neither a record nor an error, the alert falls back to a local "UNKNOWN" error.
    reportUnreadableRecord(error.value_or(CloudError::local(QStringLiteral("UNKNOWN"), QString())), controller);
}

// Without a record no screen can work for the account, so the user is
// signed out and asked again: the sign-in screen stays, the Apple screen
// closes over it.
void AuthenticationCompletion::createUserRecord(ViewController* controller, AuthDelegate* authScreen)
{
    QPointer<ViewController> asking(controller);
    FirebaseManager::shared().createNewFirebaseUser([asking, authScreen](const auto& record, const auto& error) {
        if (!asking)
            return;
        hideLoadingOverlay(nullptr);
        if (error) {
            asking->presentOkAlert(error->localizedDescription(), QString(), [asking, authScreen] {
                // Runs before the null check, so the account is signed out even if the screen went
                // away while the alert was open.
                SignOut::ignoringFailure();
                if (!asking)
                    return;
                authScreen->authenticationDidEnd();
                if (!qobject_cast<AuthViewController*>(asking.data()))
                    asking->dismiss(true);
            });
            return;
        }
        if (!record)
            return;
        FirebaseManager::shared().currentUser = record;
        finish(asking, authScreen, &AuthDelegate::didCreateUserRecord);
    });
}

void AuthenticationCompletion::reportUnreadableRecord(const CloudError& error, ViewController* controller)
{
    // Signs out before the alert here, so the account does not stay signed in while the user reads
    // it.
    SignOut::ignoringFailure();
    QPointer<ViewController> asking(controller);
    hideLoadingOverlay([asking, error] {
        if (!asking)
            return;
        asking->presentOkAlert(QStringLiteral("Error"), error.localizedDescription(), [asking] {
            if (asking && !qobject_cast<AuthViewController*>(asking.data()))
                asking->dismiss(true);
        });
    });
}

}  // namespace inkvane
