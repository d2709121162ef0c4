// Local mode as the application and the CLI meet it: the user's own backend
// started (or found running) on the user's data, the local profile signed
// in without a password, and the account of an earlier version kept.
#include "cloud/EmbeddedBackend.h"
#include "cloud/FirebaseApp.h"
#include "cloud/FirebaseAuthManager.h"
#include "cloud/FirebaseManager.h"
#include "cloud/FirebaseUserDocument.h"
#include "cloud/LocalProfile.h"
#include "cloud/MemoryCredentialStore.h"
#include "cloud/RestClient.h"
#include "model/FirestoreValueCodec.h"
#include "model/SignatureEncoder.h"
#include "server/InkvaneServer.h"
#include "tests/cloud/Await.h"
#include "tests/server/ServerStore.h"

#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <httplib.h>

#include <mutex>
#include <thread>

namespace inkvane {
namespace {

using testing::await;
using testing::waitUntil;
using json = nlohmann::json;

// No starter content: these tests are about accounts.
const std::filesystem::path noResources = "/nonexistent-inkvane-resources";

// The text is the mark by which a test recognises its signature after a restart or a change of
// account.
Signature signatureSaying(const std::string& text)
{
    Signature signature = Signature::makeBlank("https://example.com/logo.png");
    signature.entries.push_back(SignatureEntry::makeNew());
    signature.entries.back().detailText = text;
    return signature;
}

class LocalProfileTest : public ::testing::Test {
protected:
    // Also runs when a failed ASSERT has left the test early. The data folder is a member, so it
    // still exists while the backend shuts down.
    ~LocalProfileTest() override { shutDown(); }

    // Start-up in local mode on the test's data folder.
    void startLocalMode(quint16 port = 0, const std::function<std::optional<QString>()>& savedSignIn = {})
    {
        // Port 0 lets the system choose a free port. The credential store is new on each start, so
        // a sign-in after a restart cannot come from a session kept in memory; it has to come from
        // the data folder.
        FirebaseApp::configure(FirebaseApp::startEmbeddedBackend(port, data(), noResources),
                               std::make_unique<MemoryCredentialStore>());
        // Needs the configured backend, so it comes second. The callback names the account to
        // prefer, and by default there is none.
        FirebaseApp::signInAsLocalProfile(savedSignIn);
    }
    void shutDown()
    {
        FirebaseManager::shared().currentUser.reset();
        // Connections kept open belong to the backend that is about to end, so they are dropped
        // before the next one starts.
        RestClient::clearConnectionCaches();
        FirebaseApp::shutDown();
    }
    std::filesystem::path data() const { return dataFolder.path().toStdString(); }

    // Loads the user record, creating it when there is none. The tests call this before they read
    // or store signatures.
    FirebaseUser loadProfile()
    {
        const auto [user, error] = await<std::optional<FirebaseUser>, std::optional<CloudError>>(
            [](auto done) { FirebaseManager::shared().loadOrCreateCurrentUser(done); });
        // The message is read only when the expectation fails, so an absent error is not
        // dereferenced.
        EXPECT_FALSE(error) << error->message.toStdString();
        return user.value_or(FirebaseUser{});
    }
    std::vector<Signature> signatures()
    {
        const auto [list, error] = await<std::optional<std::vector<Signature>>, std::optional<CloudError>>(
            [](auto done) { FirebaseManager::shared().getSignatures(done); });
        EXPECT_FALSE(error) << error->message.toStdString();
        return list.value_or(std::vector<Signature>{});
    }
    void store(const Signature& signature)
    {
        const auto [error] = await<std::optional<CloudError>>(
            [&](auto done) { FirebaseManager::shared().addEmailSignature(signature, done); });
        EXPECT_FALSE(error);
    }

    // Lives as long as the test, so a second start within one test finds the data of the first.
    QTemporaryDir dataFolder;
};

TEST_F(LocalProfileTest, TheProfileIsMadeOnFirstStartAndSignedInAtEveryStartWithoutAPassword)
{
    startLocalMode();
    ASSERT_TRUE(FirebaseApp::isLocalMode());
    const auto account = FirebaseAuthManager::shared().currentAccount();
    ASSERT_TRUE(account);
    // A profile made by local mode has no e-mail address, unlike an account that was signed up.
    EXPECT_TRUE(account->email.isEmpty());
    EXPECT_EQ(loadProfile().id, account->uid.toStdString());
    store(signatureSaying("Mine"));
    shutDown();

    startLocalMode();
    EXPECT_EQ(FirebaseAuthManager::shared().currentAccount()->uid, account->uid);
    loadProfile();
    ASSERT_EQ(signatures().size(), 1u);
    EXPECT_EQ(signatures()[0].entries[0].detailText, "Mine");
}

TEST_F(LocalProfileTest, ErasingLeavesAUsableEmptyProfile)
{
    startLocalMode();
    // Copied now, because the signed-in user is a different one after the fresh start.
    const std::string erased = loadProfile().id;
    store(signatureSaying("Gone soon"));
    // Erasing comes first and the new profile second. The test checks both ends: the new id is
    // recorded in the data folder, and the old account is gone from the server's store.
    const auto [error] = await<std::optional<CloudError>>(
        [&](auto done) { FirebaseManager::shared().deleteUserData(erased, done); });
    ASSERT_FALSE(error);
    FirebaseApp::startFreshLocalProfile();

    const FirebaseUser fresh = loadProfile();
    EXPECT_NE(fresh.id, erased);
    EXPECT_TRUE(signatures().empty());
    store(signatureSaying("New start"));
    EXPECT_EQ(signatures().size(), 1u);
    EXPECT_EQ(LocalProfile::recorded(data()), QString::fromStdString(fresh.id));
    EXPECT_FALSE(testing::ServerStore(data().string()).hasAccount(erased));
}

TEST_F(LocalProfileTest, ASecondProgramUsesTheRunningBackendAndTakesOverWhenItEnds)
{
    // Started directly and not through FirebaseApp, so it stands for the backend of another
    // running program on the same data.
    EmbeddedBackend first;
    first.start(0, data());
    const quint16 port = first.port();

    // The port is already taken by a backend of the same data, so local mode uses that one instead
    // of failing.
    startLocalMode(port);
    ASSERT_TRUE(FirebaseApp::isLocalMode());
    const std::string uid = loadProfile().id;
    store(signatureSaying("Through the other program's backend"));

    first.stop();
    RestClient::clearConnectionCaches();
    // The takeover happens some time after the first backend stops, so the port is polled. An
    // answer with whatever HTTP status counts, as it shows that a server is listening again.
    EXPECT_TRUE(waitUntil([&] {
        httplib::Client probe("127.0.0.1", port);
        return bool(probe.Get("/"));
    }, 10000)) << "the second program serves the data once the first has ended";
    // Forgets the loaded user so that the following calls have to ask the new backend; the same id
    // and the stored signature show that it serves the same data.
    FirebaseManager::shared().currentUser.reset();
    EXPECT_EQ(loadProfile().id, uid);
    EXPECT_EQ(signatures().size(), 1u);
}

// A program of someone else holding the port hears a challenge and nothing
// else: no password, no token, no signature.
TEST_F(LocalProfileTest, AnotherProgramOnThePortGetsNoCredentialAndTheUserIsToldWhatToDo)
{
    httplib::Server stranger;
    std::mutex heardLock;
    std::vector<std::string> heard;
    // Replaces the library's default socket options, which may include SO_REUSEPORT. With that
    // option a second socket could listen on the same port, and the port would not count as taken.
    stranger.set_socket_options([](socket_t socket) {
        const int yes = 1;
        setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
    });
    stranger.Post(".*", [&](const httplib::Request& request, httplib::Response& response) {
        // Handlers run on the server's own threads, so the list is guarded while it grows.
        std::lock_guard lock(heardLock);
        heard.push_back(request.path + " " + request.body + " " + request.get_header_value("Authorization"));
        // Answers as a backend would but with an invented proof, so the test also covers a program
        // that pretends to be the user's own.
        response.set_content(R"({"proof":"made up"})", "application/json");
    });
    const int port = stranger.bind_to_any_port("127.0.0.1");
    std::thread listener([&] { stranger.listen_after_bind(); });
    // stop() has an effect only on a running server. Without this wait an early stop() could be
    // lost and join() would then block.
    while (!stranger.is_running()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    try {
        startLocalMode(static_cast<quint16>(port));
        ADD_FAILURE() << "local mode started on a port another program holds";
    } catch (const std::runtime_error& error) {
        EXPECT_THAT(error.what(), ::testing::HasSubstr("taken by another program"));
        EXPECT_THAT(error.what(), ::testing::HasSubstr("\"embeddedBackendPort\""));
    }
    // Stopped and joined before the assertions: a failing ASSERT leaves the test, and destroying a
    // joinable thread would end the program. After the join the list can be read without the lock.
    stranger.stop();
    listener.join();
    // One request in total: after the wrong proof nothing further was sent. The text recorded for
    // it holds path, body and Authorization header, so a credential in one of them would be seen.
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_THAT(heard[0], ::testing::StartsWith("/inkvane/v1/owner:prove {\"challenge\":"));
}

TEST_F(LocalProfileTest, AServerOfOtherDataOnThePortIsAStrangerToo)
{
    QTemporaryDir otherData;
    EmbeddedBackend someoneElses;
    // This is a real backend that does answer the challenge, but for a different data folder, so
    // its proof must not be accepted either.
    someoneElses.start(0, otherData.path().toStdString());
    EXPECT_THROW(startLocalMode(someoneElses.port()), std::runtime_error);
}

// The layout of the version before: e-mail accounts on the embedded
// backend's data, one of them signed in with its session in the keyring.
class UpgradeTest : public LocalProfileTest {
protected:
    // What signing up returned: the ID token authorises the requests that fill the account, and
    // the refresh token goes into the saved session.
    struct PreviousAccount {
        std::string uid;
        std::string idToken;
        std::string refreshToken;
    };

    // Accounts in this order, each with one signature saying its e-mail.
    std::vector<PreviousAccount> previousVersionData(const std::vector<std::string>& emails)
    {
        ServerOptions options;
        options.dataDirectory = data();
        options.emulatorEndpoints = true;
        // Runs a server directly on the test's data folder and fills it over HTTP, so the upgrade
        // starts from data as a server writes it.
        InkvaneServer previous(options);
        previous.start();
        httplib::Client client(previous.baseUrl());
        std::vector<PreviousAccount> accounts;
        for (const auto& email : emails) {
            const auto signUp = client.Post("/identitytoolkit.googleapis.com/v1/accounts:signUp?key=k",
                                            json{{"email", email}, {"password", "old-password"}}.dump(), "application/json");
            const auto answer = json::parse(signUp->body);
            accounts.push_back({answer["localId"], answer["idToken"], answer["refreshToken"]});
            // Each document is written with the token of the account that owns it.
            httplib::Headers bearer{{"Authorization", "Bearer " + accounts.back().idToken}};
            FirebaseUser user;
            user.id = accounts.back().uid;
            user.name = "Name of " + email;
            const auto userDocument = client.Patch(
                "/v1/projects/inkvane/databases/(default)/documents/users/" + user.id, bearer,
                json{{"fields", FirebaseUserDocument::toFields(user)}}.dump(), "application/json");
            EXPECT_EQ(userDocument->status, 200) << userDocument->body;
            const auto document = "/v1/projects/inkvane/databases/(default)/documents/users/"
                + accounts.back().uid + "/signatures/" + email;
            // The e-mail serves as the signature's id, its text and the document's name, so a test
            // can tell whose signature it got.
            Signature signature = signatureSaying(email);
            signature.id = email;
            // The signature is first encoded as plain JSON and then turned into the typed field
            // values that Firestore documents use.
            const json fields = FirestoreValueCodec::toFields(json::parse(SignatureEncoder::toJsonText(signature)));
            const auto stored = client.Patch(document, bearer, json{{"fields", fields}}.dump(), "application/json");
            EXPECT_EQ(stored->status, 200) << stored->body;
            // Keeps the sign-in times of the accounts apart, since one test depends on which
            // account signed in last.
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // The folder has to be released before local mode starts its own backend on it.
        previous.stop();
        return accounts;
    }
};

TEST_F(UpgradeTest, TheAccountThatWasSignedInBecomesTheLocalProfileWithEverythingItHad)
{
    // The account to be kept is the first of the two, not the one signed in last. Its selection
    // can therefore only come from the saved sign-in.
    const auto accounts = previousVersionData({"kept@example.com", "later@example.com"});
    MemoryCredentialStore keyring;
    keyring.save(accounts[0].uid, json{{"uid", accounts[0].uid}, {"email", "kept@example.com"}, {"refreshToken", accounts[0].refreshToken}}
                     .dump());

    startLocalMode(0, [&] { return std::optional(QString::fromStdString(json::parse(*keyring.load())["uid"])); });

    EXPECT_EQ(FirebaseAuthManager::shared().currentAccount()->uid.toStdString(), accounts[0].uid);
    EXPECT_EQ(loadProfile().name, "Name of kept@example.com");
    const auto kept = signatures();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].id, "kept@example.com");
    testing::ServerStore stored(data().string());
    EXPECT_TRUE(stored.hasAccount(accounts[1].uid)) << "nothing is deleted from the backend";
    // The account that was not chosen keeps both of its documents, so the upgrade selects an
    // account without merging or removing the others.
    EXPECT_EQ(stored.documentsAt("users/" + accounts[1].uid).size(), 2u) << "its user record and signature";

    shutDown();
    // This time no saved sign-in is offered. Choosing by the latest sign-in would give the second
    // account, so getting the first again shows that the earlier choice was recorded.
    startLocalMode(0, [] { return std::optional<QString>(); });
    EXPECT_EQ(FirebaseAuthManager::shared().currentAccount()->uid.toStdString(), accounts[0].uid)
        << "the choice is remembered";
}

TEST_F(UpgradeTest, WithoutASavedSignInTheAccountSignedInLastIsKept)
{
    const auto accounts = previousVersionData({"first@example.com", "last@example.com"});
    // The saved id matches no account in this data, so it is passed over and the latest sign-in
    // decides: the second of the two accounts.
    startLocalMode(0, [] { return std::optional(QStringLiteral("an account of another backend")); });
    EXPECT_EQ(FirebaseAuthManager::shared().currentAccount()->uid.toStdString(), accounts[1].uid);
    EXPECT_EQ(loadProfile().name, "Name of last@example.com");
    ASSERT_EQ(signatures().size(), 1u);
    EXPECT_EQ(signatures()[0].id, "last@example.com");
}

}  // namespace
}  // namespace inkvane
