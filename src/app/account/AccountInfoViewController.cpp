/*
 * Shows and edits the user's name, and runs the deletion of the account or, in local mode, of the
 * local data. Typed text goes straight into the shared current user and is sent to the cloud when
 * the screen disappears. Deletion is a chain in which each step starts the next: button,
 * confirmation, removal of installed signatures, cloud deletion, clearing of this computer,
 * closing message, departure. Callbacks that lead back to the screen hold a QPointer, because it
 * may be destroyed before they run.
 */
#include "app/account/AccountInfoViewController.h"

#include "app/account/AccountDeviceData.h"
#include "app/auth/SignOut.h"
#include "app/kit/CustomAlertController.h"
#include "app/kit/LoadingViewController.h"
#include "app/kit/Palette.h"
#include "app/kit/SimpleButtonTableViewCell.h"
#include "app/kit/StyledButton.h"
#include "app/kit/StyledTextField.h"
#include "app/kit/TextFieldTableViewCell.h"
#include "cloud/FirebaseApp.h"
#include "cloud/FirebaseAuthManager.h"
#include "cloud/FirebaseManager.h"
#include "core/AppConfig.h"
#include "core/DebugLog.h"
#include "model/SignatureLists.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace inkvane {

namespace {

QLabel* sectionHeader(const QString& text, QWidget* parent)
{
    auto* header = new QLabel(text, parent);
    header->setStyleSheet(QStringLiteral("font-size: 13px; font-weight: 600; color: %1; padding-left: 20px;")
                              .arg(Palette::textGray().name()));
    return header;
}

}  // namespace

AccountInfoViewController::AccountInfoViewController(QWidget* parent)
    : ViewController(parent)
{
    setObjectName(QStringLiteral("AccountInfoViewController"));
    setNavigationTitle(tr("Account Info"));
    buildView();
}

// One header above each field (a desktop form), and the delete button apart
// at the bottom.
void AccountInfoViewController::buildView()
{
    // Created before the rows, since addTextRow() uses it as their parent and appends to its
    // layout.
    tableView = new QWidget(this);
    tableView->setObjectName(QStringLiteral("tableView"));
    auto* rows = new QVBoxLayout(tableView);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(6);
    tableView->setLayout(rows);
    nameRow = addTextRow(Name, tr("Name"));
    emailRow = addTextRow(Email, tr("Email"));
    // Takes up the spare height between the fields and the delete button, which keeps the button
    // at the bottom.
    rows->addStretch(1);
    deleteRow = new SimpleButtonTableViewCell(tableView);
    deleteRow->indexPath = IndexPath{0, 1};
    // didPressButton() recognises the button by this identifier and not by its text, which differs
    // in local mode.
    deleteRow->buttonIdentifier = QString::fromLatin1(deleteAccountIdentifier);
    deleteRow->delegate = this;
    deleteRow->bButton->setText(tr("Delete Account"));
    deleteRow->bButton->setObjectName(QStringLiteral("bDeleteAccount"));
    deleteRow->bButton->setColorOverride(Palette::destructiveRed());
    deleteRow->bButton->setCornerRadius(16);
    deleteRow->bButton->setMinimumHeight(40);
    rows->addWidget(deleteRow);

    bDone = new StyledButton(tr("Done"), this);
    bDone->setObjectName(QStringLiteral("bDone"));
    bDone->setFilled(false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 20, 12, 16);
    layout->addWidget(tableView, 1);
    layout->addWidget(bDone);
    connect(bDone, &StyledButton::clicked, this, [this] { dismiss(true); });
}

// Appends a header and its field at the end of the layout, so the order of the calls is the order
// on the screen.
TextFieldTableViewCell* AccountInfoViewController::addTextRow(RowKind kind, const QString& header)
{
    QLabel* title = sectionHeader(header, tableView);
    tableView->layout()->addWidget(title);
    // Remembered because local mode hides this header together with its row.
    if (kind == Email)
        emailHeader_ = title;
    auto* row = new TextFieldTableViewCell(tableView);
    row->setObjectName(kind == Name ? QStringLiteral("nameRow") : QStringLiteral("emailRow"));
    row->showsQuantity = false;
    row->svIncreaseDecreaseQuantity->hide();
    // The kind travels as the row number, 0 for the name and 1 for the address, and comes back in
    // textDidChange() to tell the fields apart.
    row->setIndex(IndexPath{int(kind), 0});
    row->textDelegate = this;
    row->tfTextField->setPlaceholderText(kind == Name ? tr("Name") : tr("Email"));
    row->tfTextField->setReadOnly(kind == Email);
    if (kind == Email) {
        row->tfTextField->setPrimaryBorder(false);
        row->tfTextField->setGrayBorder(true);
        row->tfTextField->setToolTip(tr("The address you sign in with"));
    }
    tableView->layout()->addWidget(row);
    return row;
}

void AccountInfoViewController::viewDidLoad()
{
    setMinimumSize(440, 400);
    // The constructor has already built the rows, so this only adapts them to a local profile
    // before they are filled.
    if (FirebaseApp::isLocalMode())
        showAsLocalProfile();
    reloadData();
}

// A local profile has no e-mail address, and erasing its data is all there
// is to delete.
void AccountInfoViewController::showAsLocalProfile()
{
    setNavigationTitle(tr("Profile"));
    emailHeader_->hide();
    emailRow->hide();
    deleteRow->bButton->setText(tr("Erase All My Data"));
    deleteRow->bButton->setObjectName(QStringLiteral("bEraseAllMyData"));
}

// Fills the fields from the shared user and the signed-in account; whichever is missing, or a user
// without a name, leaves its field empty.
void AccountInfoViewController::reloadData()
{
    const auto& user = FirebaseManager::shared().currentUser;
    nameRow->tfTextField->setText(user && user->name ? QString::fromStdString(*user->name) : QString());
    const auto account = FirebaseAuthManager::shared().currentAccount();
    emailRow->tfTextField->setText(account ? account->email : QString());
}

void AccountInfoViewController::textDidChange(const QString& text, const QString&, const IndexPath& index)
{
    if (index.row == Email) {
        debugLog("Nothing");
        return;
    }
    // The shared user carries the new name at once, before it is saved. An emptied field is stored
    // as an empty string, not as a missing name, so clearing the name is saved as well.
    if (auto& user = FirebaseManager::shared().currentUser)
        user->name = text.toStdString();
    // Without this mark viewWillDisappear() sends nothing, so merely opening and closing the
    // screen makes no request.
    didChangeName = true;
}

// The name is sent once, when the screen goes; nobody waits for the answer.
void AccountInfoViewController::viewWillDisappear()
{
    const auto& user = FirebaseManager::shared().currentUser;
    if (!user || !user->name || !didChangeName)
        return;
    // The callback captures nothing of the screen, so the answer may arrive after the screen is
    // gone. A failure is only logged.
    FirebaseManager::shared().updateUserFields({{"name", *user->name}}, [](const std::optional<CloudError>& error) {
        if (error)
            debugLog("The name could not be saved: " + error->localizedDescription().toStdString());
    });
}

void AccountInfoViewController::didPressButton(const std::optional<IndexPath>&,
                                               const std::optional<QString>& buttonIdentifier)
{
    // A press that comes without an identifier compares unequal and is ignored.
    if (buttonIdentifier == QLatin1String(deleteAccountIdentifier))
        confirmDeletion();
}

void AccountInfoViewController::confirmDeletion()
{
    const bool local = FirebaseApp::isLocalMode();
    CustomAlertController alert(
        local ? tr("Erase All My Data") : tr("Delete Account"),
        local ? tr("Are you sure you want to erase all your signatures, uploaded images and your name? This cannot "
                   "be undone. The templates stay.")
              : QStringLiteral("Are you sure you want to delete your account? This action cannot be "
                               "undone and will also delete all your user data"));
    QPointer<AccountInfoViewController> self(this);
    // Deletion starts only from this action; the cancelling one below carries no callback.
    alert.addAction(AlertButton::withAction(local ? tr("ERASE") : QStringLiteral("DELETE"), [self] {
        if (self)
            self->deleteAccount();
    }, AlertButtonStyle::Destructive));
    alert.addAction(AlertButton::closing(QStringLiteral("Cancel")));
    alert.present(this);
}

QString AccountInfoViewController::contactSentence()
{
    return QStringLiteral("Oops, an error occurred. please contact us at ")
        + QString::fromStdString(AppConfig::load().supportEmail) + QStringLiteral(" for account deletion.");
}

void AccountInfoViewController::deleteAccount()
{
    const auto& user = FirebaseManager::shared().currentUser;
    // Without a user there is no id to delete by, so all that is left is to point to support.
    if (!user) {
        presentOkAlert(contactSentence());
        return;
    }
    // Installed copies go first: while one cannot be taken out (its mail
    // client is running, say), nothing is deleted and trying again works.
    const AccountDeviceData deviceData(user->id);
    // Passes the signatures now in the lists; those known only to the device list are added by the
    // callee. A returned text names the copy that is in the way, and nothing in the cloud has been
    // touched by then.
    if (const auto problem = deviceData.uninstallSignatures(SignatureLists::shared().signatures)) {
        presentOkAlert(tr("Could Not Remove"),
                       tr("A signature could not be removed from %1, so nothing was deleted. Try again once it can be.")
                           .arg(QString::fromStdString(*problem)));
        return;
    }
    QPointer<AccountInfoViewController> self(this);
    showLoadingOverlay(this, true, nullptr);
    // The callback holds its own copy of the device data, account id included, because this
    // function has returned by the time a later answer comes and the current user may have
    // changed.
    FirebaseManager::shared().deleteUserData(user->id, [self, deviceData](const std::optional<CloudError>& error) {
        // Done whether or not the screen still exists, so a finished deletion also clears this
        // computer. After an error the settings and cached copies are kept for another try.
        if (!error)
            deviceData.erase();
        // The result is shown from the overlay's completion, so the message comes after the
        // overlay has been taken away.
        hideLoadingOverlay([self, error] {
            if (self)
                self->deletionDidFinish(error);
        });
    });
}

void AccountInfoViewController::deletionDidFinish(const std::optional<CloudError>& error)
{
    const bool local = FirebaseApp::isLocalMode();
    // After an error the screen stays open, so the user can press the button again. In local mode
    // the text says that part of the data may already be gone.
    if (error) {
        if (local)
            presentOkAlert(tr("Not all of your data could be erased"),
                           tr("What was erased stays erased; try again to erase the rest.\n%1")
                               .arg(error->localizedDescription()));
        else
            presentOkAlert(contactSentence() + QStringLiteral(" \n") + error->localizedDescription());
        return;
    }
    QPointer<AccountInfoViewController> self(this);
    CustomAlertController alert(local ? tr("All your data has been erased") : QStringLiteral("Success"),
                                local ? QString() : QStringLiteral("Your account has been delete"));
    // Leaving waits for this button, so the user sees the confirmation before the screens close.
    alert.addAction(AlertButton::withAction(QStringLiteral("OK"), [self] {
        if (self)
            self->leaveForNewAccount();
    }));
    alert.present(this);
}

// The account is gone and its screens with it: the signature list, alone
// in the window, asks for a new sign-up on a server, and on the user's own
// computer starts afresh with an empty profile.
void AccountInfoViewController::leaveForNewAccount()
{
    // Read before signing out, so the choice below follows the mode in which the deletion was
    // made.
    const bool local = FirebaseApp::isLocalMode();
    SignOut::offeringSignUp();
    // Comes after the sign-out, and before the screens close so that the signature list returns to
    // a profile already in place.
    if (local)
        FirebaseApp::startFreshLocalProfile();
    dismissToRoot(true);
}

}  // namespace inkvane
