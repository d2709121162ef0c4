/*
 * Drives the sign-up, sign-in and Apple sign-in screens with simulated clicks against a test
 * backend, then checks what the user sees, what the shared managers hold and what the server
 * stored. The fixture builds the platform, settings and backend anew for each test, while
 * openList() starts the main window signed out so that the list presents the sign-up sheet. The
 * managers and signature lists are shared across tests, so SetUp and TearDown put the state they
 * touch back. Most work finishes on the event loop, which is why steps wait for a screen, an alert
 * or a flag before looking at results.
 */
#include "app/auth/AppleAuthLoginViewController.h"
#include "app/auth/AuthViewControllerDelegate.h"
#include "app/auth/SignInViewController.h"
#include "app/auth/SignUpViewController.h"
#include "app/kit/CheckableButton.h"
#include "app/kit/ScreenFactory.h"
#include "app/kit/StyledButton.h"
#include "app/kit/StyledTextField.h"
#include "app/list/SignatureTableViewController.h"
#include "app/root/AppScreens.h"
#include "app/root/MainWindow.h"
#include "cloud/FirestoreClient.h"
#include "cloud/UnavailableAppleSignInProvider.h"
#include "model/SignatureLists.h"
#include "platform/testing/TestPlatform.h"
#include "tests/app/AccessibilityAudit.h"
#include "tests/app/AppTestBackend.h"
#include "tests/app/AppTestSupport.h"
#include "tests/cloud/LogCapture.h"
#include "tests/cloud/TestAppleProvider.h"

#include <QLabel>

#include <httplib.h>

#include <gtest/gtest.h>

#include <thread>

using namespace inkvane;
using namespace inkvane::testing;
using nlohmann::json;

namespace {

// Writes the key set and hands back its path in one expression, so that the fixture can call it
// inside the initialiser of its backend member. The file lives in the caller's temporary folder
// and goes when that folder does.
std::filesystem::path appleKeySet(const TestAppleKeys& keys, const QTemporaryDir& folder)
{
    const auto file = std::filesystem::path(folder.path().toStdString()) / "apple-keys.json";
    keys.writeKeySet(file);
    return file;
}

// A document service that knows no user document and refuses to store
// one, so that creating the user record fails after a sign-up.
class RefusingDocuments {
public:
    // Binding happens on the constructing thread, so the port is known and base() is usable as
    // soon as the constructor returns. Only the accept loop runs on the second thread.
    RefusingDocuments()
    {
        // Every path answers that the document is missing, which the sign-up takes as a record
        // still to be created rather than as a failed read.
        server_.Get(".*", [](const httplib::Request&, httplib::Response& response) {
            response.status = 404;
            response.set_content(R"({"error":{"code":404,"message":"No document.","status":"NOT_FOUND"}})",
                                 "application/json");
        });
        // The write is where the sign-up fails. This message is the text the test later expects as
        // the title of the alert.
        server_.Patch(".*", [](const httplib::Request&, httplib::Response& response) {
            response.status = 503;
            response.set_content(R"({"error":{"code":503,"message":"The service is unavailable.","status":"UNAVAILABLE"}})",
                                 "application/json");
        });
        // One request per connection, so that no idle connection holds a worker waiting for
        // another request while the server stops.
        server_.set_keep_alive_max_count(1);
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
    }
    ~RefusingDocuments()
    {
        // Stopping makes listen_after_bind() return, and only then can the join finish. The thread
        // has to be joined before its member is destroyed, since destroying a joinable std::thread
        // ends the process.
        server_.stop();
        thread_.join();
    }
    QUrl base() const { return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port_)); }

private:
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
};

// Counts the calls instead of setting a flag, so that a test can tell one notification from two.
struct RecordingAuthListener : AuthViewControllerDelegate {
    int completions = 0;
    void didCompleteAuthentication() override { ++completions; }
};

// Gives each test its own platform, settings, Apple keys, backend and, once opened, main window.
// The members are declared in the order they need one another and are destroyed in reverse.
class AuthTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // These lists belong to the process, so entries from an earlier test would otherwise still
        // be there when the list screen opens.
        SignatureLists::shared().signatures.clear();
        SignatureLists::shared().templates.clear();
        AppScreens::registerAll();
    }
    void TearDown() override
    {
        // The window goes first, while the backend, settings and platform its screens use are
        // still alive; those members are destroyed only after TearDown.
        window.reset();
        // The authentication manager outlives the fixture. Without these two resets, a test's
        // Apple provider or an unticked "remember me" would carry over into the next test.
        FirebaseAuthManager::shared().setAppleSignInProvider(std::make_unique<UnavailableAppleSignInProvider>());
        FirebaseAuthManager::shared().setRemembersSignIn(true);
    }

    // The application's start without an account: the list asks for a sign-up.
    SignUpViewController* openList()
    {
        // Returns null if the sheet doesn't appear in time, so callers assert the result before
        // using it.
        auto* list = instantiateScreen<SignatureTableViewController>(ScreenGroup::Main);
        window = std::make_unique<MainWindow>(list);
        window->show();
        return shown<SignUpViewController>();
    }
    template <typename Screen>
    Screen* shown()
    {
        return shownScreen<Screen>(window.get());
    }
    // Looks for the common base class, so sign-up and sign-in sheets both count. It tests
    // visibility, not existence, because a closed screen may still be a child of the window for a
    // while. It is also true when no sheet was ever shown, so callers first wait for one to
    // appear.
    bool noSignInScreenLeft()
    {
        return waitUntil([&] {
            const auto screens = window->findChildren<AuthViewController*>();
            return std::none_of(screens.begin(), screens.end(), [](auto* screen) { return screen->isVisible(); });
        }, 10000);
    }
    // Uses the fixture's password, so a test can later sign in by typing that same member. The
    // account is left signed out.
    QString existingAccount(const QString& email, bool withRecord = true)
    {
        return backend.existingAccount(email, withRecord, password);
    }
    void fillIn(AuthViewController* screen, const QString& email, const QString& secret)
    {
        screen->tfEmail->setText(email);
        screen->tfPassword->setText(secret);
    }
    // `count` is a running total for the whole test, and answering an alert doesn't lower it:
    // after one answered alert, the next one is number 2.
    const AlertRequest* nextAlert(std::size_t count) { return waitForAlert(platform.alerts(), count); }

    const QString password = QStringLiteral("secret-password");
    TestPlatform platform;
    TempSettings settings;
    InstantOverlay instant;
    TestAppleKeys keys;
    QTemporaryDir folder;
    // `keys` and `folder` must stay declared above this member, because its initialiser uses both
    // to write the key file the backend is started with.
    AppTestBackend backend{appleKeySet(keys, folder), TestAppleKeys::audience};
    std::unique_ptr<MainWindow> window;
};

}  // namespace

// Provokes two refusals in one window: a sign-up for an address already taken, then a sign-in with
// a wrong password. Each must add exactly one alert to be answered, and the technical reason must
// reach the log only.
TEST_F(AuthTest, FailedSignUpAndSignInEachShowOneAlertAndKeepTheCauseForTheLog)
{
    existingAccount("taken@example.com");
    SignUpViewController* signUp = openList();
    ASSERT_TRUE(signUp);
    // The password differs from the account's on purpose. The switch below carries it to the
    // sign-in screen, where the same text becomes the wrong password without any retyping.
    fillIn(signUp, "taken@example.com", "another-password");
    QTest::mouseClick(signUp->bSignUpSignIn, Qt::LeftButton);
    const AlertRequest* refused = nextAlert(1);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->title, "Error: The email address is already in use by another account.");
    platform.alerts().answer("OK");

    // Capturing starts after the sign-up refusal, so the lines checked below can only come from
    // the switch and the sign-in.
    LogCapture log;
    QTest::mouseClick(signUp->bSwitchSignInSignUp, Qt::LeftButton);
    auto* signIn = shown<SignInViewController>();
    ASSERT_TRUE(signIn);
    EXPECT_EQ(signIn->tfEmail->text(), "taken@example.com");
    QTest::mouseClick(signIn->bSignUpSignIn, Qt::LeftButton);
    const AlertRequest* wrong = nextAlert(2);
    ASSERT_TRUE(wrong);
    EXPECT_EQ(wrong->title, "Error: Invalid Login Credentials");
    EXPECT_TRUE(wrong->message.isEmpty()) << "the cause is never shown";
    // The alert gives a general text, while the server's own code for the refusal is found in the
    // log.
    EXPECT_TRUE(log.containsPrefix("Error: INVALID_PASSWORD"));
    EXPECT_TRUE(log.containsPrefix("User Info: "));
    EXPECT_FALSE(FirebaseAuthManager::shared().currentAccount());
    EXPECT_TRUE(overlayIsFree());
}

// Audits the window once with each sheet on top. Comparing with an empty string makes a failure
// print what the audit found.
TEST_F(AuthTest, TheSignUpAndSignInScreensNameEveryControlForScreenReaders)
{
    SignUpViewController* signUp = openList();
    ASSERT_TRUE(signUp);
    EXPECT_EQ(AccessibilityAudit::unnamedElements(signUp->window()), "");
    QTest::mouseClick(signUp->bSwitchSignInSignUp, Qt::LeftButton);
    auto* signIn = shown<SignInViewController>();
    ASSERT_TRUE(signIn);
    EXPECT_EQ(AccessibilityAudit::unnamedElements(signIn->window()), "");
}

// Goes from sign-up to sign-in, back, and to sign-in again, then signs in. It pins down which text
// travels: the fields are copied forward to sign-in, but an edit there doesn't flow back.
TEST_F(AuthTest, SwitchingFromSignUpToSignInAndBackNeverStrandsTheUser)
{
    existingAccount("kim@example.com");
    SignUpViewController* signUp = openList();
    ASSERT_TRUE(signUp);
    fillIn(signUp, "kim@example.com", password);
    QTest::mouseClick(signUp->bSwitchSignInSignUp, Qt::LeftButton);
    auto* signIn = shown<SignInViewController>();
    ASSERT_TRUE(signIn);
    EXPECT_EQ(signIn->tfPassword->text(), password) << "both fields are carried across";
    EXPECT_FALSE(signIn->bSkip->isVisible()) << "skipping the list's required sign-in leads nowhere";

    // This address has no account. If it leaked back to the sign-up screen, the next switch would
    // carry it forward and the final sign-in would fail.
    signIn->tfEmail->setText("changed@example.com");
    QTest::mouseClick(signIn->bSwitchSignInSignUp, Qt::LeftButton);
    // Comparing pointers shows that it is the same screen object, where a fresh sign-up screen of
    // the same class would also look right.
    ASSERT_EQ(shown<SignUpViewController>(), signUp) << "the sign-up screen beneath is uncovered, not stacked again";
    EXPECT_EQ(signUp->tfEmail->text(), "kim@example.com");

    QTest::mouseClick(signUp->bSwitchSignInSignUp, Qt::LeftButton);
    signIn = shown<SignInViewController>();
    ASSERT_TRUE(signIn);
    QTest::mouseClick(signIn->bSignUpSignIn, Qt::LeftButton);
    // On failure the message lists the alert titles, which usually tell why the sheet stayed open.
    ASSERT_TRUE(noSignInScreenLeft()) << platform.alerts().titles().join(", ").toStdString();
    ASSERT_TRUE(FirebaseManager::shared().currentUser);
    EXPECT_EQ(FirebaseAuthManager::shared().currentAccount()->email, "kim@example.com");
    EXPECT_TRUE(overlayIsFree());
    EXPECT_EQ(platform.alerts().presented().size(), 0u);
}

// Opens the sign-in screen first, from a plain screen instead of the list, so a sign-up lies on
// top of it. Completing the upper one has to close both, leaving the opener presenting nothing.
TEST_F(AuthTest, SwitchingFromSignInToANewSignUpClosesBothOnceSignedUp)
{
    ViewController opener;
    opener.show();
    RecordingAuthListener listener;
    auto* signIn = instantiateScreen<SignInViewController>(ScreenGroup::Auth, true);
    signIn->delegate = &listener;
    opener.present(signIn);
    ASSERT_TRUE(waitUntil([&] { return signIn->isVisible(); }));
    // Skip is offered here, whereas the list's required sign-in in the test above hides it.
    EXPECT_TRUE(signIn->bSkip->isVisible());

    QTest::mouseClick(signIn->bSwitchSignInSignUp, Qt::LeftButton);
    // Searches under the opener, because this test never creates the fixture's window that shown()
    // looks in.
    auto* signUp = shownScreen<SignUpViewController>(&opener);
    ASSERT_TRUE(signUp);
    fillIn(signUp, "new@example.com", password);
    QTest::mouseClick(signUp->bSignUpSignIn, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return listener.completions > 0; }, 10000)) << platform.alerts().titles().join(", ").toStdString();
    // The wait above ends at the first notification. These extra turns of the event loop give a
    // second one the chance to arrive and be counted.
    QTest::qWait(50);
    EXPECT_EQ(listener.completions, 1) << "told once, by the screen that was uncovered";
    EXPECT_EQ(opener.presentedViewController(), nullptr);
    EXPECT_TRUE(FirebaseManager::shared().currentUser);
}

// Remember me, ticked as it starts: the next start of the application is
// signed in to the account and opens on its list, with no sheet.
TEST_F(AuthTest, ARememberedSignInSurvivesARestart)
{
    auto keyring = std::make_unique<MemoryCredentialStore>();
    // Ownership of the store moves into the backend on the next line, so this plain pointer is
    // only for looking inside. It is last used before the second connect() puts another store in
    // place.
    auto* kept = keyring.get();
    backend.connect(std::move(keyring));
    const QString uid = existingAccount("kept@example.com");
    SignUpViewController* signUp = openList();
    ASSERT_TRUE(signUp);
    QTest::mouseClick(signUp->bSwitchSignInSignUp, Qt::LeftButton);
    auto* signIn = shown<SignInViewController>();
    ASSERT_TRUE(signIn);
    EXPECT_TRUE(signIn->bRememberMe->isChecked());
    fillIn(signIn, "kept@example.com", password);
    QTest::mouseClick(signIn->bSignUpSignIn, Qt::LeftButton);
    ASSERT_TRUE(noSignInScreenLeft());
    // Taken as a value before the window and the store are replaced, since it is all that passes
    // from the first run to the second.
    const auto session = kept->load();
    ASSERT_TRUE(session) << "the sign-in is kept for the next run";

    // The next run knows only what the keyring kept.
    window.reset();
    // Clears the user in memory instead of calling signOut(), because ending a run is not the same
    // as signing out.
    FirebaseManager::shared().currentUser.reset();
    // A new store holding just the user id and its session stands for the keyring as the next
    // start finds it.
    auto restarted = std::make_unique<MemoryCredentialStore>();
    restarted->save(uid.toStdString(), *session);
    backend.connect(std::move(restarted));
    // The account is back as soon as connect() returns, without a wait, while the user record
    // below still has to be fetched.
    ASSERT_TRUE(FirebaseAuthManager::shared().currentAccount());
    EXPECT_EQ(FirebaseAuthManager::shared().currentAccount()->email, "kept@example.com");
    window = std::make_unique<MainWindow>(instantiateScreen<SignatureTableViewController>(ScreenGroup::Main));
    window->show();
    ASSERT_TRUE(waitUntil([] { return FirebaseManager::shared().currentUser.has_value(); }, 10000));
    EXPECT_EQ(FirebaseManager::shared().currentUser->id, uid.toStdString());
    EXPECT_TRUE(overlayIsFree());
    // Proving an absence uses up the whole timeout, hence 300 milliseconds instead of the usual
    // 5000. The base class covers both kinds of sheet.
    EXPECT_FALSE(shownScreen<AuthViewController>(window.get(), 300)) << "no sign-in is asked for";
}

// Separates two cases that look alike at sign-in. An account with no user document is given one,
// but a document that exists and can't be read leads to an alert and a sign-out, and stays
// untouched.
TEST_F(AuthTest, AnAccountWithoutUserDocumentGetsOneButAnUnreadableOneIsNeverReplaced)
{
    auto keyring = std::make_unique<MemoryCredentialStore>();
    auto* kept = keyring.get();
    backend.connect(std::move(keyring));
    // `false` leaves the user document out, so the sign-in below is what has to create it.
    const QString bare = existingAccount("bare@example.com", false);

    SignUpViewController* signUp = openList();
    ASSERT_TRUE(signUp);
    EXPECT_TRUE(signUp->lKeyringNotice->isVisible()) << "said before the keyring is first used";
    QTest::mouseClick(signUp->bRememberMe, Qt::LeftButton);
    EXPECT_FALSE(signUp->lKeyringNotice->isVisible());
    QTest::mouseClick(signUp->bSwitchSignInSignUp, Qt::LeftButton);
    auto* signIn = shown<SignInViewController>();
    ASSERT_TRUE(signIn);
    fillIn(signIn, "bare@example.com", password);
    // The sign-in screen has its own box, still ticked although the one on the sign-up screen was
    // cleared, so it needs its own click. The empty keyring checked below confirms this.
    QTest::mouseClick(signIn->bRememberMe, Qt::LeftButton);
    QTest::mouseClick(signIn->bSignUpSignIn, Qt::LeftButton);
    ASSERT_TRUE(noSignInScreenLeft());
    // Reads the server's store directly, so the check doesn't depend on the client code under
    // test.
    const auto stored = backend.store().fieldsOf("users/" + bare.toStdString());
    ASSERT_TRUE(stored);
    QStringList keys;
    for (const auto& [key, value] : stored->items())
        keys << QString::fromStdString(key);
    keys.sort();
    EXPECT_EQ(keys, (QStringList{"createdDate", "id", "imageUploadDetails"}));
    EXPECT_FALSE(kept->load()) << "not remembered: the sign-in lasts for this run only";

    // A user document that cannot be read is reported and left as it is.
    FirestoreClient raw(backend.config());
    bool written = false;
    // Leaves the document with `id` alone, lacking the `createdDate` and `imageUploadDetails` that
    // the created one had, which makes it unreadable as a user.
    raw.setDocument("users/" + bare.toStdString(), {{"id", {{"stringValue", bare.toStdString()}}}},
                    [&](auto) { written = true; });
    ASSERT_TRUE(waitUntil([&] { return written; }));
    // The window is still open, so signing out makes the list present a sign-up sheet again.
    FirebaseManager::shared().signOut();
    signUp = shown<SignUpViewController>();
    ASSERT_TRUE(signUp);
    // A snapshot from before the sign-in attempt, compared afterwards to show that nothing was
    // rewritten.
    const auto unreadable = backend.store().fieldsOf("users/" + bare.toStdString());
    fillIn(signUp, "bare@example.com", password);
    QTest::mouseClick(signUp->bSwitchSignInSignUp, Qt::LeftButton);
    signIn = shown<SignInViewController>();
    QTest::mouseClick(signIn->bSignUpSignIn, Qt::LeftButton);
    const AlertRequest* failure = nextAlert(1);
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->title, "Error");
    EXPECT_FALSE(failure->message.isEmpty());
    EXPECT_EQ(backend.store().fieldsOf("users/" + bare.toStdString()), unreadable);
    EXPECT_FALSE(FirebaseAuthManager::shared().currentAccount()) << "signed out, to sign in again";
    EXPECT_TRUE(signIn->isVisible());
    EXPECT_TRUE(overlayIsFree());
}

// Signs in through the manager before any window exists, so the sheet appears with an account
// already present but no usable record. It must report this once, sign out and stay open for
// another try.
TEST_F(AuthTest, AScreenThatAppearsSignedInWithoutAReadableRecordSignsOut)
{
    const QString uid = existingAccount("odd@example.com", false);
    std::optional<AuthAccount> account;
    FirebaseAuthManager::shared().signIn("odd@example.com", password, [&](auto signedIn, auto) { account = signedIn; });
    ASSERT_TRUE(waitUntil([&] { return account.has_value(); }, 10000));
    FirestoreClient raw(backend.config());
    bool written = false;
    // The document has a `name` but no `id`, so it exists and yet can't be read as a user.
    raw.setDocument("users/" + uid.toStdString(), {{"name", {{"stringValue", "Odd"}}}}, [&](auto) { written = true; });
    ASSERT_TRUE(waitUntil([&] { return written; }));

    SignUpViewController* signUp = openList();
    ASSERT_TRUE(signUp);
    const AlertRequest* failure = nextAlert(1);
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->title, "Error");
    EXPECT_FALSE(FirebaseAuthManager::shared().currentAccount());
    EXPECT_TRUE(signUp->isVisible());
    EXPECT_TRUE(overlayIsFree());
}

// Lets the account be created but not its user document. The half-finished sign-up must end signed
// out, with the sheet still there and the overlay down.
TEST_F(AuthTest, AUserRecordThatCannotBeCreatedEndsSignedOutWithTheOverlayFree)
{
    SignUpViewController* signUp = openList();
    ASSERT_TRUE(signUp);
    RefusingDocuments documents;
    // Only the document address is changed. Accounts still go to the test backend, so the sign-up
    // gets past its first step and fails at the second.
    ServicesConfig refusing = backend.config();
    refusing.firestoreBase = documents.base();
    FirebaseManager::shared().configure(refusing);

    fillIn(signUp, "unlucky@example.com", password);
    QTest::mouseClick(signUp->bSignUpSignIn, Qt::LeftButton);
    const AlertRequest* failure = nextAlert(1);
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->title, "The service is unavailable.");
    platform.alerts().answer("OK");
    // The sign-out may come only after the alert is answered, so it is waited for.
    EXPECT_TRUE(waitUntil([] { return !FirebaseAuthManager::shared().currentAccount(); }));
    EXPECT_TRUE(overlayIsFree());
    EXPECT_TRUE(signUp->isVisible()) << "asked to sign in again";
    // Points the shared manager back at the backend before the refusing server goes out of scope
    // with this test.
    FirebaseManager::shared().configure(backend.config());
}

// Runs the reset dialog with one typed address after another on the same screen. Each case raises
// two alerts, the dialog and then the outcome.
TEST_F(AuthTest, PasswordResetChecksTheAddressBeforeSendingIt)
{
    existingAccount("reset@example.com");
    SignUpViewController* signUp = openList();
    ASSERT_TRUE(signUp);
    signUp->tfEmail->setText("reset@example.com");
    struct Case {
        QString typed;
        QString answer;
    };
    // From top to bottom: nothing typed, a one-letter ending, a leading space that is refused and
    // not trimmed, a well-formed address without an account, and the address that works.
    const std::vector<Case> cases{
        {"", "Email cannot be empty"},
        {"reset@example.c", "must be valid e-mail"},
        {" reset@example.com", "must be valid e-mail"},
        {"nobody@example.com", "Error"},
        {"reset@example.com", "Instructions to reset your password have been sent to your e-mail at reset@example.com"},
    };
    // Grows by two per case: the first uses alerts 1 and 2, the fifth 9 and 10.
    std::size_t alerts = 0;
    for (const Case& c : cases) {
        // The answer has to be in place before the click, because the dialog takes it when it is
        // presented.
        platform.alerts().setNextAnswer("Send Reset", c.typed);
        QTest::mouseClick(signUp->bForgotPassword, Qt::LeftButton);
        const AlertRequest* dialog = nextAlert(++alerts);
        ASSERT_TRUE(dialog && dialog->textField);
        EXPECT_EQ(dialog->title, "Reset Password?");
        // The dialog starts from the screen's e-mail field each time, not from what was typed in
        // the previous case.
        EXPECT_EQ(dialog->textField->text, "reset@example.com");
        const AlertRequest* outcome = nextAlert(++alerts);
        ASSERT_TRUE(outcome) << c.typed.toStdString();
        EXPECT_EQ(outcome->title, c.answer) << c.typed.toStdString();
        platform.alerts().answer("OK");
        EXPECT_TRUE(overlayIsFree());
    }
}

// First shows that the Apple button is hidden without a provider, then runs three refusals and one
// success on a single sign-up screen.
TEST_F(AuthTest, SignInWithAppleIsOfferedOnlyWithAProviderAndEndsWithTheAppleScreenClosed)
{
    {
        SignUpViewController* signUp = openList();
        ASSERT_TRUE(signUp);
        EXPECT_FALSE(signUp->bSignUpWithApple->isVisible()) << "no provider that can work";
        // Closes this window so that the next one is opened with a provider already set, when the
        // button should be visible.
        window.reset();
    }
    using Answer = TestAppleProvider::Answer;
    struct Case {
        Answer answer;
        const char* logLine;
    };
    const std::vector<Case> refusals{
        {Answer::TokenForAnotherNonce, "Error: "},
        {Answer::NoToken, "Unable to fetch identity token"},
        {Answer::Cancelled, "Sign in with Apple errored: CANCELED The user canceled."},
    };
    SignUpViewController* signUp = nullptr;
    for (const Case& c : refusals) {
        // Replaces the provider for each case while the sign-up screen, once opened, is kept. That
        // shows the screen stays usable after every refusal.
        FirebaseAuthManager::shared().setAppleSignInProvider(std::make_unique<TestAppleProvider>(keys, "apple-1", c.answer));
        if (!signUp)
            signUp = openList();
        ASSERT_TRUE(signUp && signUp->bSignUpWithApple->isVisible());
        LogCapture log;
        QTest::mouseClick(signUp->bSignUpWithApple, Qt::LeftButton);
        // Waits for the Apple screen to exist before waiting for it to go; otherwise the second
        // wait could succeed before the screen had opened.
        ASSERT_TRUE(waitUntil([&] { return window->findChild<AppleAuthLoginViewController*>() != nullptr; }));
        EXPECT_TRUE(waitUntil([&] { return window->findChild<AppleAuthLoginViewController*>() == nullptr; }, 10000));
        // For a token with another nonce any log line will do, while the other two refusals must
        // log their exact text.
        EXPECT_TRUE(c.answer == Answer::TokenForAnotherNonce ? !log.lines().empty() : log.contains(c.logLine))
            << c.logLine;
        EXPECT_FALSE(FirebaseAuthManager::shared().currentAccount());
        EXPECT_TRUE(signUp->isVisible());
        EXPECT_TRUE(overlayIsFree());
    }

    // Without an answer argument the provider lets the sign-in succeed, on the same screen that
    // was refused three times.
    FirebaseAuthManager::shared().setAppleSignInProvider(std::make_unique<TestAppleProvider>(keys, "apple-1"));
    QTest::mouseClick(signUp->bSignUpWithApple, Qt::LeftButton);
    ASSERT_TRUE(noSignInScreenLeft()) << platform.alerts().titles().join(", ").toStdString();
    ASSERT_TRUE(FirebaseManager::shared().currentUser);
    EXPECT_TRUE(backend.store().fieldsOf("users/" + FirebaseManager::shared().currentUser->id));
    EXPECT_TRUE(overlayIsFree());
}
