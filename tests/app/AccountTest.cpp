#include "app/account/AccountInfoViewController.h"
#include "app/account/AccountTableViewCell.h"
#include "app/account/AccountViewController.h"
#include "app/auth/SignInViewController.h"
#include "app/auth/SignUpViewController.h"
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
#include "core/AppConfig.h"
#include "cloud/RestClient.h"
#include "model/SignatureLists.h"
#include "platform/testing/TestPlatform.h"
#include "tests/app/AppTestBackend.h"
#include "tests/app/AppTestSupport.h"
#include "tests/cloud/FakeStorage.h"

#include <QAction>
#include <QLabel>
#include <QListWidget>
#include <QUrlQuery>

#include <gtest/gtest.h>

using namespace inkvane;
using namespace inkvane::testing;

namespace {

SignatureLists& lists()
{
    return SignatureLists::shared();
}

// The application's window with an account signed in and its list loaded,
// driven from the Account menu.
class AccountTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        lists().signatures.clear();
        lists().templates.clear();
        AppScreens::registerAll();
    }
    void TearDown() override
    {
        window.reset();
        lists().signatures.clear();
    }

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
        QImage image(40, 40, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        bool uploaded = false;
        FirebaseImageManager::shared().uploadImage(image, nullptr, [&](auto) { uploaded = true; });
        ASSERT_TRUE(waitUntil([&] { return uploaded; }, 10000));
    }
    AccountViewController* openAccount()
    {
        window->findChild<QAction*>("actionAccountInformation")->trigger();
        return shownScreen<AccountViewController>(window.get());
    }
    QStringList rowTitles(AccountViewController* account)
    {
        QStringList titles;
        for (int row = 0; row < account->tableView->count(); ++row) {
            auto* cell = qobject_cast<AccountTableViewCell*>(account->tableView->itemWidget(account->tableView->item(row)));
            titles << cell->lTitle->text() + QLatin1Char(':') + cell->iconName();
        }
        return titles;
    }
    void clickRow(AccountViewController* account, int row)
    {
        const QRect place = account->tableView->visualItemRect(account->tableView->item(row));
        QTest::mouseClick(account->tableView->viewport(), Qt::LeftButton, {}, place.center());
    }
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
        platform.alerts().setNextAnswer("DELETE");
        QTest::mouseClick(info->deleteRow->bButton, Qt::LeftButton);
    }
    std::string supportEmail() const { return AppConfig::load().supportEmail; }
    QString failureTitle(const QString& description) const
    {
        return QStringLiteral("Oops, an error occurred. please contact us at ") + QString::fromStdString(supportEmail())
            + QStringLiteral(" for account deletion. \n") + description;
    }

    TestPlatform platform;
    TempSettings settings;
    InstantOverlay instant;
    AppTestBackend backend;
    std::unique_ptr<MainWindow> window;
};

}  // namespace

TEST_F(AccountTest, TheMenuFollowsTheUserAndItsRowsDoWhatTheySay)
{
    openListAs("ann@example.com");
    AccountViewController* account = openAccount();
    ASSERT_TRUE(account);
    EXPECT_EQ(rowTitles(account), (QStringList{"Account Info:ic_profile_circle", "Support:ic_message",
                                               "My Uploaded Files:photo.on.rectangle.angled", "Sign Out:ic_door"}));
    EXPECT_EQ(account->bClose->text(), "Done");
    EXPECT_TRUE(account->lAppVersion->text().contains(QLatin1Char('.')));
    EXPECT_EQ(account->lAppVersion->text(), AccountViewController::versionText());

    QTest::mouseClick(account->bTermsOfUse, Qt::LeftButton);
    QTest::mouseClick(account->bPrivacyPolicy, Qt::LeftButton);
    clickRow(account, 1);
    const QList<QUrl>& opened = platform.urlOpener().openedUrls();
    ASSERT_EQ(opened.size(), 3);
    EXPECT_EQ(opened[0], QUrl(QString::fromStdString(AppConfig::load().termsOfUseUrl)));
    EXPECT_EQ(opened[1], QUrl(QString::fromStdString(AppConfig::load().privacyPolicyUrl)));
    EXPECT_EQ(opened[2].scheme(), "mailto");
    EXPECT_EQ(opened[2].path(), QString::fromStdString(supportEmail()));
    EXPECT_EQ(QUrlQuery(opened[2]).queryItemValue("subject", QUrl::FullyDecoded), "Support Request: Inkvane App");

    clickRow(account, 2);
    auto* library = shownScreen<IconHelperViewController>(window.get());
    ASSERT_TRUE(library);
    EXPECT_EQ(library->imageOptions, IconHelperViewController::ImageOptions::UserUploads);
    library->actionCancel();
    ASSERT_EQ(shownScreen<AccountViewController>(window.get()), account);

    FirebaseManager::shared().signOut();
    account->reloadData();
    EXPECT_EQ(rowTitles(account), QStringList{"Sign Up/Sign In:ic_marker"});
    clickRow(account, 0);
    auto* signUp = shownScreen<SignUpViewController>(window.get());
    ASSERT_TRUE(signUp);
    EXPECT_TRUE(signUp->bSkip->isVisible());
    QTest::mouseClick(signUp->bSkip, Qt::LeftButton);
    EXPECT_EQ(shownScreen<AccountViewController>(window.get()), account) << "skipping goes back to the menu";
}

TEST_F(AccountTest, SigningOutClosesTheAccountScreensAndTheListAsksForASignIn)
{
    openListAs("lee@example.com", "Lee");
    AccountViewController* account = openAccount();
    ASSERT_TRUE(account);
    clickRow(account, 3);
    EXPECT_TRUE(lists().signatures.empty());
    EXPECT_FALSE(FirebaseManager::shared().currentUser);
    auto* signUp = shownScreen<SignUpViewController>(window.get());
    ASSERT_TRUE(signUp);
    EXPECT_FALSE(signUp->bSkip->isVisible());
    EXPECT_FALSE(window->findChild<AccountViewController*>());
}

TEST_F(AccountTest, TheNameIsSavedWhenTheScreenIsLeftAndOnlyAfterAnEdit)
{
    openListAs("max@example.com");
    const std::string user = "users/" + FirebaseManager::shared().currentUser->id;
    AccountInfoViewController* info = openAccountInfo();
    ASSERT_TRUE(info);
    EXPECT_EQ(info->emailRow->tfTextField->text(), "max@example.com");
    EXPECT_TRUE(info->emailRow->tfTextField->isReadOnly());
    EXPECT_FALSE(info->emailRow->svIncreaseDecreaseQuantity->isVisible());
    QTest::mouseClick(info->bDone, Qt::LeftButton);
    QTest::qWait(100);
    EXPECT_FALSE(backend.store().fieldsOf(user)->contains("name")) << "nothing is sent without an edit";

    info = openAccountInfo();
    ASSERT_TRUE(info);
    info->nameRow->tfTextField->setFocus();
    QTest::keyClicks(info->nameRow->tfTextField, "Max Mustermann");
    EXPECT_EQ(FirebaseManager::shared().currentUser->name, "Max Mustermann");
    QTest::mouseClick(info->bDone, Qt::LeftButton);
    EXPECT_TRUE(waitUntil([&] { return backend.store().fieldsOf(user)->contains("name"); }));
    EXPECT_EQ((*backend.store().fieldsOf(user))["name"]["stringValue"], "Max Mustermann");
}

TEST_F(AccountTest, DeletingLeavesNothingOnTheServerAndASignInAsAnotherAccountRefreshesTheList)
{
    backend.signUp("zoe@example.com");
    storeSignature("Zoe's");
    FirebaseManager::shared().signOut();

    openListAs("ned@example.com", "Ned's");
    const std::string uid = FirebaseManager::shared().currentUser->id;
    uploadImage();
    uploadImage();
    auto store = backend.store();
    ASSERT_EQ(store.filesAt("users/" + uid).size(), 2u);

    AccountInfoViewController* info = openAccountInfo();
    ASSERT_TRUE(info);
    deleteAccount(info);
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
    EXPECT_EQ(store.blobFileCount(), 0u);

    platform.alerts().answer("OK");
    auto* signUp = shownScreen<SignUpViewController>(window.get());
    ASSERT_TRUE(signUp);
    EXPECT_FALSE(signUp->bSkip->isVisible());
    EXPECT_FALSE(FirebaseManager::shared().currentUser);
    QTest::mouseClick(signUp->bSwitchSignInSignUp, Qt::LeftButton);
    auto* signIn = shownScreen<SignInViewController>(window.get());
    ASSERT_TRUE(signIn);
    signIn->tfEmail->setText("zoe@example.com");
    signIn->tfPassword->setText("secret-password");
    QTest::mouseClick(signIn->bSignUpSignIn, Qt::LeftButton);
    EXPECT_TRUE(waitUntil([&] { return info->emailRow->tfTextField->text() == "zoe@example.com"; }, 10000))
        << "the screen shows the account signed in";
    ASSERT_EQ(shownScreen<AccountInfoViewController>(window.get()), info);

    QTest::mouseClick(info->bDone, Qt::LeftButton);
    AccountViewController* account = shownScreen<AccountViewController>(window.get());
    ASSERT_TRUE(account);
    EXPECT_EQ(account->tableView->count(), 4);
    QTest::mouseClick(account->bClose, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([] {
        return lists().signatures.size() == 1 && lists().signatures[0].entries[0].detailText == "Zoe's";
    })) << "the list shows the new account's signatures";
}

TEST_F(AccountTest, AFailedDeletionKeepsTheAccountSignedInAndTheNextAttemptFinishes)
{
    openListAs("ivy@example.com", "Ivy's");
    const std::string uid = FirebaseManager::shared().currentUser->id;
    AccountInfoViewController* info = openAccountInfo();
    ASSERT_TRUE(info);

    FakeStorage failing;
    failing.listingError = CloudError::local("UNAVAILABLE", "The storage service is unavailable.");
    FirebaseManager::shared().setStorage(&failing);
    deleteAccount(info);
    const AlertRequest* failure = waitForAlert(platform.alerts(), 2);
    FirebaseManager::shared().setStorage(&FirebaseStorageService::shared());
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->title, failureTitle("The storage service is unavailable."));
    EXPECT_TRUE(FirebaseAuthManager::shared().currentAccount());
    EXPECT_TRUE(FirebaseManager::shared().currentUser);
    EXPECT_TRUE(backend.store().hasAccount(uid));
    EXPECT_TRUE(overlayIsFree());
    platform.alerts().answer("OK");

    deleteAccount(info);
    const AlertRequest* success = waitForAlert(platform.alerts(), 4);
    ASSERT_TRUE(success);
    EXPECT_EQ(success->title, "Success");
    EXPECT_FALSE(backend.store().hasAccount(uid));
    EXPECT_TRUE(backend.store().documentsAt("users/" + uid).empty());
}

TEST_F(AccountTest, ADeletionTheAccountServiceRefusesIsShownAndNothingClaimsSuccess)
{
    openListAs("gil@example.com");
    AccountInfoViewController* info = openAccountInfo();
    ASSERT_TRUE(info);
    // Deleted meanwhile from elsewhere: the service no longer knows the account.
    std::optional<QString> token;
    FirebaseAuthManager::shared().freshIdToken([&](auto idToken, auto) { token = idToken.value_or(QString()); });
    ASSERT_TRUE(waitUntil([&] { return token.has_value(); }, 10000));
    bool deletedElsewhere = false;
    RestClient().send(RestClient::jsonRequest("POST", backend.config().identityToolkitUrl("accounts:delete"),
                                              QByteArray::fromStdString(nlohmann::json{{"idToken", token->toStdString()}}.dump())),
                      [&](auto, auto error) { deletedElsewhere = !error; });
    ASSERT_TRUE(waitUntil([&] { return deletedElsewhere; }, 10000));

    deleteAccount(info);
    const AlertRequest* refusal = waitForAlert(platform.alerts(), 2);
    ASSERT_TRUE(refusal);
    EXPECT_TRUE(refusal->title.startsWith(failureTitle(QString()))) << refusal->title.toStdString();
    EXPECT_GT(refusal->title.size(), failureTitle(QString()).size()) << "the service's description follows";
    EXPECT_TRUE(FirebaseAuthManager::shared().currentAccount()) << "nothing claims the deletion succeeded";
    EXPECT_EQ(platform.alerts().titles().count("Success"), 0);

    platform.alerts().answer("OK");
    FirebaseManager::shared().currentUser.reset();
    deleteAccount(info);
    const AlertRequest* noRecord = waitForAlert(platform.alerts(), 4);
    ASSERT_TRUE(noRecord);
    EXPECT_EQ(noRecord->title, QStringLiteral("Oops, an error occurred. please contact us at ")
                                   + QString::fromStdString(supportEmail()) + QStringLiteral(" for account deletion."));
}
