#pragma once

#include "app/auth/AuthDelegate.h"
#include "app/kit/ViewController.h"
#include "cloud/CloudError.h"

#include <optional>

class QLabel;
class QLayout;

namespace inkvane {

class AuthViewControllerDelegate;
class CheckableButton;
class StyledButton;
class StyledTextField;

// Sign-in and sign-up by e-mail and password or with Apple: the common
// screen of the two modes, which are its two subclasses. After a successful
// authentication it loads (or creates) the user record, closes, and tells
// its delegate. Each time it appears (uncovered too) while an account is
// signed in, its finishing check closes it once the user record is there.
class AuthViewController : public ViewController, public AuthDelegate {
    Q_OBJECT
public:
    StyledTextField* tfEmail = nullptr;
    StyledTextField* tfPassword = nullptr;
    StyledButton* bForgotPassword = nullptr;
    CheckableButton* bRememberMe = nullptr;
    StyledButton* bSignUpSignIn = nullptr;
    // Shown only when a Sign in with Apple provider that can work is there.
    StyledButton* bSignUpWithApple = nullptr;
    StyledButton* bSkip = nullptr;
    StyledButton* bSwitchSignInSignUp = nullptr;
    QLabel* lRememberMe = nullptr;
    // Why the desktop may ask for the keyring's password.
    QLabel* lKeyringNotice = nullptr;
    AuthViewControllerDelegate* delegate = nullptr;
    // Skip closes the sign-in screens and goes back to where they were
    // opened; not offered where a sign-in is required.
    bool showsSkip = true;

    // From bSignUpWithApple: Sign in with Apple; otherwise the mode's action.
    void actionSignUpSignIn(QObject* sender = nullptr);
    void actionForgotPassword();
    void actionSwitchSignInSignUp();
    void actionSkip();

    // AuthDelegate: each runs the finishing check.
    void authenticationDidEnd() override { runFinishingCheck(); }
    void didCreateUserRecord() override { runFinishingCheck(); }
    void didLoadUserRecord() override { runFinishingCheck(); }

protected:
    enum class Mode { SignIn, SignUp };

    explicit AuthViewController(Mode mode, QWidget* parent = nullptr);

    void viewDidLoad() override;
    void viewDidAppear() override;

private:
    void buildView();
    QLayout* buildRememberMeRow(QWidget* card);
    bool isSignIn() const { return mode_ == Mode::SignIn; }
    bool isSignUp() const { return mode_ == Mode::SignUp; }
    void signInWithApple();
    void signInDidComplete(const std::optional<CloudError>& error);
    void signUpDidComplete(const std::optional<CloudError>& error);
    void runFinishingCheck();
    void closeAndNotify();
    void sendPasswordReset(const QString& email);
    AuthViewController* makeOtherMode() const;

    const Mode mode_;
    QLabel* lTitle_ = nullptr;
    // Set once the screen has started to close after a completed sign-in,
    // so that a later finishing check does not notify a second time.
    bool closing_ = false;
};

}  // namespace inkvane
