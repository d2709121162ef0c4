/*
 * Shows the account menu and carries out the row the user chooses. menuRows derives titles, icons
 * and actions from two pieces of shared state, the local mode and the current user record;
 * reloadData draws them, and didSelectRow looks the chosen number up in a freshly built set. The
 * actions present another screen, write an e-mail, or end in dismissToRoot after a sign-out or a
 * change of server. buildView runs in the constructor, so the widgets exist before viewDidLoad and
 * viewWillAppear fill them.
 */
#include "app/account/AccountViewController.h"

#include "app/account/AccountInfoViewController.h"
#include "app/account/AccountTableViewCell.h"
#include "app/account/MyDetailsViewController.h"
#include "app/auth/SignOut.h"
#include "app/auth/SignUpViewController.h"
#include "app/kit/BundleVersions.h"
#include "app/kit/EmailManager.h"
#include "app/kit/ListRowActivation.h"
#include "app/kit/Palette.h"
#include "app/kit/ScreenFactory.h"
#include "app/kit/StyledButton.h"
#include "app/kit/StyledView.h"
#include "app/kit/CustomAlertController.h"
#include "app/pickers/IconHelperViewController.h"
#include "app/shell/RateQueryViewController.h"
#include "cloud/FirebaseApp.h"
#include "cloud/FirebaseAuthManager.h"
#include "cloud/FirebaseManager.h"
#include "core/AppConfig.h"
#include "platform/Platform.h"
#include "platform/UrlOpener.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QListWidget>
#include <QVBoxLayout>

namespace inkvane {

namespace {

// Leaves room around the cell's fixed parts: outer margins, inner margins and icon add up to 3 +
// 10 + 22 + 10 + 3 = 48.
constexpr int rowHeight = 56;

StyledButton* linkButton(const QString& title, const QString& objectName, QWidget* parent)
{
    auto* button = new StyledButton(title, parent);
    button->setObjectName(objectName);
    button->setFilled(false);
    button->setOverrideFontSize(13);
    return button;
}

}  // namespace

AccountViewController::AccountViewController(QWidget* parent)
    : ViewController(parent)
{
    setObjectName(QStringLiteral("AccountViewController"));
    setNavigationTitle(tr("Account"));
    buildView();
}

void AccountViewController::buildView()
{
    tableView = new QListWidget(this);
    tableView->setObjectName(QStringLiteral("tableView"));
    tableView->setAccessibleName(tr("Account menu"));
    tableView->setSelectionMode(QAbstractItemView::NoSelection);
    tableView->setFrameShape(QFrame::NoFrame);
    tableView->setStyleSheet(QStringLiteral("QListWidget { background: transparent; outline: 0; }"));
    // The number is looked up at the moment of activation, since reloadData replaces the items and
    // a number stored earlier could be stale.
    ListRowActivation::install(tableView, [this](QListWidgetItem* row) { didSelectRow(tableView->row(row)); });
    connect(tableView, &QListWidget::currentRowChanged, this, &AccountViewController::highlightCurrentRow);
    // The border depends on the list's focus as well as on its current row, so any focus change in
    // the application repaints the rows; the handler ignores which widgets were involved.
    connect(qApp, &QApplication::focusChanged, this, &AccountViewController::highlightCurrentRow);

    lSignedInAs = new QLabel(this);
    lSignedInAs->setObjectName(QStringLiteral("lSignedInAs"));
    lSignedInAs->setWordWrap(true);
    lSignedInAs->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont strong = lSignedInAs->font();
    strong.setBold(true);
    lSignedInAs->setFont(strong);

    lAppVersion = new QLabel(this);
    lAppVersion->setObjectName(QStringLiteral("lAppVersion"));
    lAppVersion->setToolTip(tr("Version and build"));
    lAppVersion->setAlignment(Qt::AlignCenter);
    lAppVersion->setStyleSheet(QStringLiteral("color: %1;").arg(Palette::placeholderGray().name()));
    bTermsOfUse = linkButton(tr("Terms of Use"), QStringLiteral("bTermsOfUse"), this);
    bPrivacyPolicy = linkButton(tr("Privacy Policy"), QStringLiteral("bPrivacyPolicy"), this);
    bClose = new StyledButton(tr("Close"), this);
    bClose->setObjectName(QStringLiteral("bClose"));
    bClose->setMinimumHeight(40);

    auto* documents = new QHBoxLayout;
    documents->addStretch(1);
    documents->addWidget(bTermsOfUse);
    documents->addWidget(bPrivacyPolicy);
    documents->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 20);
    layout->setSpacing(10);
    layout->addWidget(lSignedInAs);
    layout->addWidget(tableView, 1);
    layout->addWidget(lAppVersion);
    layout->addLayout(documents);
    layout->addWidget(bClose);

    connect(bClose, &StyledButton::clicked, this, &AccountViewController::actionClose);
    connect(bTermsOfUse, &StyledButton::clicked, this, &AccountViewController::actionTermsOfUse);
    connect(bPrivacyPolicy, &StyledButton::clicked, this, &AccountViewController::actionViewPrivacyPolicy);
}

QString AccountViewController::versionText()
{
    // A missing number leaves its side of the full stop empty: version 1.0.0 without a build
    // number gives "1.0.0.".
    return BundleVersions::releaseVersionNumber().value_or(QString()) + QLatin1Char('.')
        + BundleVersions::buildVersionNumber().value_or(QString());
}

QString AccountViewController::signedInText()
{
    // Local mode is tested before the user record, so the local profile is named whether or not a
    // record is loaded.
    if (FirebaseApp::isLocalMode())
        return tr("Local profile");
    const auto& user = FirebaseManager::shared().currentUser;
    if (!user)
        return tr("Not signed in");
    // The e-mail comes from the signed-in account and the name from the user record, so either can
    // be missing without the other.
    const auto account = FirebaseAuthManager::shared().currentAccount();
    const QString email = account ? account->email : QString();
    // Trimming makes a name of nothing but spaces count as no name.
    const QString name = user->name ? QString::fromStdString(*user->name).trimmed() : QString();
    if (name.isEmpty())
        return email.isEmpty() ? tr("Signed in") : tr("Signed in as %1").arg(email);
    // Both values go into one arg call, which fills the two places in a single pass; with chained
    // calls, a name containing "%2" would itself be filled with the e-mail.
    return email.isEmpty() ? tr("Signed in as %1").arg(name) : tr("Signed in as %1 (%2)").arg(name, email);
}

void AccountViewController::viewDidLoad()
{
    setMinimumSize(420, 460);
    lAppVersion->setText(versionText());
    reloadData();
}

// Every appearance, also when a screen it opened closes, so that a sign-in
// made meanwhile shows at once.
void AccountViewController::viewWillAppear()
{
    reloadData();
    // Read at each appearance, so the opener has to set showBackButton before it presents this
    // screen.
    if (showBackButton)
        bClose->setText(tr("Done"));
}

std::vector<AccountViewController::MenuRow> AccountViewController::menuRows()
{
    // The order of the tests matters: local mode has its own rows and must not fall through to the
    // sign-up offer when there is no user record.
    if (FirebaseApp::isLocalMode())
        return localMenuRows();
    if (!FirebaseManager::shared().currentUser)
        return {{tr("Sign Up/Sign In"), QStringLiteral("ic_marker"), [this] { openSignUp(); }}};
    return {
        {tr("Account Info"), QStringLiteral("ic_profile_circle"), [this] { openAccountInfo(); }},
        {tr("Support"), QStringLiteral("ic_message"), [this] { writeToSupport(); }},
        {tr("My Uploaded Files"), QStringLiteral("photo.on.rectangle.angled"), [this] { openUploadedFiles(); }},
        {tr("My Details"), QStringLiteral("person.crop.circle"), [this] { openMyDetails(); }},
        {tr("Sign Out"), QStringLiteral("ic_door"), [this] { signOut(); }},
    };
}

// Nothing to sign up for, in or out of on the user's own computer.
std::vector<AccountViewController::MenuRow> AccountViewController::localMenuRows()
{
    return {
        {tr("Profile"), QStringLiteral("ic_profile_circle"), [this] { openAccountInfo(); }},
        {tr("Support"), QStringLiteral("ic_message"), [this] { writeToSupport(); }},
        {tr("My Uploaded Files"), QStringLiteral("photo.on.rectangle.angled"), [this] { openUploadedFiles(); }},
        {tr("Rate Inkvane"), QStringLiteral("checkmark.square.fill"), [this] { rate(); }},
        {tr("Use an Inkvane Server…"), QStringLiteral("ic_marker"), [this] { askForServer(); }},
    };
}

// Rebuilds the header line and all rows from the present state. Both viewDidLoad and
// viewWillAppear call it, so it has to be repeatable.
void AccountViewController::reloadData()
{
    lSignedInAs->setText(signedInText());
    // Emptying the list first keeps a second call from adding the rows twice.
    tableView->clear();
    for (const MenuRow& row : menuRows()) {
        // Passing the list as parent also appends the item to it, which setItemWidget below
        // depends on.
        auto* item = new QListWidgetItem(tableView);
        // Only the height is asked for; the list stretches a row to its own width.
        item->setSizeHint(QSize(0, rowHeight));
        item->setToolTip(row.title);
        // The item carries no text of its own because the cell draws the title, so assistive
        // technology gets the title through this role.
        item->setData(Qt::AccessibleTextRole, row.title);
        auto* cell = new AccountTableViewCell;
        cell->configure(row.title, row.iconName);
        // The list takes ownership of the cell, which is why it is created without a parent.
        tableView->setItemWidget(item, cell);
    }
}

// The row the keys would choose wears the primary border while the menu
// has the keyboard.
void AccountViewController::highlightCurrentRow()
{
    // Every row is set, not just the current one, so the row left behind loses its border. With
    // the focus on the list and row 2 current, only row 2 wears it; without the focus, or with a
    // current row of -1, none does.
    for (int row = 0; row < tableView->count(); ++row) {
        if (auto* cell = qobject_cast<AccountTableViewCell*>(tableView->itemWidget(tableView->item(row))))
            cell->vContent->setPrimaryBorder(tableView->hasFocus() && row == tableView->currentRow());
    }
}

void AccountViewController::didSelectRow(int row)
{
    // The local copy keeps the chosen action alive while it runs, even if it causes the menu to be
    // reloaded. The number is matched by position against this new set, so the order in menuRows
    // must be the order on screen.
    std::vector<MenuRow> rows = menuRows();
    // The list reports -1 for an item it does not hold; such a number is dropped before it is
    // converted to an unsigned one.
    if (row >= 0 && std::size_t(row) < rows.size())
        rows[std::size_t(row)].action();
}

void AccountViewController::openSignUp()
{
    // The factory may return null, in which case nothing opens; the other open methods keep to the
    // same check.
    if (auto* signUp = instantiateScreen<SignUpViewController>(ScreenGroup::Auth, true))
        present(signUp, true);
}

void AccountViewController::openAccountInfo()
{
    if (auto* info = instantiateScreen<AccountInfoViewController>(ScreenGroup::Account, true))
        present(info, true);
}

void AccountViewController::openMyDetails()
{
    if (auto* details = instantiateScreen<MyDetailsViewController>(ScreenGroup::Account, true))
        present(details, true);
}

void AccountViewController::writeToSupport()
{
    EmailManager::shared().composeEmail(QString::fromStdString(AppConfig::load().supportEmail),
                                        QStringLiteral("Support Request: Inkvane App"), this);
}

void AccountViewController::openUploadedFiles()
{
    auto* library = instantiateScreen<IconHelperViewController>(ScreenGroup::Utilities);
    if (!library)
        return;
    // Set before the library is presented, so that it is in place when the screen first appears.
    library->imageOptions = IconHelperViewController::ImageOptions::UserUploads;
    present(library, false);
}

// Back to the signature list, which then asks for a sign-in.
void AccountViewController::signOut()
{
    SignOut::byUser();
    // Comes after the sign-out call has returned, so the root screen is not uncovered while the
    // sign-out is still being started.
    dismissToRoot(true);
}

void AccountViewController::rate()
{
    present(new RateQueryViewController, true);
}

void AccountViewController::askForServer()
{
    // The alert is a local object and lasts only until this method returns.
    CustomAlertController alert(tr("Use an Inkvane Server"),
                                tr("The address of your team's Inkvane server, such as https://inkvane.example.com. "
                                   "You then sign in or sign up there; what you made on this computer stays here."));
    alert.addTextField(QString(), QStringLiteral("https://"));
    // The action holds a guarded pointer and does nothing if the menu has been destroyed by the
    // time it runs.
    QPointer<AccountViewController> self(this);
    alert.addAction(AlertButton::closing(tr("Cancel")));
    alert.addAction(AlertButton::withFieldAction(tr("Use Server"), [self](const QString& address) {
        if (self)
            self->useServer(address.trimmed());
    }));
    alert.present(this);
}

// The list, uncovered, then asks for a sign-up on the server.
void AccountViewController::useServer(const QString& address)
{
    // Strict parsing refuses a malformed address instead of repairing it.
    const QUrl url(address, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        presentOkAlert(tr("Not a server address"), tr("Enter an address that begins with https:// or http://."));
        return;
    }
    // A refusal arrives as an exception. Its message is shown and the menu stays open, so the user
    // can try another address; the dismissal below is reached only when the call succeeds.
    try {
        FirebaseApp::useServer(url);
    } catch (const std::exception& error) {
        presentOkAlert(tr("The server could not be set"), QString::fromUtf8(error.what()));
        return;
    }
    dismissToRoot(true);
}

void AccountViewController::actionClose()
{
    dismiss(true);
}

void AccountViewController::actionTermsOfUse()
{
    openDocument(AppConfig::load().termsOfUseUrl);
}

void AccountViewController::actionViewPrivacyPolicy()
{
    openDocument(AppConfig::load().privacyPolicyUrl);
}

// An address that does not parse opens nothing.
void AccountViewController::openDocument(const std::string& address)
{
    const QUrl url(QString::fromStdString(address), QUrl::StrictMode);
    // The scheme is tested separately because "example.com/terms" is a valid relative address, yet
    // names nothing that could be opened. An empty setting already fails the validity test.
    if (url.isValid() && !url.scheme().isEmpty())
        Platform::urlOpener().openUrl(url);
}

}  // namespace inkvane
