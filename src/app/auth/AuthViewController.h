#pragma once

#include "app/kit/ViewController.h"
#include "cloud/CloudError.h"
#include "cloud/FirebaseUser.h"

#include <optional>

class QLabel;

namespace inkvane {

class AuthViewControllerDelegate;
class CheckableButton;
class StyledButton;
class StyledTextField;

// Sign-in and sign-up by e-mail and password: the common screen of the two
// modes, which are its two subclasses. After a successful authentication
// it loads (or creates) the user record, closes, and tells its delegate.
class AuthViewController : public ViewController {
    Q_OBJECT
public:
    StyledTextField* tfEmail = nullptr;
    StyledTextField* tfPassword = nullptr;
    StyledButton* bForgotPassword = nullptr;
    CheckableButton* bRememberMe = nullptr;
    StyledButton* bSignUpSignIn = nullptr;
    StyledButton* bSkip = nullptr;
    StyledButton* bSwitchSignInSignUp = nullptr;
    QLabel* lRememberMe = nullptr;
    AuthViewControllerDelegate* delegate = nullptr;
    bool showsSkip = true;

    void actionSignUpSignIn();
    void actionForgotPassword();
    void actionSwitchSignInSignUp();
    void actionSkip() {}

    // What a finished authentication step reports.
    void authenticationDidEnd() { runFinishingCheck(); }
    void didCreateUserRecord() { runFinishingCheck(); }
    void didLoadUserRecord() { runFinishingCheck(); }

protected:
    enum class Mode { SignIn, SignUp };

    explicit AuthViewController(Mode mode, QWidget* parent = nullptr);

    void viewDidLoad() override;
    void viewDidAppear() override;

private:
    void buildView();
    bool isSignIn() const { return mode_ == Mode::SignIn; }
    bool isSignUp() const { return mode_ == Mode::SignUp; }
    void signInDidComplete(const std::optional<CloudError>& error);
    void signUpDidComplete(const std::optional<CloudError>& error);
    void completeAuthentication(const std::optional<FirebaseUser>& user, const std::optional<CloudError>& error);
    void createUserRecord();
    void runFinishingCheck();
    void closeAndNotify();
    void sendPasswordReset(const QString& email);
    AuthViewController* makeOtherMode() const;

    const Mode mode_;
    QLabel* lTitle_ = nullptr;
};

}  // namespace inkvane
