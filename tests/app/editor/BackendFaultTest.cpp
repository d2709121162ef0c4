// The application saving while its backend is killed (SIGKILL) and started
// again: nothing the user typed is lost.
#include "tests/app/editor/EditorFixture.h"

#include "app/kit/LoadingViewController.h"
#include "app/kit/ScreenFactory.h"
#include "app/list/SignatureTableViewController.h"
#include "app/root/AppScreens.h"
#include "app/root/MainWindow.h"
#include "cloud/FirebaseApp.h"
#include "cloud/FirebaseAuthManager.h"
#include "cloud/FirebaseManager.h"
#include "cloud/MemoryCredentialStore.h"
#include "cloud/RestClient.h"
#include "tests/app/AppTestSupport.h"
#include "tests/support/ServerProcess.h"

#include <QAction>
#include <QPushButton>

namespace inkvane::testing {
namespace {

constexpr int patience = 15000;

// Gives a test its own backend process, settings file, image folder and newly created account. The
// constructor connects and signs up, so a test begins signed in and needs openList() just for the
// window.
class BackendFaultTest : public ::testing::Test {
protected:
    BackendFaultTest()
        : settings_(QString::fromStdString((directory_ / "settings.ini").string()))
    {
        // The settings and the connection must be in place before signUp(), which works through
        // the shared managers they configure.
        AppSettings::install(&settings_);
        ImageCache::shared().setDirectory(directory_ / "images");
        SignatureLists::shared().signatures.clear();
        connectTo(*server_);
        signUp();
    }
    ~BackendFaultTest() override
    {
        // The window goes first, while the account and settings it was built on still stand. The
        // rest resets shared objects that outlive this fixture; settings_ is destroyed after this
        // body, so AppSettings has to let go of it here.
        window_.reset();
        FirebaseManager::shared().signOutObservers.clear();
        FirebaseManager::shared().currentUser.reset();
        RestClient::clearConnectionCaches();
        FirebaseApp::configure(ServicesConfig{}, std::make_unique<MemoryCredentialStore>());
        AppSettings::install(nullptr);
    }

    static void connectTo(const ServerProcess& server)
    {
        // The address is fixed by the server's port at this moment. A server restarted on the same
        // port is reached without configuring again.
        FirebaseApp::configure(ServicesConfig::forLocalBackend(QStringLiteral("127.0.0.1"), server.port(),
                                                               QStringLiteral("inkvane"),
                                                               QStringLiteral("inkvane.appspot.com")),
                               std::make_unique<MemoryCredentialStore>());
    }

    void signUp()
    {
        bool done = false;
        // Two requests in a chain: the user is created once the account request has answered, and
        // currentUser is set by hand from the second answer.
        FirebaseAuthManager::shared().createAccount("fault@example.com", "secret-1", [&](auto, auto) {
            FirebaseManager::shared().createNewFirebaseUser([&](auto user, auto) {
                FirebaseManager::shared().currentUser = user;
                done = true;
            });
        });
        ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, patience));
        ASSERT_TRUE(FirebaseManager::shared().currentUser);
    }

    void openList()
    {
        AppScreens::registerAll();
        window_ = std::make_unique<MainWindow>(instantiateScreen<SignatureTableViewController>(ScreenGroup::Main));
        window_->show();
        // The list covers the window with the overlay, which takes no input,
        // while it reads the account.
        const auto overlayState = [] { return LoadingViewController::shared().state(); };
        // A quick read can show and hide the overlay before this poll notices it, so a miss is no
        // failure and the result is dropped. The check that counts is the next one, that the
        // overlay is hidden in the end.
        static_cast<void>(QTest::qWaitFor([&] { return overlayState() != LoadingViewController::State::Hidden; }, 2000));
        ASSERT_TRUE(QTest::qWaitFor([&] { return overlayState() == LoadingViewController::State::Hidden; }, patience));
    }

    // Null while another screen, such as the list, is on top, which is how the tests wait for the
    // editor to appear.
    SignatureEditViewController* topEditor() const
    {
        return qobject_cast<SignatureEditViewController*>(window_->navigation()->topViewController());
    }

    std::vector<Signature> signaturesInTheAccount()
    {
        std::optional<std::vector<Signature>> stored;
        // A failed read is turned into an empty list, so has_value() says that an answer came, not
        // that it succeeded.
        FirebaseManager::shared().getSignatures([&](auto list, auto) { stored = list.value_or(std::vector<Signature>{}); });
        EXPECT_TRUE(QTest::qWaitFor([&] { return stored.has_value(); }, patience));
        return stored.value_or(std::vector<Signature>{});
    }

    // Declared before settings_ and server_, whose paths are built from it, and therefore
    // destroyed after them.
    TemporaryDirectory directory_;
    QtSettingsStore settings_;
    TestPlatform platform_;
    InstantOverlay overlay_;
    std::unique_ptr<ServerProcess> server_ = std::make_unique<ServerProcess>(directory_ / "backend", 0);
    std::unique_ptr<MainWindow> window_;
};

TEST_F(BackendFaultTest, WhatWasTypedSurvivesABackendKilledWhileSavingAndReachesItWhenItIsBack)
{
    openList();
    window_->commandAction(MenuCommand::NewSignature)->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return topEditor() != nullptr; }, patience));
    SignatureEditViewController* editor = topEditor();
    QTest::mouseClick(editor->findChild<QPushButton*>("bAddSignatureDetails"), Qt::LeftButton);
    auto* text = editor->tableView()->entryCell(0)->findChild<FormTextField*>("tfText");
    ASSERT_NE(text, nullptr);
    QTest::keyClicks(text, "Typed before the crash");
    QTest::keyClick(text, Qt::Key_Return);
    // The kill must come after the text has reached the signature, or the save would have nothing
    // new to lose.
    ASSERT_TRUE(QTest::qWaitFor([&] { return editor->signature->entries[0].detailText == "Typed before the crash"; }));
    // Noted before the kill, because the second server has to listen where the app is still
    // configured to look.
    const int port = server_->port();

    ASSERT_TRUE(server_->killHard());
    // Leaving starts the save to the account, which now has no server to answer it.
    editor->actionBack();

    ASSERT_TRUE(QTest::qWaitFor([&] { return platform_.alerts().openCount() > 0; }, patience))
        << "the failed save was never reported";
    EXPECT_EQ(platform_.alerts().last()->request.title, "Error");
    EXPECT_EQ(platform_.alerts().last()->request.buttonTitles(), (QStringList{"OK", "Reopen"}));
    // Read while the backend is still down, so this copy can have come from nowhere but the
    // device.
    const auto onDevice = AppSettings::localSignatures().loadLocalSignatures();
    ASSERT_EQ(onDevice.size(), 1u) << "the device list lost the edit";
    EXPECT_EQ(onDevice[0].entries[0].detailText, "Typed before the crash");

    // The same folder and port as before: the account made in signUp() and the configured address
    // both still apply.
    server_ = std::make_unique<ServerProcess>(directory_ / "backend", port);
    ASSERT_TRUE(platform_.alerts().answer("Reopen"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return topEditor() != nullptr; }, patience));
    ASSERT_TRUE(topEditor()->signature);
    EXPECT_EQ(topEditor()->signature->entries[0].detailText, "Typed before the crash");
    // Leaving a second time makes the save that is expected to get through.
    topEditor()->actionBack();

    // Reading the account before the pending write is done could return the state from before the
    // save.
    ASSERT_TRUE(QTest::qWaitFor([] { return !FirebaseManager::shared().hasPendingSignatureWrites(); }, patience));
    const auto stored = signaturesInTheAccount();
    ASSERT_EQ(stored.size(), 1u) << "the next save did not store the edit";
    // Equal ids show that the stored signature is the one kept on the device, not a second one
    // made by reopening.
    EXPECT_EQ(stored[0].id, onDevice[0].id);
    EXPECT_EQ(stored[0].entries[0].detailText, "Typed before the crash");
}

}  // namespace
}  // namespace inkvane::testing
