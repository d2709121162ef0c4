/*
 * Checks what the account and signature operations do when nobody is signed in, and the order of
 * steps when signing out. State lives in shared singletons, so the fixture configures the app
 * again and clears the user and observers around each test. Callbacks count their calls, and a
 * short run of the event loop gives late ones time to show up.
 */
#include "cloud/FirebaseApp.h"
#include "cloud/FirebaseAuthManager.h"
#include "cloud/FirebaseManager.h"
#include "cloud/MemoryCredentialStore.h"
#include "model/SignatureLists.h"
#include "tests/cloud/EventLoop.h"

#include <gtest/gtest.h>

namespace inkvane {
namespace {

// A keyring that holds a saved session but refuses to let go of it.
class StubbornCredentialStore : public MemoryCredentialStore {
public:
    // Returning false makes the credential removal during sign-out fail, while saving and loading
    // still work as inherited.
    bool remove(const std::string&) override { return false; }
};

// Points the services at a port where nothing answers: these cases must
// decide without asking any service.
ServicesConfig unreachable() { return ServicesConfig::forLocalBackend("127.0.0.1", 1, "p", "b"); }

class SignedOutTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FirebaseApp::configure(unreachable(), std::make_unique<MemoryCredentialStore>());
        // The manager is shared by all tests in the process, so a user or observer left by one of
        // them would change the next. Observers may also hold references to locals of a finished
        // test.
        FirebaseManager::shared().currentUser.reset();
        FirebaseManager::shared().signOutObservers.clear();
    }
    void TearDown() override { SetUp(); }
};

TEST_F(SignedOutTest, WithoutAnAccountUserOperationsReportNothing)
{
    auto& manager = FirebaseManager::shared();
    int reports = 0;
    manager.fetchCurrentUser([&](std::optional<FirebaseUser> user, std::optional<CloudError> error) {
        EXPECT_FALSE(user || error);
        ++reports;
    });
    manager.createNewFirebaseUser([&](std::optional<FirebaseUser> user, std::optional<CloudError> error) {
        EXPECT_FALSE(user || error);
        ++reports;
    });
    // Both reports are expected before the event loop has run, so these callbacks must be made
    // before the calls return.
    EXPECT_EQ(reports, 2);
    manager.updateUserFields({{"name", "Ann"}}, [&](auto) { ++reports; });
    // Runs the event loop for 30 ms, so a callback that was merely postponed would still raise the
    // count. The callbacks refer to the local counter and must not fire after the test ends.
    QTest::qWait(30);
    EXPECT_EQ(reports, 2) << "updateUserFields does nothing without an account";
}

TEST_F(SignedOutTest, WithoutAUserRecordSignatureOperationsDoNothing)
{
    auto& manager = FirebaseManager::shared();
    int reports = 0;
    const auto signature = Signature::makeBlank("https://example.com/logo.png");
    // Unlike the user operations above, these six leave their callbacks uncalled, so a caller must
    // not wait for an answer while signed out.
    manager.getSignatures([&](auto, auto) { ++reports; });
    manager.getTemplateSignatures([&](auto, auto) { ++reports; });
    manager.addEmailSignature(signature, [&](auto) { ++reports; });
    manager.addTemplateSignature(signature, [&](auto) { ++reports; });
    manager.deleteEmailSignature(signature.id, [&](auto) { ++reports; });
    manager.deleteTemplateSignature(signature.id, [&](auto) { ++reports; });
    QTest::qWait(30);
    EXPECT_EQ(reports, 0);
}

TEST_F(SignedOutTest, SignOutClearsLocalStateAndRunsObserversInOrderEvenWhenRefused)
{
    auto store = std::make_unique<StubbornCredentialStore>();
    // The session is saved before the store is handed over, because configure() is expected to
    // restore the account from it; the assertion below confirms that.
    store->save("u1", R"({"uid": "u1", "email": "ann@example.com", "refreshToken": "r"})");
    FirebaseApp::configure(unreachable(), std::move(store));
    ASSERT_TRUE(FirebaseAuthManager::shared().currentAccount());
    EXPECT_EQ(FirebaseAuthManager::shared().currentAccount()->email, "ann@example.com");

    auto& manager = FirebaseManager::shared();
    FirebaseUser user;
    user.id = "u1";
    // Set by hand, since no service answers that could supply the user record.
    manager.currentUser = user;
    auto& lists = SignatureLists::shared();
    lists.signatures = {Signature::makeBlank("a")};
    lists.templates = {Signature::makeBlank("b")};
    std::vector<std::string> calls;
    // The observer checks the state from inside signOut(), the one place where the order of its
    // steps can be seen: first the list is emptied, then the observers run, then currentUser is
    // cleared.
    manager.signOutObservers.push_back(NotificationObserver::make([&] {
        EXPECT_TRUE(lists.signatures.empty()) << "the list is emptied before the observers run";
        EXPECT_TRUE(manager.currentUser) << "currentUser is cleared after them";
        calls.push_back("first");
    }));
    manager.signOutObservers.push_back(NotificationObserver::make([&] { calls.push_back("second"); }));
    EXPECT_NE(manager.signOutObservers[0].identifier, manager.signOutObservers[1].identifier);

    // The refused removal is reported by an exception, but only after the local cleanup. The
    // checks below show that both observers ran and that the user and account are gone all the
    // same.
    EXPECT_THROW(manager.signOut(), CloudError);
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
    EXPECT_FALSE(manager.currentUser);
    EXPECT_FALSE(FirebaseAuthManager::shared().currentAccount());
    EXPECT_EQ(lists.templates.size(), 1u) << "templates stay";
}

}  // namespace
}  // namespace inkvane
