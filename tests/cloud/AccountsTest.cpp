/*
 * Exercises password accounts, saved sessions and token refresh of the shared FirebaseAuthManager
 * against a test backend. The fixture's helpers run the event loop until a callback reports, so a
 * test reads from top to bottom. Because the manager is shared, sign-in state carries from step to
 * step, and tests sign out where the next check needs it. Session tests give away a
 * MemoryCredentialStore but keep a raw pointer to look inside it. One test holds back the token
 * service so that a sign-out and another sign-in come between a refresh and its answer.
 */
#include "cloud/FirebaseAuthManager.h"
#include "cloud/UnavailableAppleSignInProvider.h"
#include "tests/cloud/Await.h"
#include "tests/cloud/HoldingProxy.h"
#include "tests/cloud/TestBackend.h"

#include <gtest/gtest.h>

namespace inkvane {
namespace {

using testing::await;
using testing::TestBackend;
using AccountResult = std::tuple<std::optional<AuthAccount>, std::optional<CloudError>>;

// The helpers return once the completion has run. If it never runs, await records a test failure
// and returns empty optionals, so an empty error alone does not prove success.
class AccountsTest : public ::testing::Test {
protected:
    AccountResult createAccount(const QString& email, const QString& password)
    {
        return await<std::optional<AuthAccount>, std::optional<CloudError>>(
            [&](auto done) { auth.createAccount(email, password, done); });
    }
    AccountResult signIn(const QString& email, const QString& password)
    {
        return await<std::optional<AuthAccount>, std::optional<CloudError>>(
            [&](auto done) { auth.signIn(email, password, done); });
    }
    std::optional<CloudError> deleteAccount()
    {
        // The completion gives one value, so await returns a one-element tuple, unpacked here to
        // the bare error. Empty means the account was deleted.
        return std::get<0>(await<std::optional<CloudError>>([&](auto done) { auth.deleteCurrentAccount(done); }));
    }
    std::tuple<std::optional<QString>, std::optional<CloudError>> idToken()
    {
        return await<std::optional<QString>, std::optional<CloudError>>([&](auto done) { auth.freshIdToken(done); });
    }

    TestBackend backend;
    FirebaseAuthManager& auth = FirebaseAuthManager::shared();
};

TEST_F(AccountsTest, CreatedAccountIsSignedInUntilSignOut)
{
    EXPECT_FALSE(auth.currentAccount());
    const auto [account, error] = createAccount("ann@example.com", "secret-1");
    ASSERT_FALSE(error) << error->message.toStdString();
    ASSERT_TRUE(account);
    EXPECT_FALSE(account->uid.isEmpty());
    EXPECT_EQ(account->email, "ann@example.com");
    EXPECT_EQ(auth.currentAccount()->uid, account->uid);
    const auto [token, tokenError] = idToken();
    EXPECT_TRUE(token && !token->isEmpty());

    auth.signOut();
    EXPECT_FALSE(auth.currentAccount());
    const auto [again, signInError] = signIn("ann@example.com", "secret-1");
    ASSERT_TRUE(again);
    EXPECT_EQ(again->uid, account->uid);
}

TEST_F(AccountsTest, RefusalsCarryTheServiceCodeAndAReadableMessage)
{
    createAccount("bob@example.com", "secret-1");
    // Creating the account signed Bob in. Without this sign-out, the later checks that nobody is
    // signed in could not tell whether a refused attempt had signed someone in.
    auth.signOut();
    const auto [duplicate, duplicateError] = createAccount("bob@example.com", "secret-2");
    EXPECT_FALSE(duplicate);
    ASSERT_TRUE(duplicateError);
    EXPECT_EQ(duplicateError->code, "EMAIL_EXISTS");
    EXPECT_EQ(duplicateError->localizedDescription(), "The email address is already in use by another account.");
    EXPECT_FALSE(auth.currentAccount());

    const auto [wrong, wrongError] = signIn("bob@example.com", "not-it");
    EXPECT_FALSE(wrong);
    ASSERT_TRUE(wrongError);
    EXPECT_FALSE(wrongError->localizedDescription().isEmpty());
    EXPECT_FALSE(auth.currentAccount());

    const auto [weak, weakError] = createAccount("carl@example.com", "1");
    ASSERT_TRUE(weakError);
    EXPECT_EQ(weakError->code, "WEAK_PASSWORD");
}

TEST_F(AccountsTest, PasswordResetReportsTheOutcome)
{
    createAccount("dora@example.com", "secret-1");
    // The completion carries just an error, so sent holds that error, and an empty value means the
    // reset was accepted.
    const auto [sent] = await<std::optional<CloudError>>([&](auto done) { auth.sendPasswordReset("dora@example.com", done); });
    EXPECT_FALSE(sent);
    const auto [badAddress] = await<std::optional<CloudError>>([&](auto done) { auth.sendPasswordReset("not an address", done); });
    ASSERT_TRUE(badAddress);
    EXPECT_FALSE(badAddress->localizedDescription().isEmpty());
}

TEST_F(AccountsTest, SessionSurvivesARestartThroughTheKeyringAndRefreshes)
{
    auto keyring = std::make_unique<MemoryCredentialStore>();
    // Ownership of the store moves away in connect, so this pointer is the way to read it
    // afterwards. It must not be used after the second connect, when the first store may be gone.
    auto* kept = keyring.get();
    backend.connect(std::move(keyring));
    const auto [account, error] = createAccount("eve@example.com", "secret-1");
    ASSERT_TRUE(account);
    const auto saved = kept->load();
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->find("secret-1"), std::string::npos) << "the password is never kept";

    // A new run: only the keyring's session is known.
    auto restarted = std::make_unique<MemoryCredentialStore>();
    // The second store starts empty and gets just this text under the account's uid, so nothing
    // else from the first keyring can help the restored session.
    restarted->save(account->uid.toStdString(), *saved);
    backend.connect(std::move(restarted));
    ASSERT_TRUE(auth.currentAccount());
    EXPECT_EQ(auth.currentAccount()->uid, account->uid);
    EXPECT_EQ(auth.currentAccount()->email, "eve@example.com");
    const auto [token, tokenError] = idToken();
    ASSERT_FALSE(tokenError) << tokenError->message.toStdString();
    EXPECT_TRUE(token);
}

TEST_F(AccountsTest, ASignInNotRememberedLastsThisRunAndLeavesOtherAccountsSessions)
{
    auto keyring = std::make_unique<MemoryCredentialStore>();
    auto* kept = keyring.get();
    backend.connect(std::move(keyring));
    const auto [gus, gusError] = createAccount("gus@example.com", "secret-1");
    ASSERT_TRUE(gus);
    const auto gusSession = kept->load();
    ASSERT_TRUE(gusSession);

    auth.setRemembersSignIn(false);
    const auto [account, error] = createAccount("hal@example.com", "secret-1");
    // Put back before the first ASSERT, because a failing ASSERT leaves the test and the shared
    // manager could keep the flag at false. Turning it on now must not save Hal's session after
    // the fact, which the sessionOf check on his uid confirms.
    auth.setRemembersSignIn(true);
    ASSERT_TRUE(account);
    EXPECT_EQ(auth.currentAccount()->email, "hal@example.com");
    // load gives the session the next run would resume, sessionOf the one stored for a given uid.
    // They differ here: load is empty while Gus's entry is still there unchanged.
    EXPECT_FALSE(kept->load()) << "the next run must not sign in to the earlier account";
    EXPECT_EQ(kept->sessionOf(gus->uid.toStdString()), gusSession) << "another account's session is never erased";
    EXPECT_FALSE(kept->sessionOf(account->uid.toStdString()));
    const auto [token, tokenError] = idToken();
    EXPECT_TRUE(token) << "the session works for this run";

    signIn("gus@example.com", "secret-1");
    EXPECT_TRUE(kept->load()) << "remembered again by default";
}

TEST_F(AccountsTest, SavedSessionThatTheServiceNoLongerHonoursEndsAtTheFirstRefresh)
{
    auto keyring = std::make_unique<MemoryCredentialStore>();
    keyring->save("gone", R"({"uid": "gone", "email": "gone@example.com", "refreshToken": "not-a-token"})");
    auto* kept = keyring.get();
    backend.connect(std::move(keyring));
    // The account is there as soon as the store is connected, before a token is asked for, so the
    // bad refresh token comes to light only at idToken.
    ASSERT_TRUE(auth.currentAccount());
    const auto [token, error] = idToken();
    EXPECT_FALSE(token);
    ASSERT_TRUE(error);
    EXPECT_FALSE(auth.currentAccount());
    EXPECT_FALSE(kept->load()) << "the dead session is removed from the keyring";
}

// The account an ID token was issued to (its "user_id" claim).
std::string accountOfToken(const QString& idToken)
{
    // An ID token has three parts separated by dots, and section takes the middle one: "a.b.c"
    // gives "b". It is Base64 in the URL alphabet, with - and _ for + and /, hence the explicit
    // option.
    const auto payload = QByteArray::fromBase64(idToken.section('.', 1, 1).toLatin1(), QByteArray::Base64UrlEncoding);
    return nlohmann::json::parse(payload.toStdString(), nullptr, false).value("user_id", "");
}

TEST_F(AccountsTest, RefreshAnsweringAfterSignOutNeverReachesTheNextAccount)
{
    auto annKeyring = std::make_unique<MemoryCredentialStore>();
    auto* annKept = annKeyring.get();
    backend.connect(std::move(annKeyring));
    ASSERT_TRUE(std::get<0>(createAccount("ann@example.com", "secret-1")));
    const auto annSession = annKept->load();
    auth.signOut();
    ASSERT_TRUE(std::get<0>(createAccount("ben@example.com", "secret-1")));
    auth.signOut();

    // Ann's session comes back from the keyring and needs a refresh, which
    // the token service answers late.
    testing::HoldingProxy tokenService(backend.server().port());
    auto config = backend.config();
    // Only token refreshes go through the proxy. Account requests still reach the backend
    // directly, so Ben can sign in while Ann's refresh is held.
    config.secureTokenBase = tokenService.url();
    auto keyring = std::make_unique<MemoryCredentialStore>();
    keyring->save("ann", *annSession);
    auto* kept = keyring.get();
    FirebaseApp::configure(config, std::move(keyring));
    std::optional<std::tuple<std::optional<QString>, std::optional<CloudError>>> annWaiter;
    // Called without await, which would wait for an answer the proxy is holding. The callback's
    // arrival is seen by annWaiter getting a value.
    auth.freshIdToken([&](auto token, auto error) { annWaiter.emplace(token, error); });

    auth.signOut();
    // Nothing waits between sign-out and this check, so the callback must have run by the time
    // signOut returns.
    ASSERT_TRUE(annWaiter) << "sign-out tells whoever waits for a token";
    EXPECT_FALSE(std::get<0>(*annWaiter));
    EXPECT_EQ(std::get<1>(*annWaiter)->code, "NOT_SIGNED_IN");
    const auto [ben, benError] = signIn("ben@example.com", "secret-1");
    ASSERT_TRUE(ben);
    const auto benSession = kept->load();

    tokenService.release();
    ASSERT_TRUE(testing::waitUntil([&] { return tokenService.answered() == 1; }));
    // Time for the late answer to arrive; before the fix it took Ben's session over here.
    static_cast<void>(testing::waitUntil([&] { return kept->load() != benSession; }, 500));
    EXPECT_EQ(kept->load(), benSession) << "Ben's keyring entry was overwritten";
    EXPECT_EQ(auth.currentAccount()->uid, ben->uid);
    // The keyring could be right while the manager works with the wrong session, so the owner of
    // the token it hands out is checked too.
    const auto [token, tokenError] = idToken();
    ASSERT_TRUE(token);
    EXPECT_EQ(accountOfToken(*token), ben->uid.toStdString());
}

TEST_F(AccountsTest, DeletedAccountIsGoneAndSignedOut)
{
    createAccount("finn@example.com", "secret-1");
    EXPECT_FALSE(deleteAccount());
    EXPECT_FALSE(auth.currentAccount());
    const auto [account, error] = signIn("finn@example.com", "secret-1");
    EXPECT_FALSE(account);
    EXPECT_TRUE(error);
    const auto noAccount = deleteAccount();
    ASSERT_TRUE(noAccount);
    EXPECT_EQ(noAccount->code, "NOT_SIGNED_IN");
}

TEST_F(AccountsTest, AppleSignInWithoutAProviderFailsAsAnAuthorisation)
{
    struct Screen : AppleSignInScreen {
        QString nonce;
        std::optional<CloudError> failure;
        void setCurrentNonce(const QString& rawNonce) override { nonce = rawNonce; }
        void authorizationDidComplete(const AppleIdCredential&) override {}
        void authorizationDidFail(const CloudError& error) override { failure = error; }
    } screen;
    auth.setAppleSignInProvider(std::make_unique<UnavailableAppleSignInProvider>());
    EXPECT_FALSE(auth.canSignInWithApple()) << "so the button is not offered";
    auth.startSignInWithApple(screen);
    // Copied because the second request overwrites the screen's nonce. Both requests set a nonce
    // even though the authorisation then fails.
    const auto first = screen.nonce;
    EXPECT_EQ(first.size(), 32);
    ASSERT_TRUE(screen.failure);
    EXPECT_EQ(screen.failure->code, "AUTHORIZATION_FAILED");
    auth.startSignInWithApple(screen);
    EXPECT_NE(screen.nonce, first) << "every request draws a fresh nonce";
}

}  // namespace
}  // namespace inkvane
