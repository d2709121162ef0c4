/*
 * Drives the account screens with simulated clicks and key presses against a running backend, then
 * checks the screens, the alerts, the server's stored data and the settings on this computer.
 * AccountTest signs a user up before it builds the window, while LocalAccountTest starts the
 * embedded backend and signs in its local profile. Both work on process-wide objects such as the
 * signature lists and FirebaseManager, so the fixtures empty the signatures before and after a
 * test. Much of the work is asynchronous: a step starts it, and waitUntil, shownScreen or
 * waitForAlert waits for the result before it is checked.
 */
#include "app/account/AccountInfoViewController.h"
#include "app/account/MyDetailsViewController.h"
#include "app/account/AccountTableViewCell.h"
#include "app/account/AccountViewController.h"
#include "app/auth/AuthViewController.h"
#include "app/auth/SignInViewController.h"
#include "app/auth/SignUpViewController.h"
#include "app/kit/AppSettings.h"
#include "app/kit/NavigationViewController.h"
#include "app/kit/ScreenFactory.h"
#include "app/kit/SimpleButtonTableViewCell.h"
#include "app/kit/StyledButton.h"
#include "app/kit/StyledTextField.h"
#include "app/kit/TextFieldTableViewCell.h"
#include "app/list/SignatureTableViewController.h"
#include "app/pickers/IconHelperViewController.h"
#include "app/root/AppScreens.h"
#include "app/root/MainWindow.h"
#include "app/shell/RateQueryViewController.h"
#include "cloud/FirebaseApp.h"
#include "cloud/MemoryCredentialStore.h"
#include "core/FileText.h"
#include "mailclients/SignatureInstallations.h"
#include "cloud/ImageCache.h"
#include "core/AppConfig.h"
#include "cloud/RestClient.h"
#include "model/FirestoreValueCodec.h"
#include "model/SignatureEncoder.h"
#include "model/SignatureLists.h"
#include "platform/testing/TestPlatform.h"
#include "tests/app/AccessibilityAudit.h"
#include "server/AdminTasks.h"
#include "server/ServerContext.h"
#include "tests/app/AppTestBackend.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/ThunderbirdHome.h"
#include "tests/cloud/Await.h"
#include "tests/cloud/FakeStorage.h"

#include <QAction>
#include <QLabel>
#include <QListWidget>
#include <QTemporaryDir>
#include <QUrlQuery>

#include <gtest/gtest.h>
#include <httplib.h>

#include <thread>

using namespace inkvane;
using namespace inkvane::testing;

namespace {

// The process-wide object that the list screen fills, so a test reads here what the application
// has loaded.
SignatureLists& lists()
{
    return SignatureLists::shared();
}

// The application's window with an account signed in and its list loaded,
// driven from the Account menu.
class AccountTest : public ::testing::Test {
protected:
    // `serverDeletesData` false: the server's account deletion leaves the
    // account's data, so only the client's own steps remove it.
    explicit AccountTest(bool serverDeletesData = true)
        : backend({}, {}, serverDeletesData)
    {
    }
    void SetUp() override
    {
        // The lists outlive a single test, so leftovers would upset the counts that openListAs
        // waits for. The screens are registered here, before openListAs instantiates the first
        // one.
        lists().signatures.clear();
        lists().templates.clear();
        AppScreens::registerAll();
    }
    void TearDown() override
    {
        // The window goes first, while the platform, settings and backend members still exist and
        // before the list it shows is emptied.
        window.reset();
        lists().signatures.clear();
    }

    // Signs up a new account, stores at most one signature for it and only then builds the window,
    // so that the first load already finds the signature. An empty text means an account without
    // signatures: the expected count is then 0, otherwise 1. It returns void because the ASSERT
    // macros need that.
    void openListAs(const QString& email, const std::string& signatureText = {})
    {
        backend.signUp(email);
        if (!signatureText.empty())
            storeSignature(signatureText);
        window = std::make_unique<MainWindow>(instantiateScreen<SignatureTableViewController>(ScreenGroup::Main));
        window->show();
        ASSERT_TRUE(waitUntil([&] { return lists().signatures.size() == (signatureText.empty() ? 0u : 1u); }));
        ASSERT_TRUE(overlayIsFree());
    }
    // Writes a signature with one entry to the server as the current user, so someone must be
    // signed in. It returns once the server has answered, and an error fails the test.
    void storeSignature(const std::string& text)
    {
        Signature signature = Signature::makeBlank("https://example.com/logo.png");
        signature.entries.push_back(SignatureEntry::makeNew());
        signature.entries.back().detailText = text;
        EXPECT_FALSE(backend.awaitError([&](auto done) { FirebaseManager::shared().addEmailSignature(signature, done); }));
    }
    // Into the current user's next free slot.
    void uploadImage()
    {
        // A new QImage has uninitialised pixels, so it is filled before it is uploaded.
        QImage image(40, 40, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        bool uploaded = false;
        // The callback's argument is ignored, so the flag says only that the upload has ended. The
        // tests confirm the result themselves by counting the stored files or the listed images.
        FirebaseImageManager::shared().uploadImage(image, nullptr, [&](auto) { uploaded = true; });
        ASSERT_TRUE(waitUntil([&] { return uploaded; }, 10000));
    }
    // Takes the same way as the user, through the menu action, which is found by its object name.
    // Callers check the result for null before they use it.
    AccountViewController* openAccount()
    {
        window->findChild<QAction*>("actionAccountInformation")->trigger();
        return shownScreen<AccountViewController>(window.get());
    }
    QStringList rowTitles(AccountViewController* account)
    {
        // Each row becomes its title and icon name joined by a colon, such as
        // "Support:ic_message", so one comparison covers the order, the texts and the icons.
        QStringList titles;
        for (int row = 0; row < account->tableView->count(); ++row) {
            auto* cell = qobject_cast<AccountTableViewCell*>(account->tableView->itemWidget(account->tableView->item(row)));
            titles << cell->lTitle->text() + QLatin1Char(':') + cell->iconName();
        }
        return titles;
    }
    void clickRow(AccountViewController* account, int row)
    {
        // visualItemRect gives viewport coordinates, so the click has to go to the viewport and
        // not to the list widget around it.
        const QRect place = account->tableView->visualItemRect(account->tableView->item(row));
        QTest::mouseClick(account->tableView->viewport(), Qt::LeftButton, {}, place.center());
    }
    // Relies on row 0 being Account Info, which holds only while a user is signed in: signed out,
    // row 0 is Sign Up/Sign In. The result is null when either screen fails to appear.
    AccountInfoViewController* openAccountInfo()
    {
        AccountViewController* account = openAccount();
        if (!account)
            return nullptr;
        clickRow(account, 0);
        return shownScreen<AccountInfoViewController>(window.get());
    }
    // Presses Delete Account and confirms.
    void deleteAccount(AccountInfoViewController* info)
    {
        // The answer is set before the click so that the confirmation finds it waiting. The
        // confirmation still counts as an alert: the outcome of a first attempt is alert 2, and
        // that of a second attempt is alert 4.
        platform.alerts().setNextAnswer("DELETE");
        QTest::mouseClick(info->deleteRow->bButton, Qt::LeftButton);
    }
    std::string supportEmail() const { return AppConfig::load().supportEmail; }
    // The title expected when a deletion fails: a fixed text with the support address, a line
    // break, then the description. With an empty description it gives just the part that comes
    // before any description.
    QString failureTitle(const QString& description) const
    {
        return QStringLiteral("Oops, an error occurred. please contact us at ") + QString::fromStdString(supportEmail())
            + QStringLiteral(" for account deletion. \n") + description;
    }

    // Members are destroyed in reverse order, so the window goes before the backend it talks to,
    // and the platform and settings outlast both.
    TestPlatform platform;
    TempSettings settings;
    InstantOverlay instant;
    AppTestBackend backend;
    std::unique_ptr<MainWindow> window;
};

}  // namespace

TEST_F(AccountTest, TheMenuFollowsTheUserAndItsRowsDoWhatTheySay)
{
    // This user has no signatures; the menu depends only on whether someone is signed in.
    openListAs("ann@example.com");
    AccountViewController* account = openAccount();
    ASSERT_TRUE(account);
    EXPECT_EQ(rowTitles(account), (QStringList{"Account Info:ic_profile_circle", "Support:ic_message",
                                               "My Uploaded Files:photo.on.rectangle.angled",
                                               "My Details:person.crop.circle", "Sign Out:ic_door"}));
    EXPECT_EQ(account->bClose->text(), "Done");
    EXPECT_TRUE(account->lSignedInAs->text().startsWith("Signed in as ")) << account->lSignedInAs->text().toStdString();
    EXPECT_TRUE(account->lSignedInAs->text().contains("ann@example.com"));
    // The expected label is a macro set outside this code; it must expand to a string literal
    // because QStringLiteral accepts nothing else.
    EXPECT_EQ(account->lAppVersion->text(), QStringLiteral(INKVANE_EXPECTED_VERSION_LABEL))
        << "the project's version, a full stop and the build number";

    QTest::mouseClick(account->bTermsOfUse, Qt::LeftButton);
    QTest::mouseClick(account->bPrivacyPolicy, Qt::LeftButton);
    clickRow(account, 1);
    // The entries follow the order of the clicks above: terms of use, privacy policy, then the
    // Support row.
    const QList<QUrl>& opened = platform.urlOpener().openedUrls();
    ASSERT_EQ(opened.size(), 3);
    EXPECT_EQ(opened[0], QUrl(QString::fromStdString(AppConfig::load().termsOfUseUrl)));
    EXPECT_EQ(opened[1], QUrl(QString::fromStdString(AppConfig::load().privacyPolicyUrl)));
    EXPECT_EQ(opened[2].scheme(), "mailto");
    EXPECT_EQ(opened[2].path(), QString::fromStdString(supportEmail()));
    // FullyDecoded turns percent-encoded characters such as %20 back into plain ones, so the
    // subject is compared as the user would read it.
    EXPECT_EQ(QUrlQuery(opened[2]).queryItemValue("subject", QUrl::FullyDecoded), "Support Request: Inkvane App");

    clickRow(account, 2);
    auto* library = shownScreen<IconHelperViewController>(window.get());
    ASSERT_TRUE(library);
    EXPECT_EQ(library->imageOptions, IconHelperViewController::ImageOptions::UserUploads);
    library->actionCancel();
    // Comparing pointers shows that cancelling returns to the very same menu object, which is why
    // `account` may still be used below.
    ASSERT_EQ(shownScreen<AccountViewController>(window.get()), account);

    // Signing out through the manager, not through the Sign Out row, leaves the menu open.
    // reloadData then makes its rows follow the missing user.
    FirebaseManager::shared().signOut();
    account->reloadData();
    EXPECT_EQ(rowTitles(account), QStringList{"Sign Up/Sign In:ic_marker"});
    EXPECT_EQ(account->lSignedInAs->text(), "Not signed in");
    clickRow(account, 0);
    auto* signUp = shownScreen<SignUpViewController>(window.get());
    ASSERT_TRUE(signUp);
    // Skip is offered here because the sign-up was opened from the menu; the sign-up that follows
    // an account deletion hides it.
    EXPECT_TRUE(signUp->bSkip->isVisible());
    QTest::mouseClick(signUp->bSkip, Qt::LeftButton);
    EXPECT_EQ(shownScreen<AccountViewController>(window.get()), account) << "skipping goes back to the menu";
}

TEST_F(AccountTest, TheAccountScreensNameEveryRowAndControlForScreenReaders)
{
    openListAs("ann@example.com");
    AccountViewController* account = openAccount();
    ASSERT_TRUE(account);
    // The audit starts at the top-level widget, so everything around the screen is covered too.
    // Comparing with an empty text makes a failure print the unnamed elements.
    EXPECT_EQ(AccessibilityAudit::unnamedElements(account->window()), "");
    EXPECT_EQ(AccessibilityAudit::childNames(account->tableView, QAccessible::ListItem),
              (QStringList{"Account Info", "Support", "My Uploaded Files", "My Details", "Sign Out"}));
    AccountInfoViewController* info = openAccountInfo();
    ASSERT_TRUE(info);
    EXPECT_EQ(AccessibilityAudit::unnamedElements(info->window()), "");
}

// A member fills in the company signature's fields; what they save is in
// their own user record, and is what their company signature shows.
TEST_F(AccountTest, MyDetailsOffersTheCompanyTemplatesFieldsAndSavesThem)
{
    openListAs("ann@example.com");
    ServerOptions options;
    // A second server context on the backend's own data directory: the company signature written
    // through it is what the application later gets from the running server.
    options.dataDirectory = backend.dataDirectory();
    ServerContext server(options);
    Signature design = Signature::makeBlank("https://example.com/logo.png");
    // The same id has to appear in the document name and in the call to setCompanySignature below,
    // or the company signature would point at another document.
    design.id = "T-COMPANY";
    // Two entries carry three fields: the first has Name alone, the second has Job Title and Phone
    // together. That split matters for the last check of this test.
    for (const char* text : {"{{Name}}", "{{Job Title}} · {{Phone}}"}) {
        design.entries.push_back(SignatureEntry::makeNew());
        design.entries.back().detailText = text;
    }
    DocumentWrite write;
    write.name = DocumentName::parse("signatureTemplates/T-COMPANY");
    // The design is encoded as JSON text, parsed again and converted to Firestore's typed fields,
    // the form in which documents are committed.
    write.fields = FirestoreValueCodec::toFields(nlohmann::json::parse(SignatureEncoder::toJsonText(design, false)));
    server.documents.commit({write}, [](auto&, auto&, auto*, auto*) {}, 1);
    AdminTasks(server).setCompanySignature("T-COMPANY");
    // Set in memory only, with a field that the template does not use. It shows that a user's own
    // details are kept beside those the company asks for.
    FirebaseManager::shared().currentUser->details = {{"Pronouns", "she/her"}};

    AccountViewController* account = openAccount();
    ASSERT_TRUE(account);
    clickRow(account, 3);
    auto* details = shownScreen<MyDetailsViewController>(window.get());
    ASSERT_TRUE(details);
    // The rows appear some time after the screen does. Four are expected: Name, Job Title and
    // Phone from the template, then Pronouns from the user's details. On a failure the count and
    // the screen's note are printed.
    ASSERT_TRUE(waitUntil([&] { return details->rows.size() == 4; }))
        << details->rows.size() << " " << details->lNote->text().toStdString();
    QStringList names;
    for (const auto& row : details->rows) {
        names << QString::fromStdString(row.name);
        EXPECT_EQ(row.tfValue->accessibleName(), QString::fromStdString(row.name));
    }
    EXPECT_EQ(names, (QStringList{"Name", "Job Title", "Phone", "Pronouns"}));
    EXPECT_EQ(details->rows[3].tfValue->text(), "she/her");
    // Focus is waited for because it may settle only after events have been processed. If it never
    // does, the message names the widget that has it instead.
    EXPECT_TRUE(waitUntil([&] { return details->focusWidget() == details->rows[0].tfValue; }))
        << (details->focusWidget() ? details->focusWidget()->objectName().toStdString() : "none");

    // Phone is left empty on purpose. Return in the second field saves and closes the screen, so
    // no button is pressed.
    QTest::keyClicks(details->rows[0].tfValue, "Ann Example");
    QTest::keyClicks(details->rows[1].tfValue, "Editor");
    QTest::keyClick(details->rows[1].tfValue, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return shownScreen<AccountViewController>(window.get()) == account; }));
    // Read from the server's store and not from currentUser, which would show only what the client
    // remembers. Firestore wraps each value in its type, hence mapValue, fields and stringValue on
    // the way to a name. An empty field is stored as an empty string and not left out.
    const auto stored = backend.store().fieldsOf("users/" + FirebaseManager::shared().currentUser->id);
    ASSERT_TRUE(stored);
    EXPECT_EQ((*stored)["details"]["mapValue"]["fields"]["Name"]["stringValue"], "Ann Example");
    EXPECT_EQ((*stored)["details"]["mapValue"]["fields"]["Phone"]["stringValue"], "");

    // await runs the call until its callback fires and hands back the callback's two arguments as
    // a pair of values.
    const auto [mine, error] = await<std::optional<Signature>, std::optional<CloudError>>(
        [&](auto done) { FirebaseManager::shared().getCompanySignature(done); });
    ASSERT_TRUE(mine);
    // The second entry had Job Title filled with "Editor" and Phone empty. One empty field is
    // enough to drop the whole entry, so of the two only the name remains.
    ASSERT_EQ(mine->entries.size(), 1U) << "no phone: its row goes";
    EXPECT_EQ(mine->entries[0].detailText, "Ann Example");
}

// Someone who signed out has an account: "Sign In" is offered, and leads
// back to the list with the account's signatures.
TEST_F(AccountTest, SigningOutClosesTheAccountScreensAndTheListOffersSignInBackToTheList)
{
    openListAs("lee@example.com", "Lee");
    AccountViewController* account = openAccount();
    ASSERT_TRUE(account);
    // Row 4 is Sign Out while a user is signed in.
    clickRow(account, 4);
    // Checked without waiting: signing out has to clear the list and the user before the click
    // returns.
    EXPECT_TRUE(lists().signatures.empty());
    EXPECT_FALSE(FirebaseManager::shared().currentUser);
    auto* signIn = shownScreen<SignInViewController>(window.get());
    ASSERT_TRUE(signIn);
    EXPECT_FALSE(signIn->bSkip->isVisible());
    EXPECT_TRUE(signIn->bSwitchSignInSignUp->isVisible()) << "a new account is one click away";
    // findChild also finds hidden widgets, so this shows that the account screen is gone and not
    // merely covered.
    EXPECT_FALSE(window->findChild<AccountViewController*>());

    signIn->tfEmail->setText("lee@example.com");
    // Has to match the password that the backend's signUp gave the account.
    signIn->tfPassword->setText("secret-password");
    QTest::mouseClick(signIn->bSignUpSignIn, Qt::LeftButton);
    // The list was empty after the sign-out, so a count of 1 can only come from a new load for the
    // account that signed in again.
    ASSERT_TRUE(waitUntil([] { return lists().signatures.size() == 1; }, 10000));
    EXPECT_EQ(lists().signatures[0].entries[0].detailText, "Lee");
    // No sheet is expected, so the wait for one is kept short at 200 ms.
    EXPECT_FALSE(shownScreen<SignInViewController>(window.get(), 200));
}

// The name held in memory and the name on the server are made to differ, so a save without an edit
// would show up as the server's newer name being overwritten.
TEST_F(AccountTest, TheNameIsSavedWhenTheScreenIsLeftAndOnlyAfterAnEdit)
{
    openListAs("max@example.com");
    const std::string user = "users/" + FirebaseManager::shared().currentUser->id;
    // The user has a name, and it was changed since on another computer.
    FirebaseManager::shared().currentUser->name = "Max";
    // Changes the server's copy only. The name in memory stays "Max", as the row checked below
    // shows.
    EXPECT_FALSE(backend.awaitError([](auto done) {
        FirebaseManager::shared().updateUserFields({{"name", "Max, renamed elsewhere"}}, done);
    }));
    AccountInfoViewController* info = openAccountInfo();
    ASSERT_TRUE(info);
    EXPECT_EQ(info->nameRow->tfTextField->text(), "Max");
    EXPECT_EQ(info->emailRow->tfTextField->text(), "max@example.com");
    EXPECT_TRUE(info->emailRow->tfTextField->isReadOnly());
    EXPECT_FALSE(info->emailRow->svIncreaseDecreaseQuantity->isVisible());
    QTest::mouseClick(info->bDone, Qt::LeftButton);
    // A request that should not be sent gives no signal to wait for, so a mistaken one gets 100 ms
    // to reach the server before the store is read.
    QTest::qWait(100);
    EXPECT_EQ((*backend.store().fieldsOf(user))["name"]["stringValue"], "Max, renamed elsewhere")
        << "nothing is sent without an edit";

    info = openAccountInfo();
    ASSERT_TRUE(info);
    info->nameRow->tfTextField->setFocus();
    // Selecting the old text first makes the typing replace "Max" where it would otherwise be
    // inserted beside it.
    info->nameRow->tfTextField->selectAll();
    QTest::keyClicks(info->nameRow->tfTextField, "Max Mustermann");
    // Typing updates the user in memory at once, while the server gets the name after Done is
    // pressed.
    EXPECT_EQ(FirebaseManager::shared().currentUser->name, "Max Mustermann");
    QTest::mouseClick(info->bDone, Qt::LeftButton);
    EXPECT_TRUE(waitUntil([&] {
        return (*backend.store().fieldsOf(user))["name"]["stringValue"] == "Max Mustermann";
    })) << "the edited name is sent";
}

TEST_F(AccountTest, DeletingLeavesNothingOnTheServerAndTheSignUpAloneLeadsToAnotherAccountsList)
{
    // This first account keeps one signature on the server and is the one signed in to at the end.
    // It uploads no files, so the count of stored blobs can drop to 0 once the second account is
    // deleted.
    backend.signUp("zoe@example.com");
    storeSignature("Zoe's");
    FirebaseManager::shared().signOut();

    openListAs("ned@example.com", "Ned's");
    const std::string uid = FirebaseManager::shared().currentUser->id;
    uploadImage();
    uploadImage();
    // The same store object is asked before and after the deletion. Finding two files first gives
    // the later empty results their meaning.
    auto store = backend.store();
    ASSERT_EQ(store.filesAt("users/" + uid).size(), 2u);

    AccountInfoViewController* info = openAccountInfo();
    ASSERT_TRUE(info);
    deleteAccount(info);
    // deleteAccount has already answered this alert, but it can still be inspected by its number.
    const AlertRequest* confirmation = waitForAlert(platform.alerts(), 1);
    ASSERT_TRUE(confirmation);
    EXPECT_EQ(confirmation->buttonTitles(), (QStringList{"DELETE", "Cancel"}));
    EXPECT_EQ(confirmation->buttons[0].style, AlertButtonStyle::Destructive);
    const AlertRequest* success = waitForAlert(platform.alerts(), 2);
    ASSERT_TRUE(success);
    EXPECT_EQ(success->title, "Success");
    EXPECT_EQ(success->message, "Your account has been delete");
    EXPECT_FALSE(store.hasAccount(uid));
    EXPECT_TRUE(store.documentsAt("users/" + uid).empty());
    EXPECT_TRUE(store.filesAt("users/" + uid).empty());
    // The file entries of the user and the stored contents are checked separately, because
    // removing an entry alone could leave its contents on the disk.
    EXPECT_EQ(store.blobFileCount(), 0u);

    // Only the confirmation had an answer prepared, so the success alert is answered here, and
    // that brings up the sign-up.
    platform.alerts().answer("OK");
    auto* signUp = shownScreen<SignUpViewController>(window.get());
    ASSERT_TRUE(signUp);
    EXPECT_FALSE(signUp->bSkip->isVisible());
    EXPECT_FALSE(FirebaseManager::shared().currentUser);
    // The account screens may go a moment after the sign-up appears, so their removal is waited
    // for.
    EXPECT_TRUE(waitUntil([&] { return !window->findChild<AccountInfoViewController*>(); }))
        << "the sign-up is stacked over the account screens";
    // The sign-up has to be presented by the screen that remains at the top of the navigation, or
    // it would depend on a screen that is being removed.
    EXPECT_EQ(signUp->presentingViewController(), window->navigation()->topViewController());
    QTest::mouseClick(signUp->bSwitchSignInSignUp, Qt::LeftButton);
    auto* signIn = shownScreen<SignInViewController>(window.get());
    ASSERT_TRUE(signIn);
    signIn->tfEmail->setText("zoe@example.com");
    signIn->tfPassword->setText("secret-password");
    QTest::mouseClick(signIn->bSignUpSignIn, Qt::LeftButton);
    // The deleted account also had one signature, so a count of 1 alone could match its old list;
    // the text tells the two apart. The size is tested first so that index 0 is never read from an
    // empty list.
    ASSERT_TRUE(waitUntil([] {
        return lists().signatures.size() == 1 && lists().signatures[0].entries[0].detailText == "Zoe's";
    }, 10000)) << "the list shows the new account's signatures";
}

// TEST_F builds its fixture without arguments, so the choice of server behaviour is fixed in a
// subclass.
class ClientDeletionTest : public AccountTest {
protected:
    ClientDeletionTest()
        : AccountTest(false)
    {
    }
};

// The alert promises that the user data goes too: on the server through the
// client's own steps (this server would leave it), and on this computer
// the device list, the remembered download addresses, the cached copies of
// the uploads and the copies installed in mail clients.
TEST_F(ClientDeletionTest, DeletingTheAccountLeavesNothingOfItOnTheServerOrThisComputer)
{
    ThunderbirdHome home;
    openListAs("ned@example.com", "Ned's");
    const std::string uid = FirebaseManager::shared().currentUser->id;
    // A copy, because the deletion empties the list and the id is still needed afterwards to look
    // up the installations.
    const Signature neds = lists().signatures.at(0);
    uploadImage();
    std::vector<FirebaseImageInfo> uploads;
    // The upload itself reports no address to this test, so the folder is listed to get the
    // image's URL for the cache.
    FirebaseImageManager::shared().getImagesFromFolder("users/" + uid + "/images", [&](auto infos) { uploads = infos; });
    ASSERT_TRUE(waitUntil([&] { return uploads.size() == 1; }, 10000));
    bool cached = false;
    // The flag is set only when an image really arrives, so a failed download ends in a timeout
    // and not in a false start.
    ImageCache::shared().loadImage(uploads[0].url, [&](auto image) { cached = image.has_value(); });
    ASSERT_TRUE(waitUntil([&] { return cached; }, 10000));
    // The path is derived from the fully encoded URL. It is kept now and checked to exist, so that
    // its absence after the deletion proves something.
    const std::filesystem::path cacheFile = ImageCache::shared().cacheFileURL(uploads[0].url.toString(QUrl::FullyEncoded));
    ASSERT_TRUE(std::filesystem::exists(cacheFile));
    home.install(neds, "id1", "ada@example.com");
    ASSERT_TRUE(home.installedText("id1"));
    // Settings are grouped by account id. Both keys must exist beforehand, or finding them missing
    // later would show nothing.
    const std::string group = "accounts/" + uid;
    ASSERT_TRUE(settings.store().contains(group + "/signatures"));
    ASSERT_TRUE(settings.store().contains(group + "/processedIdentifiers"));

    AccountInfoViewController* info = openAccountInfo();
    ASSERT_TRUE(info);
    deleteAccount(info);
    const AlertRequest* success = waitForAlert(platform.alerts(), 2);
    ASSERT_TRUE(success);
    ASSERT_EQ(success->title, "Success");
    auto store = backend.store();
    EXPECT_FALSE(store.hasAccount(uid));
    EXPECT_TRUE(store.documentsAt("users/" + uid).empty());
    EXPECT_TRUE(store.filesAt("users/" + uid).empty());
    EXPECT_FALSE(settings.store().contains(group + "/signatures"));
    EXPECT_FALSE(settings.store().contains(group + "/processedIdentifiers"));
    // The keys are joined into one text, so the account id is noticed in any key and not just in
    // the two checked above. The values are not searched.
    EXPECT_FALSE(settings.store().settings().allKeys().join(',').contains(QString::fromStdString(uid)));
    EXPECT_FALSE(std::filesystem::exists(cacheFile));
    // Looked up by the signature's id, which the copy taken at the start still holds.
    EXPECT_TRUE(SignatureInstallations().of(neds.id).empty());
    EXPECT_FALSE(home.installedText("id1").has_value()) << "the identity has its own signature back";
}

TEST_F(AccountTest, AFailedDeletionKeepsTheAccountSignedInAndTheNextAttemptFinishes)
{
    openListAs("ivy@example.com", "Ivy's");
    const std::string uid = FirebaseManager::shared().currentUser->id;
    AccountInfoViewController* info = openAccountInfo();
    ASSERT_TRUE(info);

    // With the listing of files failing, the deletion stops before anything is removed, and the
    // error's description should end up in the alert's title.
    FakeStorage failing;
    failing.listingError = CloudError::local("UNAVAILABLE", "The storage service is unavailable.");
    FirebaseManager::shared().setStorage(&failing);
    deleteAccount(info);
    const AlertRequest* failure = waitForAlert(platform.alerts(), 2);
    // The real storage goes back before the assertions. A failed ASSERT leaves the test at once,
    // and the manager would then keep a pointer to the destroyed local object.
    FirebaseManager::shared().setStorage(&FirebaseStorageService::shared());
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->title, failureTitle("The storage service is unavailable."));
    // The account must be intact on both sides: still signed in here and still known to the
    // server.
    EXPECT_TRUE(FirebaseAuthManager::shared().currentAccount());
    EXPECT_TRUE(FirebaseManager::shared().currentUser);
    EXPECT_TRUE(backend.store().hasAccount(uid));
    EXPECT_TRUE(overlayIsFree());
    platform.alerts().answer("OK");

    // The same screen is used again without being reopened. The first attempt raised alerts 1 and
    // 2, so its new confirmation is alert 3 and the success is alert 4.
    deleteAccount(info);
    const AlertRequest* success = waitForAlert(platform.alerts(), 4);
    ASSERT_TRUE(success);
    EXPECT_EQ(success->title, "Success");
    EXPECT_FALSE(backend.store().hasAccount(uid));
    EXPECT_TRUE(backend.store().documentsAt("users/" + uid).empty());
}

// Stands before the server's account service and refuses every account
// deletion, as a hosted service does when the sign-in is too old; every
// other request goes through.
class AccountServiceRefusingDeletion {
public:
    explicit AccountServiceRefusingDeletion(int serverPort)
    {
        // The pattern matches every POST path. The port is captured by value because the handler
        // runs long after the constructor has returned.
        server_.Post(".*", [serverPort](const httplib::Request& request, httplib::Response& response) {
            if (request.path.find("accounts:delete") != std::string::npos) {
                response.status = 400;
                // The body has the shape of an Identity Toolkit error, an "error" object with a
                // code and a message, so the client can read it as the service's own refusal.
                response.set_content(R"({"error":{"code":400,"message":"CREDENTIAL_TOO_OLD_LOGIN_AGAIN"}})",
                                     "application/json");
                return;
            }
            // A client is made for each request, so handlers on different worker threads share
            // none. The request's target is forwarded and not its path, because the target keeps
            // the query string.
            httplib::Client server("127.0.0.1", serverPort);
            const auto answer = server.Post(request.target, {{"Authorization", request.get_header_value("Authorization")}},
                                            request.body, request.get_header_value("Content-Type"));
            // Without an answer from the real server the result is empty, and the caller gets 502,
            // a bad gateway.
            response.status = answer ? answer->status : 502;
            if (answer)
                response.set_content(answer->body, answer->get_header_value("Content-Type"));
        });
        // Each connection closes after one request, so no idle connection holds up a worker when
        // the server is stopped.
        server_.set_keep_alive_max_count(1);
        // The port is bound before the thread starts, so base() gives the right address as soon as
        // the constructor returns.
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
    }
    ~AccountServiceRefusingDeletion()
    {
        // Stopping has to come first: the thread is inside the listen loop, and join would wait
        // for as long as that runs.
        server_.stop();
        thread_.join();
    }
    QUrl base() const { return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port_)); }

private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
};

// The account service refuses the last step, after the files, signatures
// and user document are gone: the refusal is shown and the user stays
// signed in.
TEST_F(AccountTest, ADeletionTheAccountServiceRefusesIsShownAndNothingClaimsSuccess)
{
    AccountServiceRefusingDeletion refusing(backend.server().port());
    ServicesConfig config = backend.config();
    config.identityToolkitBase = refusing.base();
    FirebaseApp::configure(config, std::make_unique<MemoryCredentialStore>());
    openListAs("gil@example.com", "Gil's");
    const std::string uid = FirebaseManager::shared().currentUser->id;
    AccountInfoViewController* info = openAccountInfo();
    ASSERT_TRUE(info);

    deleteAccount(info);
    const AlertRequest* refusal = waitForAlert(platform.alerts(), 2);
    ASSERT_TRUE(refusal);
    // The wording after the fixed part belongs to the service, so the test asks only that the
    // title starts as expected and that something follows.
    EXPECT_TRUE(refusal->title.startsWith(failureTitle(QString()))) << refusal->title.toStdString();
    EXPECT_GT(refusal->title.size(), failureTitle(QString()).size()) << "the service's description follows";
    // No documents but an existing account: the data is deleted before the account, and only that
    // last request was refused.
    EXPECT_TRUE(backend.store().documentsAt("users/" + uid).empty()) << "the deletion reached its last step";
    EXPECT_TRUE(backend.store().hasAccount(uid));
    EXPECT_TRUE(FirebaseAuthManager::shared().currentAccount()) << "nothing claims the deletion succeeded";
    EXPECT_EQ(platform.alerts().titles().count("Success"), 0);

    platform.alerts().answer("OK");
    // The account stays signed in while its user record is dropped from memory. The next attempt
    // still asks for confirmation as alert 3, then fails as alert 4 with no description: its title
    // ends at the full stop, without the space and line break that failureTitle adds.
    FirebaseManager::shared().currentUser.reset();
    deleteAccount(info);
    const AlertRequest* noRecord = waitForAlert(platform.alerts(), 4);
    ASSERT_TRUE(noRecord);
    EXPECT_EQ(noRecord->title, QStringLiteral("Oops, an error occurred. please contact us at ")
                                   + QString::fromStdString(supportEmail()) + QStringLiteral(" for account deletion."));
}

namespace {

// The application on the user's own computer: the embedded backend on a
// temporary data folder, and its local profile signed in.
class LocalAccountTest : public ::testing::Test {
protected:
    LocalAccountTest()
    {
        lists().signatures.clear();
        lists().templates.clear();
        AppScreens::registerAll();
        // Set before the backend starts, so that configuration files such as services.json land in
        // the temporary folder and not in the user's own settings.
        qputenv("XDG_CONFIG_HOME", userConfig.path().toUtf8());
        FirebaseApp::configure(FirebaseApp::startEmbeddedBackend(0, data.path().toStdString(), data.filePath("none").toStdString()),
                               std::make_unique<MemoryCredentialStore>());
        // Needs the services configured just above, and has to come before openList, which waits
        // for this profile's user record.
        FirebaseApp::signInAsLocalProfile();
    }
    // Takes things down from the user's side inwards. The window goes first, then the observers
    // and user in the manager, which outlives the test. The short wait lets pending events run
    // while the backend is still up; after it the connections are dropped and the backend is
    // stopped. The temporary folders are members, so they exist until this body has finished.
    ~LocalAccountTest() override
    {
        window.reset();
        lists().signatures.clear();
        FirebaseManager::shared().signOutObservers.clear();
        FirebaseManager::shared().currentUser.reset();
        QTest::qWait(20);
        RestClient::clearConnectionCaches();
        FirebaseApp::shutDown();
        qunsetenv("XDG_CONFIG_HOME");
    }

    void openList()
    {
        window = std::make_unique<MainWindow>(instantiateScreen<SignatureTableViewController>(ScreenGroup::Main));
        window->show();
        // The profile is already signed in, but its user record is loaded asynchronously, and the
        // menu and the tests depend on it.
        ASSERT_TRUE(waitUntil([] { return FirebaseManager::shared().currentUser.has_value(); }, 10000));
        ASSERT_TRUE(overlayIsFree());
    }
    AccountViewController* openAccount()
    {
        window->findChild<QAction*>("actionAccountInformation")->trigger();
        return shownScreen<AccountViewController>(window.get());
    }
    // Titles only, unlike the method of the same name in AccountTest, which adds the icons.
    QStringList rowTitles(AccountViewController* account)
    {
        QStringList titles;
        for (int row = 0; row < account->tableView->count(); ++row)
            titles << qobject_cast<AccountTableViewCell*>(account->tableView->itemWidget(account->tableView->item(row)))
                          ->lTitle->text();
        return titles;
    }
    void clickRow(AccountViewController* account, int row)
    {
        const QRect place = account->tableView->visualItemRect(account->tableView->item(row));
        QTest::mouseClick(account->tableView->viewport(), Qt::LeftButton, {}, place.center());
    }
    // Asks the server and not the list on screen. The optional separates "no answer yet" from an
    // empty answer, and a failed load gives an empty vector too. EXPECT is used because ASSERT
    // cannot leave a function that returns a value.
    std::vector<Signature> storedSignatures()
    {
        std::optional<std::vector<Signature>> stored;
        FirebaseManager::shared().getSignatures([&](auto list, auto) { stored = list.value_or(std::vector<Signature>{}); });
        EXPECT_TRUE(waitUntil([&] { return stored.has_value(); }, 10000));
        return stored.value_or(std::vector<Signature>{});
    }

    // Declared first, so both folders exist before the constructor body uses their paths and are
    // removed only after the other members are gone.
    QTemporaryDir data;
    QTemporaryDir userConfig;
    TestPlatform platform;
    TempSettings settings;
    InstantOverlay instant;
    std::unique_ptr<MainWindow> window;
};

}  // namespace

TEST_F(LocalAccountTest, NoSheetIsShownAndTheMenuOffersOnlyWhatMeansSomethingLocally)
{
    openList();
    // The sheet gets 300 ms to appear, since its absence cannot be waited for in any other way.
    EXPECT_FALSE(shownScreen<AuthViewController>(window.get(), 300)) << "a sign-in sheet on the user's own computer";
    AccountViewController* account = openAccount();
    ASSERT_TRUE(account);
    // The rows differ from those of a server account: there is no Sign Out, row 3 is the rating
    // and row 4 leads to a server.
    EXPECT_EQ(rowTitles(account), (QStringList{"Profile", "Support", "My Uploaded Files", "Rate Inkvane",
                                               "Use an Inkvane Server…"}));
    EXPECT_EQ(account->lSignedInAs->text(), "Local profile");

    clickRow(account, 3);
    auto* rating = shownScreen<RateQueryViewController>(window.get());
    ASSERT_TRUE(rating);
    rating->dismiss(false);
    ASSERT_EQ(shownScreen<AccountViewController>(window.get()), account);

    clickRow(account, 0);
    // The same screen class serves the local profile and the server account; its title, visible
    // rows and button text change with the mode.
    auto* profile = shownScreen<AccountInfoViewController>(window.get());
    ASSERT_TRUE(profile);
    EXPECT_EQ(profile->navigationTitle(), "Profile");
    EXPECT_FALSE(profile->emailRow->isVisible()) << "a local profile has no e-mail address";
    // isVisible is true only when the parents are shown as well, so this also guards the e-mail
    // check above against passing on a hidden screen.
    EXPECT_TRUE(profile->nameRow->isVisible());
    EXPECT_EQ(profile->deleteRow->bButton->text(), "Erase All My Data");
}

TEST_F(LocalAccountTest, EraseAllMyDataLeavesAFreshEmptyProfileAndNoSheet)
{
    // Built once and stored twice, before the erasure and again into the fresh profile at the end.
    Signature signature = Signature::makeBlank("https://example.com/logo.png");
    signature.entries.push_back(SignatureEntry::makeNew());
    signature.entries.back().detailText = "Soon erased";
    openList();
    bool stored = false;
    FirebaseManager::shared().addEmailSignature(signature, [&](auto) { stored = true; });
    ASSERT_TRUE(waitUntil([&] { return stored; }));
    // Kept now, because currentUser will hold another id once the data is erased.
    const std::string erased = FirebaseManager::shared().currentUser->id;
    ASSERT_TRUE(settings.store().contains("accounts/" + erased + "/signatures"));

    AccountViewController* account = openAccount();
    ASSERT_TRUE(account);
    clickRow(account, 0);
    auto* profile = shownScreen<AccountInfoViewController>(window.get());
    ASSERT_TRUE(profile);
    // The local profile's confirmation is answered with "ERASE" where a server account uses
    // "DELETE".
    platform.alerts().setNextAnswer("ERASE");
    QTest::mouseClick(profile->deleteRow->bButton, Qt::LeftButton);
    const AlertRequest* confirmation = waitForAlert(platform.alerts(), 1);
    ASSERT_TRUE(confirmation);
    EXPECT_EQ(confirmation->title, "Erase All My Data");
    EXPECT_EQ(confirmation->buttonTitles(), (QStringList{"ERASE", "Cancel"}));
    EXPECT_EQ(confirmation->buttons[0].style, AlertButtonStyle::Destructive);
    const AlertRequest* done = waitForAlert(platform.alerts(), 2);
    ASSERT_TRUE(done);
    EXPECT_EQ(done->title, "All your data has been erased");

    platform.alerts().answer("OK");
    // A new profile is signed in after the alert is closed, so the user may be missing for a
    // while. Both conditions are needed: a user is present and the list shows nothing of the old
    // one.
    ASSERT_TRUE(waitUntil([] {
        return FirebaseManager::shared().currentUser.has_value() && lists().signatures.empty();
    }, 10000));
    // The profile is replaced and not just emptied, so its id has to change.
    EXPECT_NE(FirebaseManager::shared().currentUser->id, erased);
    EXPECT_TRUE(waitUntil([&] { return !window->findChild<AccountViewController*>(); }));
    EXPECT_FALSE(shownScreen<AuthViewController>(window.get(), 300)) << "the user is left on a sheet";
    // The erasure is checked in each place that held data: the signatures on the server, the local
    // signatures, the settings of the old id and the account record in the data folder.
    EXPECT_TRUE(storedSignatures().empty());
    EXPECT_TRUE(AppSettings::localSignatures().loadLocalSignatures().empty());
    EXPECT_FALSE(settings.store().contains("accounts/" + erased + "/signatures")) << "nothing of it stays on the computer";
    EXPECT_FALSE(ServerStore(data.path().toStdString()).hasAccount(erased));

    bool storedAgain = false;
    // Set only when there is no error, unlike the first flag in this test, which marks mere
    // completion. A write that succeeds shows that the new profile is properly signed in.
    FirebaseManager::shared().addEmailSignature(signature, [&](auto error) { storedAgain = !error; });
    EXPECT_TRUE(waitUntil([&] { return storedAgain; })) << "the fresh profile cannot be used";
}

TEST_F(LocalAccountTest, UseAnInkvaneServerRecordsTheServerAndAsksForASignUpThere)
{
    openList();
    AccountViewController* account = openAccount();
    ASSERT_TRUE(account);

    // An address without a scheme is refused. The question is alert 1 and the refusal alert 2, and
    // the application stays in local mode.
    platform.alerts().setNextAnswer("Use Server", QStringLiteral("inkvane.example.com"));
    clickRow(account, 4);
    const AlertRequest* refused = waitForAlert(platform.alerts(), 2);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->title, "Not a server address");
    EXPECT_TRUE(FirebaseApp::isLocalMode());

    platform.alerts().setNextAnswer("Use Server", QStringLiteral("https://inkvane.example.com/"));
    clickRow(account, 4);
    // Leaving local mode is the sign that the address was accepted, so the file is read only after
    // that.
    ASSERT_TRUE(waitUntil([] { return !FirebaseApp::isLocalMode(); }));
    const auto services = nlohmann::json::parse(
        FileText::read(userConfig.filePath(QStringLiteral("Inkvane/services.json")).toStdString()));
    // The address was entered with a trailing slash and is stored without it. The same host serves
    // both the documents and the accounts.
    EXPECT_EQ(services["firestoreHost"], "https://inkvane.example.com");
    EXPECT_EQ(services["identityToolkitHost"], "https://inkvane.example.com");
    EXPECT_EQ(services["authEmulatorPaths"], false);
    // The running application has to use the new server as well, without waiting for a restart to
    // read the file.
    EXPECT_EQ(FirebaseApp::options().firestoreBase, QUrl("https://inkvane.example.com"));
    auto* signUp = shownScreen<SignUpViewController>(window.get(), 10000);
    ASSERT_TRUE(signUp);
    // The menu belonged to the local profile, so it has to be gone once the sign-up for the server
    // is shown.
    EXPECT_FALSE(window->findChild<AccountViewController*>());
}
