/*
 * Takes Apple sign-in through its whole round trip against a test backend that checks tokens with
 * a locally written key set. The manager gives the screen a raw nonce and starts the provider,
 * whose credential comes back to the screen. The screen then passes the token and the raw nonce to
 * signInWithApple and records the outcome. The tests cover a repeated sign-in, a wrong nonce and
 * an address that already belongs to a password account.
 */
#include "cloud/FirebaseAuthManager.h"
#include "tests/cloud/Await.h"
#include "tests/cloud/TestAppleProvider.h"
#include "tests/cloud/TestBackend.h"
#include "tests/server/TestAppleKeys.h"

#include <QTimer>

#include <gtest/gtest.h>

namespace inkvane {
namespace {

using testing::TestAppleKeys;
using testing::TestAppleProvider;

// The screen's part: keep the raw nonce, then sign in with the token.
class SignInScreen : public AppleSignInScreen {
public:
    QString currentNonce;
    std::optional<AuthAccount> account;
    std::optional<CloudError> error;
    // Set last and on both outcomes, so a test that waits for it finds account or error already
    // filled in.
    bool finished = false;
    // Replaces the nonce from the manager when not empty, which lets a test send one that does not
    // belong to the token.
    QString nonceOverride;

    void setCurrentNonce(const QString& rawNonce) override { currentNonce = rawNonce; }
    void authorizationDidComplete(const AppleIdCredential& credential) override
    {
        const auto nonce = nonceOverride.isEmpty() ? currentNonce : nonceOverride;
        // The callback writes into this screen, so the screen must outlive the request. The tests
        // wait for finished before it goes out of scope.
        FirebaseAuthManager::shared().signInWithApple(QString::fromUtf8(*credential.identityToken), nonce,
                                                      [this](auto signedIn, auto failure) {
                                                          account = signedIn;
                                                          error = failure;
                                                          finished = true;
                                                      });
    }
    void authorizationDidFail(const CloudError& failure) override
    {
        error = failure;
        finished = true;
    }
};

class AppleSignInTest : public ::testing::Test {
protected:
    static std::filesystem::path keySetFile(const TestAppleKeys& keys, const QTemporaryDir& folder)
    {
        const auto file = std::filesystem::path(folder.path().toStdString()) / "apple-keys.json";
        keys.writeKeySet(file);
        return file;
    }

    TestAppleKeys keys;
    QTemporaryDir folder;
    // Members are built in order of declaration, and keySetFile needs both keys and folder, so
    // backend must stay below them. Destruction runs in reverse, so the backend goes before its
    // folder is removed.
    testing::TestBackend backend{keySetFile(keys, folder), TestAppleKeys::audience};
    FirebaseAuthManager& auth = FirebaseAuthManager::shared();
};

TEST_F(AppleSignInTest, TokenOfTheRequestSignsInAndOpensTheAccountOnFirstUse)
{
    auto provider = std::make_unique<TestAppleProvider>(keys, "apple-subject-1");
    auto* apple = provider.get();
    auth.setAppleSignInProvider(std::move(provider));
    EXPECT_TRUE(auth.canSignInWithApple());
    SignInScreen screen;
    auth.startSignInWithApple(screen);
    EXPECT_EQ(apple->lastScopes, QStringList{QStringLiteral("email")});
    EXPECT_EQ(screen.currentNonce.size(), 32);
    ASSERT_TRUE(testing::waitUntil([&] { return screen.finished; }));
    ASSERT_FALSE(screen.error) << screen.error->message.toStdString();
    ASSERT_TRUE(screen.account);
    EXPECT_EQ(auth.currentAccount()->uid, screen.account->uid);

    // The same Apple account signs in to the same account again.
    auth.signOut();
    // A second screen is needed because finished is already true in the first, and the wait would
    // end at once.
    SignInScreen again;
    auth.startSignInWithApple(again);
    ASSERT_TRUE(testing::waitUntil([&] { return again.finished; }));
    ASSERT_TRUE(again.account);
    EXPECT_EQ(again.account->uid, screen.account->uid);
}

TEST_F(AppleSignInTest, RawNonceThatDoesNotMatchTheTokenIsRefused)
{
    auth.setAppleSignInProvider(std::make_unique<TestAppleProvider>(keys, "apple-subject-2"));
    SignInScreen screen;
    // Made by the same generator with the same length as a real one, so the refusal comes from the
    // mismatch and not from a malformed nonce.
    screen.nonceOverride = FirebaseAuthManager::randomNonceString(32);
    auth.startSignInWithApple(screen);
    ASSERT_TRUE(testing::waitUntil([&] { return screen.finished; }));
    EXPECT_FALSE(screen.account);
    ASSERT_TRUE(screen.error);
    EXPECT_FALSE(screen.error->localizedDescription().isEmpty());
    EXPECT_FALSE(auth.currentAccount());
}

TEST_F(AppleSignInTest, AddressOfAPasswordAccountIsExplainedInsteadOfSigningIn)
{
    bool created = false;
    auth.createAccount("apple-user@example.com", "secret-1", [&](auto, auto) { created = true; });
    ASSERT_TRUE(testing::waitUntil([&] { return created; }));
    auth.signOut();

    auth.setAppleSignInProvider(std::make_unique<TestAppleProvider>(keys, "apple-subject-3"));
    SignInScreen screen;
    auth.startSignInWithApple(screen);
    ASSERT_TRUE(testing::waitUntil([&] { return screen.finished; }));
    EXPECT_FALSE(screen.account);
    ASSERT_TRUE(screen.error);
    EXPECT_EQ(screen.error->code, "NEED_CONFIRMATION");
    EXPECT_EQ(screen.error->localizedDescription(),
              "An account already exists with the same email address but different sign-in credentials. Sign in "
              "using a provider associated with this email address.");
    EXPECT_FALSE(auth.currentAccount());
}

}  // namespace
}  // namespace inkvane
