#pragma once

#include "app/kit/ViewController.h"
#include "cloud/AppleSignInScreen.h"

#include <optional>

namespace inkvane {

class AuthDelegate;

// Runs one Sign in with Apple request over the sign-in screen (clear, so
// that screen stays in view under the loading overlay): the provider asks
// Apple, and the identity token it hands back signs in to the account.
// Whatever the outcome, the screen closes and tells its delegate.
class AppleAuthLoginViewController : public ViewController, public AppleSignInScreen {
    Q_OBJECT
public:
    explicit AppleAuthLoginViewController(QWidget* parent = nullptr);

    std::optional<QString> currentNonce;
    AuthDelegate* delegate = nullptr;

    // AppleSignInScreen
    void setCurrentNonce(const QString& rawNonce) override { currentNonce = rawNonce; }
    void authorizationDidComplete(const AppleIdCredential& credential) override;
    void authorizationDidFail(const CloudError& error) override;

protected:
    void viewDidLoad() override;
    void viewDidAppear() override;
    void viewWillDisappear() override;

private:
    void signIn(const QString& identityToken);
    void closeAfterFailure(const std::string& logLine);
};

}  // namespace inkvane
