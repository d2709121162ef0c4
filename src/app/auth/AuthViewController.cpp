/*
 * Provides the form and the flow shared by the sign-in and sign-up screens, which differ by the
 * mode given to the constructor. A password sign-in or a new account leads through
 * signInDidComplete or signUpDidComplete to fetching the user record, and AuthenticationCompletion
 * takes the result from there. The Apple route runs on its own screen, with this one as its
 * delegate. runFinishingCheck closes the form once both an account and a user record exist, and
 * signs out if the record cannot be had. Callbacks hold guarded pointers, since the screen may
 * close while a request is running.
 */
#include "app/auth/AuthViewController.h"

#include "app/auth/AppleAuthLoginViewController.h"
#include "app/auth/AuthViewControllerDelegate.h"
#include "app/auth/AuthenticationCompletion.h"
#include "app/auth/SignInViewController.h"
#include "app/auth/SignOut.h"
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
    tfEmail->setAccessibleName(tr("Email"));
    tfPassword = new StyledTextField(card);
    tfPassword->setObjectName(QStringLiteral("tfPassword"));
    tfPassword->setPlaceholderText(tr("Password"));
    tfPassword->setAccessibleName(tr("Password"));
    tfPassword->setShowsHiddenPasswordToggle(true);

    // Has to run before the layout and the connections below: it also creates lKeyringNotice and
    // bForgotPassword, which they use.
    QLayout* rememberRow = buildRememberMeRow(card);

    bSignUpSignIn = new StyledButton(QString(), card);
    bSignUpSignIn->setObjectName(QStringLiteral("bSignUpSignIn"));
    bSignUpSignIn->setDefault(true);
    bSignUpSignIn->setMinimumHeight(44);
    bSignUpWithApple = new StyledButton(tr("Sign in with Apple"), card);
    bSignUpWithApple->setObjectName(QStringLiteral("bSignUpWithApple"));
    bSignUpWithApple->setBlack(true);
    bSignUpWithApple->setMinimumHeight(44);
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
    // Added here rather than in the row, so that the notice gets the full width of the card
    // beneath it.
    layout->addWidget(lKeyringNotice);
    layout->addSpacing(4);
    layout->addWidget(bSignUpSignIn);
    layout->addWidget(bSignUpWithApple);
    layout->addWidget(bSwitchSignInSignUp);
    layout->addWidget(bSkip);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(32, 28, 32, 28);
    // Equal stretches above and below keep the card in the middle of a taller window.
    outer->addStretch(1);
    outer->addWidget(card, 0, Qt::AlignHCenter);
    outer->addStretch(1);

    // Each trigger passes its own widget as the sender. Only the Apple button is told apart by it,
    // so the return key in the password field does the same as the main button.
    connect(bSignUpSignIn, &StyledButton::clicked, this, [this] { actionSignUpSignIn(bSignUpSignIn); });
    connect(bSignUpWithApple, &StyledButton::clicked, this, [this] { actionSignUpSignIn(bSignUpWithApple); });
    connect(tfPassword, &StyledTextField::returnPressed, this, [this] { actionSignUpSignIn(tfPassword); });
    connect(bForgotPassword, &StyledButton::clicked, this, &AuthViewController::actionForgotPassword);
    connect(bSwitchSignInSignUp, &StyledButton::clicked, this, &AuthViewController::actionSwitchSignInSignUp);
    connect(bSkip, &StyledButton::clicked, this, &AuthViewController::actionSkip);
}

// Remembering is the default. A remembered sign-in goes to the desktop's
// keyring, which may first ask for its own password: the line below says
// so before it happens.
QLayout* AuthViewController::buildRememberMeRow(QWidget* card)
{
    bRememberMe = new CheckableButton(card);
    bRememberMe->setObjectName(QStringLiteral("bRememberMe"));
    bRememberMe->setSelected(true);
    lRememberMe = new QLabel(tr("Remember me"), card);
    lRememberMe->setBuddy(bRememberMe);
    bRememberMe->setAccessibleName(lRememberMe->text());
    bForgotPassword = linkButton(QStringLiteral("bForgotPassword"), card);
    bForgotPassword->setText(tr("Forgot password?"));
    lKeyringNotice = new QLabel(tr("Kept in your desktop's keyring, which may ask for its password."), card);
    lKeyringNotice->setObjectName(QStringLiteral("lKeyringNotice"));
    lKeyringNotice->setWordWrap(true);
    lKeyringNotice->setStyleSheet(QStringLiteral("font-size: 12px; color: %1;").arg(Palette::placeholderGray().name()));
    QSizePolicy keepsItsPlace = lKeyringNotice->sizePolicy();
    // The hidden notice keeps its space, so clearing the box does not make the buttons below jump.
    keepsItsPlace.setRetainSizeWhenHidden(true);
    lKeyringNotice->setSizePolicy(keepsItsPlace);
    // Connected after the box was selected above, so the notice starts out visible, in step with
    // the box, and follows it from then on.
    connect(bRememberMe, &CheckableButton::toggled, lKeyringNotice, &QLabel::setVisible);
    auto* row = new QHBoxLayout;
    row->addWidget(bRememberMe);
    row->addWidget(lRememberMe);
    row->addStretch(1);
    row->addWidget(bForgotPassword);
    return row;
}

void AuthViewController::viewDidLoad()
{
    setMinimumSize(460, 560);
    // Read once, at loading, so showsSkip has to be set before the screen is presented.
    bSkip->setVisible(showsSkip);
    // The button stays hidden where this sign-in is not available, and the layout closes the gap.
    bSignUpWithApple->setVisible(FirebaseAuthManager::shared().canSignInWithApple());
    lTitle_->setText(navigationTitle());
    bSignUpSignIn->setText(isSignIn() ? tr("Sign In") : tr("Sign Up"));
    bSwitchSignInSignUp->setText(isSignIn() ? tr("New here? Create an account") : tr("Have an account? Sign in"));
    for (StyledButton* button : {bSwitchSignInSignUp, bSkip})
        button->setPrimaryColor(true);
    lRememberMe->setStyleSheet(QStringLiteral("color: %1;").arg(Palette::navy().name()));
}

void AuthViewController::viewDidAppear()
{
    // With an account already signed in there is nothing to enter, so the form goes straight to
    // the check.
    if (FirebaseAuthManager::shared().currentAccount())
        runFinishingCheck();
}

void AuthViewController::actionSignUpSignIn(QObject* sender)
{
    // Passed on before the routes part, so that the choice is known before any sign-in begins and
    // holds for Apple as well as for a password.
    FirebaseAuthManager::shared().setRemembersSignIn(bRememberMe->isSelected());
    if (sender == bSignUpWithApple) {
        signInWithApple();
        return;
    }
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

void AuthViewController::signInWithApple()
{
    auto* apple = instantiateScreen<AppleAuthLoginViewController>(ScreenGroup::Auth);
    if (!apple)
        return;
    // Set before the screen is presented, because the Apple screen refuses to finish a sign-in
    // without a delegate.
    apple->delegate = this;
    present(apple, true);
}

// Handles the failure of a password sign-in itself and passes success on to signUpDidComplete.
void AuthViewController::signInDidComplete(const std::optional<CloudError>& error)
{
    if (error) {
        // The code, the message and the server's response go to the log only; the user sees one
        // fixed text, whatever the cause. A failed sign-up, by contrast, shows the error's own
        // description.
        debugLog("Error: " + error->code.toStdString() + " " + error->message.toStdString());
        debugLog("User Info: HTTP status " + std::to_string(error->httpStatus));
        if (!error->responseBody.isEmpty())
            debugLog("Deserialized Response: " + error->responseBody.toStdString());
        QPointer<AuthViewController> self(this);
        // The alert waits for the overlay to be gone, so it is not covered by it.
        hideLoadingOverlay([self] {
            if (self)
                self->presentOkAlert(QStringLiteral("Error: Invalid Login Credentials"));
        });
        return;
    }
    // From here a sign-in needs the same as a new account, the loading of the user record, so the
    // method is reused with no error.
    signUpDidComplete(std::nullopt);
}

void AuthViewController::signUpDidComplete(const std::optional<CloudError>& error)
{
    QPointer<AuthViewController> self(this);
    if (error) {
        // The text is composed now and captured by value, because the error reference need not
        // outlive this call.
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
        // The screen is passed twice: once as the screen to work on and once as the delegate to
        // report to.
        if (self)
            AuthenticationCompletion::complete(user, loadError, self, self);
    });
}

// Decides whether the authentication is finished. It does nothing without an account; with one, it
// closes the form if the user record is in memory or can be fetched, and otherwise signs out and
// leaves the form open for another try.
void AuthViewController::runFinishingCheck()
{
    if (!FirebaseAuthManager::shared().currentAccount())
        return;
    QPointer<AuthViewController> self(this);
    showLoadingOverlay(this, true, [self] {
        if (!self)
            return;
        // A record already in memory saves the request to the server.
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
            // Reached both when the fetch failed and when it found no record; either way the
            // account is not left signed in without one.
            SignOut::ignoringFailure();
            // The rest waits for the next turn of the event loop, after this callback has
            // returned. The screen is the timer's context, so nothing runs if it is destroyed
            // first, which is why there is no further check inside. Without an error, only the
            // overlay goes and no alert appears.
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
    // Two checks may end one after the other; the flag, which is not reset here, makes the second
    // do nothing, so the delegate is told just once.
    if (closing_)
        return;
    closing_ = true;
    // Copied to a local because the screen itself may be gone when the dismissal ends. It is a
    // plain pointer, so the delegate has to live until then.
    AuthViewControllerDelegate* listener = delegate;
    dismiss(true, [listener] {
        if (listener)
            listener->didCompleteAuthentication();
    });
}

void AuthViewController::actionForgotPassword()
{
    CustomAlertController alert(QStringLiteral("Reset Password?"), QStringLiteral("Enter your e-mail for your password reset"));
    // Starts with the address already typed into the form, so it need not be entered again.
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
    // Emptiness is tested first to give it its own message; the pattern would refuse an empty text
    // too, but call it invalid.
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
        // The overlay comes down whether or not this screen still exists; only the alert depends
        // on it.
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

// Returns the screen for the opposite mode, or null if the factory cannot supply it.
AuthViewController* AuthViewController::makeOtherMode() const
{
    if (isSignUp())
        return instantiateScreen<SignInViewController>(ScreenGroup::Auth, true);
    return instantiateScreen<SignUpViewController>(ScreenGroup::Auth, true);
}

void AuthViewController::actionSwitchSignInSignUp()
{
    auto* beneath = qobject_cast<AuthViewController*>(presentingViewController());
    // If the other mode lies directly beneath, closing this screen is enough. After Sign In has
    // opened Sign Up, switching back uncovers the first Sign In instead of stacking a third
    // screen, however often the user changes over.
    if (beneath && beneath->isSignIn() != isSignIn()) {
        dismiss(true);
        return;
    }
    AuthViewController* other = makeOtherMode();
    if (!other)
        return;
    // What was typed moves to the new screen, and so does the choice to offer skipping, which has
    // to be set before that screen loads.
    other->showsSkip = showsSkip;
    other->tfEmail->setText(tfEmail->text());
    other->tfPassword->setText(tfPassword->text());
    present(other, true);
}

// Skipping leaves every sign-in screen of this flow at once, back to the
// screen that opened the first.
void AuthViewController::actionSkip()
{
    ViewController* first = this;
    // Walks down to the first sign-in screen of the stack. With Sign Up over Sign In over the
    // account menu, it goes from Sign Up to Sign In and stops there, because the menu is of
    // another type.
    while (auto* beneath = qobject_cast<AuthViewController*>(first->presentingViewController()))
        first = beneath;
    // The dismissal is asked of the opener, so that everything above it closes together. If the
    // first screen was not presented by another, nothing happens.
    if (ViewController* opener = first->presentingViewController())
        opener->dismiss(true);
}

}  // namespace inkvane
