#include "app/auth/AuthViewController.h"

#include "app/auth/AuthViewControllerDelegate.h"
#include "app/auth/SignInViewController.h"
#include "app/auth/SignUpViewController.h"
#include "app/kit/CheckableButton.h"
#include "app/kit/CustomAlertController.h"
#include "app/kit/ImageAssets.h"
#include "app/kit/LoadingViewController.h"
#include "app/kit/Palette.h"
#include "app/kit/ScreenFactory.h"
#include "app/kit/StyledButton.h"
#include "app/kit/StyledTextField.h"
#include "cloud/FirebaseAuthManager.h"
#include "cloud/FirebaseManager.h"
#include "core/DebugLog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QRegularExpression>
#include <QTimer>
#include <QVBoxLayout>

namespace inkvane {

namespace {

bool isValidEmail(const QString& text)
{
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral("[A-Z0-9a-z._%+-]+@[A-Za-z0-9.-]+\\.[A-Za-z]{2,64}")));
    return pattern.match(text).hasMatch();
}

StyledButton* linkButton(const QString& objectName, QWidget* parent)
{
    auto* button = new StyledButton(QString(), parent);
    button->setObjectName(objectName);
    button->setFilled(false);
    button->setOverrideFontSize(14);
    return button;
}

}  // namespace

AuthViewController::AuthViewController(Mode mode, QWidget* parent)
    : ViewController(parent)
    , mode_(mode)
{
    buildView();
}

void AuthViewController::buildView()
{
    auto* card = new QWidget(this);
    card->setMaximumWidth(380);
    auto* icon = new QLabel(card);
    icon->setPixmap(ImageAssets::icon(QStringLiteral("app_icon")).pixmap(QSize(64, 64), devicePixelRatioF()));
    icon->setAlignment(Qt::AlignCenter);
    lTitle_ = new QLabel(card);
    lTitle_->setObjectName(QStringLiteral("lTitle"));
    lTitle_->setAlignment(Qt::AlignCenter);
    lTitle_->setStyleSheet(QStringLiteral("font-size: 22px; font-weight: 600; color: %1;").arg(Palette::navy().name()));

    tfEmail = new StyledTextField(card);
    tfEmail->setObjectName(QStringLiteral("tfEmail"));
    tfEmail->setPlaceholderText(tr("Email"));
    tfPassword = new StyledTextField(card);
    tfPassword->setObjectName(QStringLiteral("tfPassword"));
    tfPassword->setPlaceholderText(tr("Password"));
    tfPassword->setShowsHiddenPasswordToggle(true);

    bRememberMe = new CheckableButton(card);
    bRememberMe->setObjectName(QStringLiteral("bRememberMe"));
    lRememberMe = new QLabel(tr("Remember me"), card);
    bForgotPassword = linkButton(QStringLiteral("bForgotPassword"), card);
    bForgotPassword->setText(tr("Forgot password?"));
    auto* rememberRow = new QHBoxLayout;
    rememberRow->addWidget(bRememberMe);
    rememberRow->addWidget(lRememberMe);
    rememberRow->addStretch(1);
    rememberRow->addWidget(bForgotPassword);

    bSignUpSignIn = new StyledButton(QString(), card);
    bSignUpSignIn->setObjectName(QStringLiteral("bSignUpSignIn"));
    bSignUpSignIn->setDefault(true);
    bSignUpSignIn->setMinimumHeight(44);
    bSwitchSignInSignUp = linkButton(QStringLiteral("bSwitchSignInSignUp"), card);
    bSkip = linkButton(QStringLiteral("bSkip"), card);
    bSkip->setText(tr("Skip"));

    auto* layout = new QVBoxLayout(card);
    layout->setSpacing(12);
    layout->addWidget(icon);
    layout->addWidget(lTitle_);
    layout->addSpacing(8);
    layout->addWidget(tfEmail);
    layout->addWidget(tfPassword);
    layout->addLayout(rememberRow);
    layout->addSpacing(4);
    layout->addWidget(bSignUpSignIn);
    layout->addWidget(bSwitchSignInSignUp);
    layout->addWidget(bSkip);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(32, 28, 32, 28);
    outer->addStretch(1);
    outer->addWidget(card, 0, Qt::AlignHCenter);
    outer->addStretch(1);

    connect(bSignUpSignIn, &StyledButton::clicked, this, &AuthViewController::actionSignUpSignIn);
    connect(tfPassword, &StyledTextField::returnPressed, this, &AuthViewController::actionSignUpSignIn);
    connect(bForgotPassword, &StyledButton::clicked, this, &AuthViewController::actionForgotPassword);
    connect(bSwitchSignInSignUp, &StyledButton::clicked, this, &AuthViewController::actionSwitchSignInSignUp);
    connect(bSkip, &StyledButton::clicked, this, &AuthViewController::actionSkip);
}

void AuthViewController::viewDidLoad()
{
    setMinimumSize(460, 520);
    bSkip->setVisible(showsSkip);
    lTitle_->setText(navigationTitle());
    bSignUpSignIn->setText(isSignIn() ? tr("Sign In") : tr("Sign Up"));
    bSwitchSignInSignUp->setText(isSignIn() ? tr("New here? Create an account") : tr("Have an account? Sign in"));
    for (StyledButton* button : {bSwitchSignInSignUp, bSkip})
        button->setPrimaryColor(true);
    lRememberMe->setStyleSheet(QStringLiteral("color: %1;").arg(Palette::navy().name()));
}

void AuthViewController::viewDidAppear()
{
    if (FirebaseAuthManager::shared().currentAccount())
        runFinishingCheck();
}

void AuthViewController::actionSignUpSignIn()
{
    const QString email = tfEmail->text();
    const QString password = tfPassword->text();
    QPointer<AuthViewController> self(this);
    if (isSignIn()) {
        showLoadingOverlay(this, true, nullptr);
        FirebaseAuthManager::shared().signIn(email, password, [self](auto, const std::optional<CloudError>& error) {
            if (self)
                self->signInDidComplete(error);
        });
    } else if (isSignUp()) {
        showLoadingOverlay(this, true, nullptr);
        FirebaseAuthManager::shared().createAccount(email, password, [self](auto, const std::optional<CloudError>& error) {
            if (self)
                self->signUpDidComplete(error);
        });
    }
}

void AuthViewController::signInDidComplete(const std::optional<CloudError>& error)
{
    if (error) {
        debugLog("Error: " + error->code.toStdString() + " " + error->message.toStdString());
        debugLog("User Info: HTTP status " + std::to_string(error->httpStatus));
        if (!error->responseBody.isEmpty())
            debugLog("Deserialized Response: " + error->responseBody.toStdString());
        QPointer<AuthViewController> self(this);
        hideLoadingOverlay([self] {
            if (self)
                self->presentOkAlert(QStringLiteral("Error: Invalid Login Credentials"));
        });
        return;
    }
    signUpDidComplete(std::nullopt);
}

void AuthViewController::signUpDidComplete(const std::optional<CloudError>& error)
{
    QPointer<AuthViewController> self(this);
    if (error) {
        const QString title = QStringLiteral("Error: ") + error->localizedDescription();
        hideLoadingOverlay([self, title] {
            if (self)
                self->presentOkAlert(title);
        });
        return;
    }
    if (!FirebaseAuthManager::shared().currentAccount())
        return;
    FirebaseManager::shared().fetchCurrentUser([self](const auto& user, const auto& loadError) {
        if (self)
            self->completeAuthentication(user, loadError);
    });
}

// A user document that does not exist yet is created; a load that failed
// for any other reason is reported and never replaces the stored one.
void AuthViewController::completeAuthentication(const std::optional<FirebaseUser>& user,
                                                const std::optional<CloudError>& error)
{
    if (user) {
        FirebaseManager::shared().currentUser = user;
        hideLoadingOverlay(nullptr);
        didLoadUserRecord();
        return;
    }
    if (error && error->isNotFound()) {
        createUserRecord();
        return;
    }
    hideLoadingOverlay(nullptr);
    presentOkAlert(QStringLiteral("Error"), error ? error->localizedDescription() : QString());
}

void AuthViewController::createUserRecord()
{
    QPointer<AuthViewController> self(this);
    FirebaseManager::shared().createNewFirebaseUser([self](const auto& record, const auto& error) {
        if (!self)
            return;
        hideLoadingOverlay(nullptr);
        if (error) {
            self->presentOkAlert(error->localizedDescription(), QString(), [self] {
                if (!self)
                    return;
                self->authenticationDidEnd();
                self->dismiss(true);
            });
            return;
        }
        if (!record)
            return;
        FirebaseManager::shared().currentUser = record;
        self->didCreateUserRecord();
    });
}

void AuthViewController::runFinishingCheck()
{
    if (!FirebaseAuthManager::shared().currentAccount())
        return;
    QPointer<AuthViewController> self(this);
    showLoadingOverlay(this, true, [self] {
        if (!self)
            return;
        if (FirebaseManager::shared().currentUser) {
            hideLoadingOverlay([self] {
                if (self)
                    self->closeAndNotify();
            });
            return;
        }
        FirebaseManager::shared().fetchCurrentUser([self](const auto& user, const auto& error) {
            if (!self)
                return;
            if (user) {
                hideLoadingOverlay([self] {
                    if (self)
                        self->closeAndNotify();
                });
                return;
            }
            try {
                FirebaseManager::shared().signOut();
            } catch (const CloudError&) {
            }
            QTimer::singleShot(0, self, [self, error] {
                hideLoadingOverlay(nullptr);
                if (error)
                    self->presentOkAlert(QStringLiteral("Error"), error->localizedDescription());
            });
        });
    });
}

void AuthViewController::closeAndNotify()
{
    AuthViewControllerDelegate* listener = delegate;
    dismiss(true, [listener] {
        if (listener)
            listener->didCompleteAuthentication();
    });
}

void AuthViewController::actionForgotPassword()
{
    CustomAlertController alert(QStringLiteral("Reset Password?"), QStringLiteral("Enter your e-mail for your password reset"));
    alert.addTextField(tfEmail->text(), QStringLiteral("Email"));
    QPointer<AuthViewController> self(this);
    alert.addAction(AlertButton::withFieldAction(QStringLiteral("Send Reset"), [self](const QString& email) {
        if (self)
            self->sendPasswordReset(email);
    }));
    alert.addAction(AlertButton::closing(QStringLiteral("Cancel"), AlertButtonStyle::Cancel));
    alert.present(this);
}

void AuthViewController::sendPasswordReset(const QString& email)
{
    if (email.isEmpty()) {
        presentOkAlert(QStringLiteral("Email cannot be empty"));
        return;
    }
    if (!isValidEmail(email)) {
        presentOkAlert(QStringLiteral("must be valid e-mail"));
        return;
    }
    showLoadingOverlay(this, true, nullptr);
    QPointer<AuthViewController> self(this);
    FirebaseAuthManager::shared().sendPasswordReset(email, [self, email](const std::optional<CloudError>& error) {
        hideLoadingOverlay([self, email, error] {
            if (!self)
                return;
            if (error)
                self->presentOkAlert(QStringLiteral("Error"), error->localizedDescription());
            else
                self->presentOkAlert(QStringLiteral("Instructions to reset your password have been sent to your e-mail at ") + email);
        });
    });
}

AuthViewController* AuthViewController::makeOtherMode() const
{
    if (isSignUp())
        return instantiateScreen<SignInViewController>(ScreenGroup::Auth, true);
    return instantiateScreen<SignUpViewController>(ScreenGroup::Auth, true);
}

void AuthViewController::actionSwitchSignInSignUp()
{
    auto* beneath = qobject_cast<AuthViewController*>(presentingViewController());
    if (beneath && beneath->isSignIn() != isSignIn()) {
        dismiss(true);
        return;
    }
    AuthViewController* other = makeOtherMode();
    if (!other)
        return;
    QPointer<AuthViewController> shown(other);
    const QString email = tfEmail->text();
    const QString password = tfPassword->text();
    present(other, true, [shown, email, password] {
        if (!shown)
            return;
        shown->tfEmail->setText(email);
        shown->tfPassword->setText(password);
    });
}

}  // namespace inkvane
