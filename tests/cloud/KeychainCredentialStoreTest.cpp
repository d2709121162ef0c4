/*
 * Tests that saved sign-ins of the application and the command-line program stay apart in the
 * desktop keyring, with one entry per program and account. Two tests work on the credential store
 * directly, including the single shared entry that was used earlier, and the third drives sign-in
 * and sign-out through the authentication manager against a test backend. The keyring is real and
 * outlasts a test, so the fixture erases the known entries before each one.
 */
#include "cloud/FirebaseAuthManager.h"
#include "cloud/FirebaseManager.h"
#include "cloud/KeychainCredentialStore.h"
#include "tests/cloud/Await.h"
#include "tests/cloud/TestBackend.h"

#include <QEventLoop>
#include <qt6keychain/keychain.h>

#include <gtest/gtest.h>

// Runs against the desktop keyring of the session (tests/cloud/with-keyring.sh).
namespace inkvane {
namespace {

// Makes a new store on each call, so what a test loads has to come from the keyring and not from
// the object that saved it.
KeychainCredentialStore application() { return KeychainCredentialStore(nullptr, KeychainCredentialStore::applicationProgram); }
KeychainCredentialStore cli() { return KeychainCredentialStore(nullptr, KeychainCredentialStore::cliProgram); }

// Starts a keychain job and runs a local event loop until it has finished, so the caller can read
// the result right after.
template <typename Job>
void run(Job& job)
{
    // By default a job deletes itself when it is done. These jobs live on the caller's stack, and
    // their error is read afterwards.
    job.setAutoDelete(false);
    QEventLoop loop;
    // Connected before the start, so that the finished signal cannot be missed and leave the loop
    // running.
    QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
    job.start();
    loop.exec();
}

// The one entry earlier versions kept for both programs.
void writeEarlierSharedEntry(const std::string& session)
{
    QKeychain::WritePasswordJob job(QStringLiteral("Inkvane"));
    job.setKey(QStringLiteral("session"));
    job.setTextData(QString::fromStdString(session));
    run(job);
    ASSERT_EQ(job.error(), QKeychain::NoError) << job.errorString().toStdString();
}

// The result is ignored on purpose: during set-up the entry is often not there, and that is no
// failure.
void eraseEntry(const QString& key)
{
    QKeychain::DeletePasswordJob job(QStringLiteral("Inkvane"));
    job.setKey(key);
    run(job);
}

class KeychainCredentialStoreTest : public ::testing::Test {
protected:
    // Every test starts from a keyring holding nothing of Inkvane's.
    void SetUp() override
    {
        // Covers the entry of each program, the earlier shared entry, and those of the accounts
        // "ann" and "bob" that the first two tests save.
        for (const char* key : {"application", "cli", "session", "application:ann", "application:bob", "cli:ann", "cli:bob"})
            eraseEntry(QString::fromLatin1(key));
    }
};

TEST_F(KeychainCredentialStoreTest, EachProgramAndAccountHasAnEntryOfItsOwn)
{
    cli().save("ann", "ann in the cli");
    application().save("ann", "ann in the application");
    // The order of the saves matters: load() returns the account saved last, so bob replaces ann
    // for the application, while ann's entry remains and can be removed by itself.
    application().save("bob", "bob in the application");
    EXPECT_EQ(application().load(), "bob in the application") << "the account saved last";
    EXPECT_EQ(cli().load(), "ann in the cli");

    EXPECT_TRUE(application().remove("ann"));
    EXPECT_EQ(application().load(), "bob in the application") << "another account's session stays";
    EXPECT_EQ(cli().load(), "ann in the cli") << "the other program's session stays";

    // Bob's entry has not been removed here; load() comes back empty because the program no longer
    // knows which account was last.
    application().forgetLast();
    EXPECT_FALSE(application().load());
    application().save("ann", "ann again");
    EXPECT_TRUE(application().remove("ann"));
    EXPECT_FALSE(application().load());
    EXPECT_EQ(cli().load(), "ann in the cli");
}

TEST_F(KeychainCredentialStoreTest, TheEntryOfEarlierVersionsServesUntilAProgramKeepsItsOwnAndGoesWithItsAccount)
{
    // The uid inside the text ties the shared entry to its account: remove("ann") at the end of
    // the test clears it for that reason.
    const std::string earlier = R"({"uid": "ann", "email": "ann@example.com", "refreshToken": "r"})";
    writeEarlierSharedEntry(earlier);
    EXPECT_EQ(application().load(), earlier) << "nobody is signed out by the upgrade";
    EXPECT_EQ(cli().load(), earlier);

    application().save("bob", "bob in the application");
    EXPECT_EQ(application().load(), "bob in the application");
    // Bob's removal leaves the application without a session. Falling back to the shared entry
    // here would sign in an account the user had already moved on from.
    EXPECT_TRUE(application().remove("bob"));
    EXPECT_FALSE(application().load()) << "the earlier entry is not read once the program kept its own";
    EXPECT_EQ(cli().load(), earlier);

    EXPECT_TRUE(cli().remove("ann"));
    EXPECT_FALSE(cli().load());
}

// The application and inkvane-cli signed in to the same account: what the
// application does to its sign-in never touches the CLI's.
TEST_F(KeychainCredentialStoreTest, SigningOutOrASignInNotRememberedInTheApplicationLeavesTheCliSession)
{
    testing::TestBackend backend;
    auto& auth = FirebaseAuthManager::shared();
    backend.connect(std::make_unique<KeychainCredentialStore>(nullptr, KeychainCredentialStore::cliProgram));
    const auto [ann, annError] = testing::await<std::optional<AuthAccount>, std::optional<CloudError>>(
        [&](auto done) { auth.createAccount("ann@example.com", "secret-1", done); });
    ASSERT_TRUE(ann);
    // Kept to be compared at the end, when it must be unchanged after all that the application
    // did.
    const auto cliSession = cli().load();
    ASSERT_TRUE(cliSession);

    // Connecting again with the other program's store plays the part of the application on the
    // same backend.
    backend.connect(std::make_unique<KeychainCredentialStore>(nullptr, KeychainCredentialStore::applicationProgram));
    EXPECT_FALSE(auth.currentAccount()) << "the application has kept nothing yet";
    testing::await<std::optional<AuthAccount>, std::optional<CloudError>>(
        [&](auto done) { auth.signIn("ann@example.com", "secret-1", done); });
    ASSERT_TRUE(application().load());
    auth.signOut();
    EXPECT_FALSE(application().load());

    // Account creation also signs in, so bob's session is the one that must not be written to the
    // keyring.
    auth.setRemembersSignIn(false);
    testing::await<std::optional<AuthAccount>, std::optional<CloudError>>(
        [&](auto done) { auth.createAccount("bob@example.com", "secret-1", done); });
    // Put back at once, as the authentication manager is shared with the tests that follow.
    auth.setRemembersSignIn(true);
    EXPECT_FALSE(application().load());
    EXPECT_EQ(cli().load(), cliSession);
}

}  // namespace
}  // namespace inkvane
