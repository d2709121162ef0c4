#include "app/account/AccountViewController.h"

#include "app/auth/SignInViewController.h"
#include "app/kit/ImageAssets.h"
#include "app/kit/Palette.h"
#include "app/kit/ScreenFactory.h"
#include "app/kit/SimpleButtonTableViewCell.h"
#include "app/kit/StyledButton.h"
#include "cloud/FirebaseAuthManager.h"
#include "cloud/FirebaseManager.h"

#include <QLabel>
#include <QVBoxLayout>

namespace inkvane {

namespace {
const QString signOutIdentifier = QStringLiteral("signOut");
const QString signInIdentifier = QStringLiteral("signIn");
const QString closeIdentifier = QStringLiteral("close");
}  // namespace

AccountViewController::AccountViewController(QWidget* parent)
    : ViewController(parent)
{
    setObjectName(QStringLiteral("AccountViewController"));
    setNavigationTitle(tr("Account"));
}

void AccountViewController::viewDidLoad()
{
    setMinimumSize(420, 300);
    auto* icon = new QLabel(this);
    icon->setPixmap(ImageAssets::tintedIcon(QStringLiteral("person.crop.circle"), Palette::iconGray())
                        .pixmap(QSize(56, 56), devicePixelRatioF()));
    icon->setAlignment(Qt::AlignCenter);
    lEmail = new QLabel(this);
    lEmail->setObjectName(QStringLiteral("lEmail"));
    lEmail->setAlignment(Qt::AlignCenter);
    lEmail->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lEmail->setStyleSheet(QStringLiteral("font-size: 16px; color: %1;").arg(Palette::textGray().name()));

    accountButton_ = new SimpleButtonTableViewCell(this);
    accountButton_->delegate = this;
    accountButton_->indexPath = IndexPath{0, 0};
    closeButton_ = new SimpleButtonTableViewCell(this);
    closeButton_->delegate = this;
    closeButton_->indexPath = IndexPath{1, 0};
    closeButton_->buttonIdentifier = closeIdentifier;
    closeButton_->bButton->setText(tr("Close"));
    closeButton_->bButton->setFilled(false);
    closeButton_->setVisible(showBackButton);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 28, 24, 20);
    layout->setSpacing(10);
    layout->addWidget(icon);
    layout->addWidget(lEmail);
    layout->addStretch(1);
    layout->addWidget(accountButton_);
    layout->addWidget(closeButton_);
    refresh();
}

void AccountViewController::refresh()
{
    const auto account = FirebaseAuthManager::shared().currentAccount();
    const bool signedIn = account.has_value();
    lEmail->setText(signedIn ? (account->email.isEmpty() ? tr("Signed in") : account->email) : tr("Not signed in"));
    accountButton_->buttonIdentifier = signedIn ? signOutIdentifier : signInIdentifier;
    accountButton_->bButton->setText(signedIn ? tr("Sign Out") : tr("Sign Up/Sign In"));
    accountButton_->bButton->setObjectName(signedIn ? QStringLiteral("bSignOut") : QStringLiteral("bSignIn"));
}

void AccountViewController::didPressButton(const std::optional<IndexPath>&, const std::optional<QString>& buttonIdentifier)
{
    if (buttonIdentifier == signOutIdentifier)
        signOut();
    else if (buttonIdentifier == signInIdentifier)
        openSignIn();
    else if (buttonIdentifier == closeIdentifier)
        actionBack();
}

void AccountViewController::signOut()
{
    try {
        FirebaseManager::shared().signOut();
    } catch (const CloudError& error) {
        presentOkAlert(QStringLiteral("Error"), error.localizedDescription());
        return;
    }
    actionBack();
}

void AccountViewController::openSignIn()
{
    auto* signIn = instantiateScreen<SignInViewController>(ScreenGroup::Auth, true);
    if (!signIn)
        return;
    signIn->delegate = this;
    present(signIn, true);
}

void AccountViewController::didCompleteAuthentication()
{
    refresh();
}

}  // namespace inkvane
