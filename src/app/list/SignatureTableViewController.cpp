/*
 * Shows the user's own signatures and the shared templates in one table and carries out what can
 * be done with them: edit, duplicate, publish, delete and import. Appearing for the first time
 * starts a load, and a load needs a user; without one it turns to the local profile or the sign-in
 * screens, which lead back to loading. The records live in the shared SignatureLists, which the
 * table reads through the data source methods, so a change is made there first and the table is
 * reloaded afterwards. Account calls take callbacks that hold the screen by QPointer, as it may be
 * gone when they answer. Imports and editor saves end in the same save report.
 */
#include "app/list/SignatureTableViewController.h"

#include "app/account/AccountViewController.h"
#include "app/auth/SignInViewController.h"
#include "app/auth/SignOut.h"
#include "app/auth/SignUpViewController.h"
#include "app/kit/AppSettings.h"
#include "app/kit/CustomAlertController.h"
#include "app/kit/ImageAssets.h"
#include "app/kit/LoadingViewController.h"
#include "app/kit/NavigationViewController.h"
#include "app/kit/Palette.h"
#include "app/kit/ScreenFactory.h"
#include "app/list/PreviewTableView.h"
#include "app/list/SignatureEditorInput.h"
#include "app/list/SignatureTableViewCell.h"
#include "cloud/FirebaseApp.h"
#include "cloud/FirebaseManager.h"
#include "core/DebugLog.h"
#include "core/FileText.h"
#include "mailclients/CompanySignatureRefresh.h"
#include "mailclients/MailClientError.h"
#include "mailclients/SignatureInstallations.h"
#include "model/SignatureDecoder.h"
#include "model/SignatureLists.h"
#include "platform/FileDialogs.h"
#include "platform/Platform.h"
#include "render/HtmlGenerator.h"

#include <QAction>
#include <QLabel>
#include <QStandardPaths>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <tuple>

namespace inkvane {

namespace {

// The editor is made from this name by ScreenFactory and used through SignatureEditorInput, so
// this code does not depend on the editor's class. The name has to be one the factory knows;
// otherwise openEditor finds no editor to push.
const QString editorClassName = QStringLiteral("SignatureEditViewController");
constexpr int signOutReloadDelayMs = 500;

QColor rowActionBlue()
{
    QColor blue = Palette::systemBlue();
    blue.setAlphaF(0.75f);
    return blue;
}

SignatureLists& lists()
{
    return SignatureLists::shared();
}

}  // namespace

SignatureTableViewController::SignatureTableViewController(QWidget* parent)
    : ViewController(parent)
{
    setObjectName(QStringLiteral("SignatureTableViewController"));
    setNavigationTitle(tr("Signatures"));
    buildView();
}

void SignatureTableViewController::buildView()
{
    tableView = new PreviewTableView(this);
    auto* emptyMessage = new QLabel(tr("No signatures yet. Click + to design one, start from a template below, "
                                       "or drop a signature's JSON file here."));
    emptyMessage->setObjectName(QStringLiteral("lEmptyMessage"));
    emptyMessage->setWordWrap(true);
    emptyMessage->setAlignment(Qt::AlignCenter);
    emptyMessage->setStyleSheet(QStringLiteral("color: %1; font-size: 14px; background: white;"
                                               " border: 1px dashed #C9CED3; border-radius: 10px;")
                                    .arg(Palette::placeholderGray().name()));
    lEmptyMessage = emptyMessage;
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(tableView);
    // Dropped files take the same path as a file chosen in the dialog, so both are checked and
    // reported alike.
    connect(tableView, &PreviewTableView::filesDropped, this, &SignatureTableViewController::documentsPicked);

    auto* info = new QAction(ImageAssets::tintedIcon(QStringLiteral("person.crop.circle"), Palette::navy()),
                             tr("Account"), this);
    info->setObjectName(QStringLiteral("bInfo"));
    info->setToolTip(tr("Account information"));
    connect(info, &QAction::triggered, this, &SignatureTableViewController::actionInfo);
    auto* add = new QAction(ImageAssets::tintedIcon(QStringLiteral("plus"), Palette::navy()), tr("New Signature"), this);
    add->setObjectName(QStringLiteral("bAdd"));
    add->setToolTip(tr("New signature (%1)").arg(QKeySequence(QKeySequence::New).toString(QKeySequence::NativeText)));
    connect(add, &QAction::triggered, this, &SignatureTableViewController::actionAddNewSignature);
    setLeadingBarActions({info});
    setTrailingBarActions({add});
}

void SignatureTableViewController::viewDidLoad()
{
    tableView->setDataSource(this);
    tableView->setEmptyPlaceholder(0, lEmptyMessage);
    observeSignOut();
}

// After a sign-out the signature list is already empty: the table shows
// only the templates, then loading asks for a sign-in.
void SignatureTableViewController::observeSignOut()
{
    // The observer is kept by the shared manager, not by this screen, so it may be called when the
    // screen is gone.
    QPointer<SignatureTableViewController> self(this);
    FirebaseManager::shared().signOutObservers.push_back(NotificationObserver::make([self] {
        if (!self)
            return;
        // Forgotten at once, not in the delayed part: receiveSignatures compares the current user
        // with this id, so an account list that arrives after the sign-out is not put into the
        // table. It also makes viewDidAppear see a changed account.
        self->loadedUserId_.reset();
        // The reload waits for the next turn of the event loop, when the sign-out that called this
        // observer has returned. Both timers are tied to the screen and lapse with it, which is
        // why self is not checked again inside them.
        QTimer::singleShot(0, self, [self] {
            self->tableView->reloadData();
            QTimer::singleShot(signOutReloadDelayMs, self, [self] { self->loadSignatures(); });
        });
    }));
}

// Later appearances (back from the editor, or uncovered when a screen the
// list presented has closed) load again only when the account changed
// meanwhile: signed in elsewhere as someone else, or signed out, which asks
// for a sign-in.
void SignatureTableViewController::viewDidAppear()
{
    // The first appearance may come before the user is known, so it fetches the user first; later
    // ones go by what is known already.
    if (firstPresentation) {
        firstPresentation = false;
        loadUserThenSignatures();
        return;
    }
    const auto& user = FirebaseManager::shared().currentUser;
    // An empty loadedUserId_ differs from every id, so a signed-in user whose signatures were
    // never asked for counts as a change as well.
    if (!user || user->id != loadedUserId_)
        loadSignatures();
}

void SignatureTableViewController::didCompleteAuthentication()
{
    loadUserThenSignatures();
}

void SignatureTableViewController::loadUserThenSignatures()
{
    if (FirebaseManager::shared().currentUser) {
        loadSignatures();
        return;
    }
    QPointer<SignatureTableViewController> self(this);
    // Both results of the fetch are ignored on purpose: loadSignatures looks at currentUser itself
    // and asks for an account when the fetch brought none. A failed fetch therefore ends at the
    // same place as a missing user.
    FirebaseManager::shared().fetchCurrentUser([self](auto, auto) {
        if (self)
            self->loadSignatures();
    });
}

void SignatureTableViewController::loadSignatures()
{
    if (!FirebaseManager::shared().currentUser) {
        askForAccount();
        return;
    }
    // Set before the reads start, because receiveSignatures uses it both to pick the local store
    // for merging and to tell whether the answer still fits the current user.
    loadedUserId_ = FirebaseManager::shared().currentUser->id;
    showLoadingOverlay(this, true, nullptr);
    // One for the templates and one for the user's signatures. It is set before the calls so that
    // no answer can be counted against an old value.
    unansweredReads_ = 2;
    QPointer<SignatureTableViewController> self(this);
    FirebaseManager::shared().getTemplateSignatures([self](auto list, auto error) {
        // Each answer is handled in a later turn of the event loop, so the table is not reloaded
        // from within the manager's callback, nor before this method has returned. The list and
        // the error are copied into the timer's function for that reason.
        if (self)
            QTimer::singleShot(0, self, [self, list, error] { self->receiveSignatures(true, list, error); });
    });
    FirebaseManager::shared().getSignatures([self](auto list, auto error) {
        if (self)
            QTimer::singleShot(0, self, [self, list, error] { self->receiveSignatures(false, list, error); });
    });
    refreshCompanySignature();
}

// At every start and sync the installed copies of the company signature
// follow the administrator's template and the member's details. Nobody
// waits for it; a copy that could not be written (its mail client holding
// the profile) is tried again next time.
void SignatureTableViewController::refreshCompanySignature()
{
    // There are two levels of failure: error means the signature itself could not be made, while a
    // report's error concerns one installation. Both go to the log and not to an alert, since the
    // user did not ask for this work.
    CompanySignatureRefresh::run([](const auto& reports, const auto& error) {
        if (error)
            debugLog("The company signature could not be made: " + error->localizedDescription().toStdString());
        for (const SignatureInstallations::Report& report : reports) {
            if (report.error)
                debugLog("The company signature could not be refreshed in "
                         + SignatureInstallations::describe(report.installation) + ": " + *report.error);
        }
    });
}

// On the user's own computer the profile is always there; a server's
// accounts are signed in to.
void SignatureTableViewController::askForAccount()
{
    if (FirebaseApp::isLocalMode())
        loadLocalProfile();
    else
        presentAuthentication();
}

// Made on the first start, without asking anything.
void SignatureTableViewController::loadLocalProfile()
{
    QPointer<SignatureTableViewController> self(this);
    showLoadingOverlay(this, true, nullptr);
    FirebaseManager::shared().loadOrCreateCurrentUser([self](const auto& user, const auto& error) {
        // The overlay is taken down even when this screen is gone, so self is checked inside and
        // not before. What follows is handed over as a continuation because loadSignatures puts up
        // an overlay of its own.
        hideLoadingOverlay([self, user, error] {
            if (!self)
                return;
            if (user)
                self->loadSignatures();
            else
                self->presentOkAlert(QStringLiteral("Your profile could not be loaded"),
                                     error ? error->localizedDescription() : QString());
        });
    });
}

// While another screen lies over the list the request waits: the list asks
// again when it is uncovered. Someone who just signed out has an account
// and is offered "Sign In"; everyone else the sign-up.
void SignatureTableViewController::presentAuthentication()
{
    if (presentedViewController())
        return;
    // The branches give pointers to two different classes, so one is cast to their common base to
    // give the expression a single type.
    AuthViewController* sheet = SignOut::offersSignIn()
        ? static_cast<AuthViewController*>(instantiateScreen<SignInViewController>(ScreenGroup::Auth, true))
        : instantiateScreen<SignUpViewController>(ScreenGroup::Auth, true);
    if (!sheet)
        return;
    // Skipping would lead nowhere here: without a user, loadSignatures comes straight back to
    // asking for an account. A completed sign-in returns through didCompleteAuthentication.
    sheet->showsSkip = false;
    sheet->delegate = this;
    present(sheet, true);
}

// Takes the answer of either read, told apart by the templates flag. They may come in any order,
// and each updates its own section, so one that fails does not hold back the other.
void SignatureTableViewController::receiveSignatures(bool templates, const std::optional<std::vector<Signature>>& list,
                                                     const std::optional<CloudError>& error)
{
    hideLoadingOverlay(nullptr);
    if (error)
        presentOkAlert(QStringLiteral("Error Retrieving Signatures"), error->localizedDescription());
    if (list && templates) {
        lists().templates = *list;
        tableView->reloadData();
    } else if (list && isStillSignedIn(loadedUserId_)) {
        // The account's list does not simply replace the shown one: it is merged with the
        // signatures kept on the device for that user. Templates have no such step and are shown
        // to whoever is there.
        lists().signatures = AppSettings::localSignatures(loadedUserId_).mergeWithAccount(*list);
        tableView->reloadData();
    }
    // An error counts as an answer too, so the count goes from 2 to 1 to 0 and the signal is sent
    // even after a failed read. The check for more than 0 keeps surplus answers of overlapping
    // loads from taking the count below zero.
    if (unansweredReads_ > 0 && --unansweredReads_ == 0)
        emit signaturesLoaded();
}

void SignatureTableViewController::actionInfo()
{
    auto* account = instantiateScreen<AccountViewController>(ScreenGroup::Account);
    if (!account)
        return;
    account->showBackButton = true;
    present(account, true);
}

void SignatureTableViewController::actionAddNewSignature()
{
    openEditor(std::nullopt);
}

void SignatureTableViewController::openEditor(const std::optional<Signature>& signature)
{
    // Opening waits for the next turn of the event loop, so the click or alert button that asked
    // for it can finish first. The signature is captured by value because callers pass references
    // into lists that may change before then.
    QTimer::singleShot(0, this, [this, signature] {
        ViewController* editor = ScreenFactory::instantiateScreen(ScreenGroup::Main, editorClassName, true);
        auto* input = dynamic_cast<SignatureEditorInput*>(editor);
        NavigationViewController* navigation = navigationController();
        // The factory may give no screen, or one that does not take editor input, and the list may
        // stand outside a navigation controller. In each case nothing is pushed and the unused
        // editor is deleted here; deleting a null pointer does nothing.
        if (!input || !navigation) {
            delete editor;
            return;
        }
        // The record and the delegate are set before the push, so that the editor has both when it
        // appears.
        input->setSignature(signature);
        input->setDelegate(this);
        navigation->pushViewController(editor, true);
    });
}

int SignatureTableViewController::numberOfSections() const
{
    return 2;
}

int SignatureTableViewController::numberOfRows(int section) const
{
    // Section 0 holds the user's signatures and section 1 the templates. recordAt and the header
    // titles make the same choice, and the three have to agree.
    return static_cast<int>(section == 0 ? lists().signatures.size() : lists().templates.size());
}

QString SignatureTableViewController::titleForHeader(int section) const
{
    return section == 0 ? QStringLiteral("YOUR SIGNATURES") : QStringLiteral("TEMPLATES (More coming soon)");
}

// Gives the record behind a row, or null when the row no longer exists. The pointer leads into the
// shared vector, so it is good only until that list is replaced, extended or shortened; callers
// that wait for an answer or a click copy the record first.
const Signature* SignatureTableViewController::recordAt(const IndexPath& index) const
{
    const std::vector<Signature>& list = index.section == 0 ? lists().signatures : lists().templates;
    if (index.row < 0 || index.row >= static_cast<int>(list.size()))
        return nullptr;
    return &list[index.row];
}

void SignatureTableViewController::configureCell(SignatureTableViewCell* cell, const IndexPath& index)
{
    // A row that has no record any more leaves the cell as it is.
    if (const Signature* record = recordAt(index))
        cell->showHtml(QString::fromStdString(HtmlGenerator::generateHtml(*record)));
}

void SignatureTableViewController::didSelectRow(const IndexPath& index)
{
    const Signature* record = recordAt(index);
    if (!record)
        return;
    // The user's own signature opens for editing directly. A template is shared, so what gets
    // edited is a copy, and only after a question.
    if (index.section == 0)
        openEditor(*record);
    else
        offerTemplateCopy(index);
}

void SignatureTableViewController::offerTemplateCopy(const IndexPath& index)
{
    // The row must exist, as didSelectRow has checked. Nothing is stored here: the copy goes
    // straight to the editor and joins the list once its save is reported, so leaving the editor
    // without saving adds nothing.
    const Signature copy = recordAt(index)->duplicated();
    CustomAlertController alert(QStringLiteral("Duplicate"),
                                QStringLiteral("Duplicate this template and add it to your signatures?"));
    alert.addAction(AlertButton::withAction(QStringLiteral("OK"), [this, copy] { openEditor(copy); }));
    alert.addAction(AlertButton::closing(QStringLiteral("Cancel")));
    alert.present(this);
}

// Delete and Backspace run the row's own "Delete", which asks first.
void SignatureTableViewController::deleteKeyPressed(const IndexPath& index)
{
    // The action is found by its title, so the text here and in deleteAction must stay the same.
    // Where the user may not delete, as with a template for someone who is no administrator, there
    // is no such action and the key does nothing.
    for (RowAction& action : trailingActions(index)) {
        if (action.title == QStringLiteral("Delete") && action.handler) {
            action.handler();
            return;
        }
    }
}

// Every way of deleting (the row's button, its menu, a key) asks the same
// question. A signature installed in mail clients can take its installed
// copies with it.
void SignatureTableViewController::askBeforeDeleting(const IndexPath& index)
{
    const Signature* record = recordAt(index);
    if (!record)
        return;
    const bool isTemplate = index.section == 1;
    // Templates are not looked up among the installations, so for them the question never mentions
    // mail clients.
    const std::vector<SignatureInstallation> installed =
        isTemplate ? std::vector<SignatureInstallation>{} : SignatureInstallations().of(record->id);
    QString message = tr("“%1” will be deleted from %2. This cannot be undone.")
                          .arg(nameOf(*record), isTemplate ? tr("the shared templates") : tr("your account"));
    if (!installed.empty())
        message += QStringLiteral("\n\n") + tr("It is installed in %1. Remove it from there too? Each identity then "
                                                "gets back the signature it had before.")
                                                 .arg(describe(installed));
    CustomAlertController alert(isTemplate ? tr("Delete Template?") : tr("Delete Signature?"), message);
    alert.addAction(AlertButton::closing(QStringLiteral("Cancel"), AlertButtonStyle::Cancel));
    QPointer<SignatureTableViewController> self(this);
    // Builds the handler for a button, with the choice of uninstalling fixed in it. The signature
    // is copied when the question is asked, so the one named in the alert is the one deleted, even
    // if the list is reloaded while the alert is open.
    const auto deleteRow = [self, index, asked = *record](bool uninstall) {
        return [self, index, asked, uninstall] {
            if (self && index.section == 1)
                self->deleteTemplate(index);
            else if (self)
                self->deleteSignature(asked, uninstall);
        };
    };
    // Without installed copies there is one plain Delete. With them the user picks between leaving
    // the copies where they are and taking them out as well; Cancel is offered in both cases.
    if (installed.empty()) {
        alert.addAction(AlertButton::withAction(QStringLiteral("Delete"), deleteRow(false), AlertButtonStyle::Destructive));
    } else {
        alert.addAction(AlertButton::withAction(tr("Delete Only"), deleteRow(false)));
        alert.addAction(AlertButton::withAction(tr("Delete and Uninstall"), deleteRow(true), AlertButtonStyle::Destructive));
    }
    alert.present(this);
}

QString SignatureTableViewController::describe(const std::vector<SignatureInstallation>& installations)
{
    QStringList places;
    for (const SignatureInstallation& installation : installations)
        places << QString::fromStdString(SignatureInstallations::describe(installation));
    return places.join(QStringLiteral(", "));
}

// Names a signature by the text that comes first when it is read from top to bottom. Entries
// without text, or with nothing but spaces, are passed over; if none is left the name is "Untitled
// signature".
QString SignatureTableViewController::nameOf(const Signature& signature)
{
    std::vector<const SignatureEntry*> named;
    for (const SignatureEntry& entry : signature.entries) {
        if (entry.detailText && !QString::fromStdString(*entry.detailText).trimmed().isEmpty())
            named.push_back(&entry);
    }
    // The band weighs more than the row, and the row more than the column. A bottom entry in row
    // 0, column 0 ranks as (2, 0, 0) and so comes after a middle entry in row 3, column 1, which
    // ranks as (1, 3, 1).
    const auto band = [](const SignatureEntry* entry) { return entry->inTopBand() ? 0 : entry->isBottomEntry ? 2 : 1; };
    const auto first = std::min_element(named.begin(), named.end(), [&band](const SignatureEntry* a, const SignatureEntry* b) {
        return std::tuple(band(a), a->row, a->column) < std::tuple(band(b), b->row, b->column);
    });
    return first == named.end() ? tr("Untitled signature") : QString::fromStdString(*(*first)->detailText).trimmed();
}

bool SignatureTableViewController::isStillSignedIn(const std::optional<std::string>& userId)
{
    const auto& user = FirebaseManager::shared().currentUser;
    // With nobody signed in the answer is false, even for an empty userId: two absent users do not
    // count as the same one.
    return user && userId == user->id;
}

bool SignatureTableViewController::isAdministrator() const
{
    const auto& user = FirebaseManager::shared().currentUser;
    // An account that has no admin value counts as an ordinary one.
    return user && user->admin.value_or(false);
}

std::vector<RowAction> SignatureTableViewController::trailingActions(const IndexPath& index)
{
    // The order matters, as a cell shows its actions from top to bottom in the order given. An
    // administrator can also publish an own signature and delete a template; everyone else can
    // only duplicate the templates.
    if (index.section == 0) {
        if (isAdministrator())
            return {deleteAction(index), duplicateAction(index), templatizeAction(index)};
        return {deleteAction(index), duplicateAction(index)};
    }
    if (isAdministrator())
        return {duplicateAction(index), deleteAction(index)};
    return {duplicateAction(index)};
}

RowAction SignatureTableViewController::deleteAction(const IndexPath& index)
{
    // The handler holds the row's index and not its record, which is looked up when the action
    // runs. The same goes for the two actions below; a row that has gone by then does nothing.
    return RowAction{QStringLiteral("Delete"), RowAction::Style::Destructive, std::nullopt,
                     [this, index] { askBeforeDeleting(index); }};
}

RowAction SignatureTableViewController::duplicateAction(const IndexPath& index)
{
    return RowAction{QStringLiteral("Duplicate"), RowAction::Style::Normal, rowActionBlue(),
                     [this, index] { duplicate(index); }};
}

RowAction SignatureTableViewController::templatizeAction(const IndexPath& index)
{
    return RowAction{QStringLiteral("Templatize"), RowAction::Style::Normal, rowActionBlue(),
                     [this, index] { templatize(index); }};
}

void SignatureTableViewController::deleteTemplate(const IndexPath& index)
{
    const Signature* record = recordAt(index);
    if (!record)
        return;
    // The id is copied because record points into a list that may have changed when the account
    // answers.
    const std::string id = record->id;
    QPointer<SignatureTableViewController> self(this);
    FirebaseManager::shared().deleteTemplateSignature(id, [self, index, id](const std::optional<CloudError>& error) {
        if (!self)
            return;
        if (error) {
            self->presentOkAlert(QStringLiteral("Error Deleting Signature"), error->localizedDescription());
            return;
        }
        // The row that was deleted, unless the list has changed since.
        std::vector<Signature>& templates = lists().templates;
        // The row is tried before the id because ids need not be unique here: templatize appends a
        // record with its id unchanged, so publishing one twice gives two rows alike. If row 3
        // still has the id, row 3 goes; otherwise the first record with that id goes, or none if
        // there is none.
        auto doomed = index.row < static_cast<int>(templates.size()) && templates[index.row].id == id
                          ? templates.begin() + index.row
                          : std::find_if(templates.begin(), templates.end(),
                                         [&id](const Signature& candidate) { return candidate.id == id; });
        if (doomed != templates.end())
            templates.erase(doomed);
        self->reloadTable();
    });
}

// Installed copies to uninstall go first: when one cannot be taken out (its
// client is running, say), nothing is deleted and the user can try again.
void SignatureTableViewController::deleteSignature(const Signature& deleted, bool uninstall)
{
    if (uninstall && !uninstallCopies(deleted.id))
        return;
    QPointer<SignatureTableViewController> self(this);
    const auto& user = FirebaseManager::shared().currentUser;
    // The owner is noted now, since another user may have signed in by the time the account
    // answers. The copy is then removed from the store of the one who asked, and the visible list
    // is left alone if it belongs to someone else.
    const std::optional<std::string> owner = user ? std::optional<std::string>(user->id) : std::nullopt;
    // Shared by both ways out: called directly for a signature that exists on the device alone,
    // and otherwise after the account has confirmed the deletion. If the account refuses, the copy
    // on the device stays.
    const auto removeFromDevice = [self, deleted, owner] {
        // Copies kept in mail clients stay as they are; nothing updates them now.
        SignatureInstallations installations;
        for (const SignatureInstallation& installation : installations.of(deleted.id))
            installations.forget(installation);
        AppSettings::localSignatures(owner).removeLocalSignature(deleted.id);
        if (self && isStillSignedIn(owner))
            self->reloadFromLocalList();
    };
    // An id that cannot name a document was never stored in the account:
    // the copy on the device is all there is to delete.
    if (!FirebaseManager::isValidDocumentId(deleted.id)) {
        removeFromDevice();
        return;
    }
    FirebaseManager::shared().deleteEmailSignature(deleted.id, [self, removeFromDevice](const std::optional<CloudError>& error) {
        if (!self)
            return;
        if (error) {
            self->presentOkAlert(QStringLiteral("Error Deleting Signature"), error->localizedDescription());
            return;
        }
        removeFromDevice();
    });
}

bool SignatureTableViewController::uninstallCopies(const std::string& signatureId)
{
    SignatureInstallations installations;
    // Stops at the first copy that cannot be taken out. Those before it are already gone from
    // their clients, so a second try has only the rest to deal with.
    for (const SignatureInstallation& installation : installations.of(signatureId)) {
        try {
            installations.uninstall(installation);
        } catch (const MailClientError& error) {
            presentOkAlert(tr("Could Not Remove"),
                           tr("The signature could not be removed from %1, so it was not deleted: %2")
                               .arg(QString::fromStdString(SignatureInstallations::describe(installation)),
                                    QString::fromUtf8(error.what())));
            return false;
        }
    }
    return true;
}

void SignatureTableViewController::duplicate(const IndexPath& index)
{
    const Signature* record = recordAt(index);
    if (!record)
        return;
    // The copy is stored on the device as unsynced and no account call is made here. duplicated
    // gives it an id of its own, so it does not take the place of the original.
    AppSettings::localSignatures().storeUnsynced(record->duplicated());
    reloadFromLocalList();
}

void SignatureTableViewController::templatize(const IndexPath& index)
{
    const Signature* record = recordAt(index);
    if (!record)
        return;
    // Copied for the same reason as in deleteTemplate: the answer comes when the row may hold
    // something else.
    const Signature published = *record;
    QPointer<SignatureTableViewController> self(this);
    FirebaseManager::shared().addTemplateSignature(published, [self, published](const std::optional<CloudError>& error) {
        if (!self)
            return;
        QTimer::singleShot(0, self, [self, published, error] {
            if (error) {
                self->presentOkAlert(error->localizedDescription());
                return;
            }
            // The template joins the list only after the account has accepted it, so a refused one
            // never shows up.
            lists().templates.push_back(published);
            self->tableView->reloadData();
        });
    });
}

void SignatureTableViewController::signatureSaveDidFinish(const Signature& signature,
                                                          const std::optional<CloudError>& error)
{
    // Called by the editor as its delegate and by storeImport for an import. The work waits for
    // the next turn of the event loop, so an alert or reload does not start inside the caller.
    QTimer::singleShot(0, this, [this, signature, error] {
        if (!error) {
            // Marking the signature as synced comes first, because the list is then read back from
            // that same store.
            AppSettings::localSignatures().storeSynced(signature);
            lists().signatures = AppSettings::localSignatures().loadLocalSignatures();
            tableView->reloadData();
            return;
        }
        CustomAlertController alert(QStringLiteral("Error"), QStringLiteral("There was an error:") +
                                                                 error->localizedDescription() +
                                                                 QStringLiteral(" saving your signature."));
        alert.addAction(AlertButton::closing(QStringLiteral("OK")));
        // The signature travels with the alert, so Reopen brings back exactly what failed to save
        // and the user can try again.
        alert.addAction(AlertButton::withAction(QStringLiteral("Reopen"), [this, signature] { openEditor(signature); }));
        alert.present(this);
    });
}

void SignatureTableViewController::documentsPicked(const QList<QUrl>& urls)
{
    Signature imported;
    try {
        // Of several files only the first is imported. An empty list or a remote address is raised
        // as an error, not dropped in silence, so the user learns why nothing was imported.
        if (urls.isEmpty() || !urls.first().isLocalFile())
            throw FileError("Only a file on this computer can be imported.");
        imported = SignatureDecoder::decode(FileText::read(urls.first().toLocalFile().toStdString()));
    } catch (const std::exception& failure) {
        debugLog(std::string("Import failed: ") + failure.what());
        presentOkAlert(QStringLiteral("Error"),
                       QStringLiteral("Json file was not properly formatted") + QStringLiteral("\n\n") +
                           QString::fromUtf8(failure.what()));
        return;
    }
    // Outside the try on purpose: a failure while storing the signature is not to be reported as a
    // badly formatted file.
    importSignature(imported);
}

// A record whose id cannot name a document in the account gets a new one,
// or it could never be saved there; one whose id is in the list already
// replaces that signature only when the user says so.
void SignatureTableViewController::importSignature(const Signature& imported)
{
    if (!FirebaseManager::isValidDocumentId(imported.id)) {
        // The id comes from the file and may be of any length, so the message quotes no more than
        // its first 60 characters.
        storeImport(imported.duplicated(),
                    tr("Its id “%1” cannot name a signature in your account, so it was given a new one.")
                        .arg(QString::fromStdString(imported.id).left(60)));
        return;
    }
    // The list shows the account's signatures together with the device's.
    if (LocalSignatureStore::indexOfSignature(lists().signatures, imported))
        askBeforeReplacing(imported);
    else
        storeImport(imported);
}

void SignatureTableViewController::askBeforeReplacing(const Signature& imported)
{
    CustomAlertController alert(
        tr("Replace “%1”?").arg(nameOf(imported)),
        tr("This file holds a signature that is already in your list. Replacing it loses the changes made to it "
           "since the file was written."));
    QPointer<SignatureTableViewController> self(this);
    alert.addAction(AlertButton::withAction(
        tr("Replace"),
        [self, imported] {
            if (self)
                self->storeImport(imported);
        },
        AlertButtonStyle::Destructive));
    // The imported record gets a new id here, so it is added beside the one in the list. Replace
    // keeps the id and overwrites that one, and Cancel stores nothing.
    alert.addAction(AlertButton::withAction(tr("Keep Both"), [self, imported] {
        if (self)
            self->storeImport(imported.duplicated());
    }));
    alert.addAction(AlertButton::closing(tr("Cancel"), AlertButtonStyle::Cancel));
    alert.present(this);
}

// An import is saved as the editor saves: on the device at once, then in
// the account, whose answer comes back as a save report (an error offers
// to reopen the signature).
void SignatureTableViewController::storeImport(const Signature& imported, const QString& note)
{
    // The device comes before the account, so the signature is kept and listed even when the
    // account cannot be reached. It counts as unsynced until signatureSaveDidFinish reports
    // success and stores it as synced.
    AppSettings::localSignatures().storeUnsynced(imported);
    reloadFromLocalList();
    if (!note.isEmpty())
        presentOkAlert(tr("Signature Imported"), note);
    QPointer<SignatureTableViewController> self(this);
    FirebaseManager::shared().addEmailSignature(imported, [self, imported](std::optional<CloudError> error) {
        if (self)
            self->signatureSaveDidFinish(imported, error);
    });
}

void SignatureTableViewController::chooseImportFile()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString path = Platform::fileDialogs().getOpenFileName(this, tr("Import Signature"), documents,
                                                                 tr("Signature JSON (*.json);;All files (*)"));
    // An empty path means that the dialog was cancelled, which is no error and so gets no message.
    if (!path.isEmpty())
        documentsPicked({QUrl::fromLocalFile(path)});
}

void SignatureTableViewController::reloadFromLocalList()
{
    // The whole list is replaced by what the device's store holds, so pointers from recordAt must
    // not be used after this call.
    lists().signatures = AppSettings::localSignatures().loadLocalSignatures();
    reloadTable();
}

void SignatureTableViewController::reloadTable()
{
    // Often reached from the click handler of a button inside a row. Waiting a turn lets that
    // click finish before the table touches its rows; the timer is tied to the table and lapses
    // with it.
    QTimer::singleShot(0, tableView, [table = tableView] { table->reloadData(); });
}

bool SignatureTableViewController::canPerform(MenuCommand command) const
{
    // These are the commands that perform below has a case for. A command added to one has to be
    // added to the other, or it is offered without effect or never offered.
    return command == MenuCommand::NewSignature || command == MenuCommand::ImportJson ||
           command == MenuCommand::AccountInformation;
}

void SignatureTableViewController::perform(MenuCommand command)
{
    switch (command) {
    case MenuCommand::NewSignature:
        actionAddNewSignature();
        break;
    case MenuCommand::ImportJson:
        chooseImportFile();
        break;
    case MenuCommand::AccountInformation:
        actionInfo();
        break;
    default:
        break;
    }
}

}  // namespace inkvane
