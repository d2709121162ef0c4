// A newcomer's first start, as the real application does it with nothing
// configured: the user's own backend starts, the local profile is made
// without a question, and the list shows the starter templates with no
// sheet. The CLI then works beside the running application on the same
// backend, and nothing else can take the backend's port or reach it by
// another name.
#include "app/auth/AuthViewController.h"
#include "app/kit/AppSettings.h"
#include "app/kit/ModalSheet.h"
#include "app/list/SignatureTableViewController.h"
#include "app/root/AppDelegate.h"
#include "app/root/MainWindow.h"
#include "cloud/FirebaseApp.h"
#include "cloud/FirebaseAuthManager.h"
#include "cloud/FirebaseManager.h"
#include "cloud/QtSettingsStore.h"
#include "core/FileText.h"
#include "model/SignatureLists.h"
#include "platform/AlertDialog.h"
#include "tests/e2e/EndToEndSupport.h"
#include "tests/support/TemporaryDirectory.h"

#include <QDir>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTcpServer>

#include <gtest/gtest.h>
#include <httplib.h>

namespace inkvane::testing {
namespace {

// Binding to port 0 makes the system choose an unused port. The probe closes when the function
// returns, which gives the number back for the backend to bind.
quint16 freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// A status of -1 stands for a program that did not exit normally, so a crash cannot pass for exit
// code 0.
struct ProgramRun {
    int status = -1;
    QString out;
    QString err;
};

// Runs a program to its end and collects both output streams. The wait is limited to 60000 ms, and
// running over it fails the test without stopping it, because EXPECT does not return.
ProgramRun runProgram(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    EXPECT_TRUE(process.waitForFinished(60000)) << program.toStdString() << " did not finish";
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError())};
}

ProgramRun cli(const QStringList& arguments) { return runProgram(QStringLiteral(INKVANE_CLI_BINARY), arguments); }

class LocalModeEndToEndTest : public ::testing::Test {
protected:
    // directory_ is declared before settings_ because the settings file lies inside it. The body
    // then prepares what the application reads at launch, so launching has to be the last step.
    LocalModeEndToEndTest()
        : settings_(QString::fromStdString((directory_ / "settings.ini").string()))
        , port_(freePort())
    {
        // Installed before anything touches the settings, so launch and the saveLocalSignatures
        // call below use the temporary settings.ini.
        AppSettings::install(&settings_);
        const auto userConfig = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/Inkvane";
        QDir().mkpath(userConfig);
        // Puts the chosen port where a program with no arguments can find it; port 40001 would
        // give {"embeddedBackendPort": 40001}. The cli() calls pass no port either.
        FileText::writeAtomically((userConfig + "/services.json").toStdString(),
                                  "{\"embeddedBackendPort\": " + std::to_string(port_) + "}\n");
        // A fresh process: nothing of an earlier test's account.
        FirebaseManager::shared().currentUser.reset();
        // These lists are shared by the whole process, so what an earlier test loaded would
        // otherwise still be in them when the new application starts.
        SignatureLists::shared().signatures.clear();
        SignatureLists::shared().templates.clear();
        AppSettings::localSignatures().saveLocalSignatures({});
        app_.applicationDidFinishLaunching({});
    }

    // The body runs before the members are destroyed, so AppSettings lets go of settings_ while
    // that object still exists.
    ~LocalModeEndToEndTest() override { AppSettings::install(nullptr); }

    MainWindow& window() { return *app_.window(); }

    TemporaryDirectory directory_;
    QtSettingsStore settings_;
    quint16 port_;
    AppDelegate app_;
};

TEST_F(LocalModeEndToEndTest, AFreshStartShowsTheTemplatesWithNoSheetAndTheCliSharesTheBackend)
{
    auto& lists = SignatureLists::shared();
    // wait() runs the event loop and counts only a signal that arrives while it waits, so the list
    // has to finish loading after this point and within `patience`.
    QSignalSpy loaded(app_.signatureList(), &SignatureTableViewController::signaturesLoaded);
    ASSERT_TRUE(loaded.wait(patience)) << "the list never loaded";
    EXPECT_GE(lists.templates.size(), 12u) << "the starter templates are missing";
    EXPECT_TRUE(lists.signatures.empty());
    // An alert or a sheet could still open after the list has loaded. Waiting 1.5 seconds with the
    // event loop running gives it time to appear, without which the checks for absence would prove
    // little.
    QTest::qWait(1500);
    EXPECT_FALSE(visibleWidget<AlertDialog>()) << "the first start showed an alert";
    EXPECT_TRUE(FirebaseApp::isLocalMode());
    EXPECT_FALSE(visibleWidget<AuthViewController>()) << "a newcomer was asked to sign up";
    EXPECT_FALSE(visibleWidget<ModalSheet>());
    EXPECT_TRUE(FirebaseManager::shared().currentUser);
    screenshotOf(&window(), "local-mode-first-start");

    // The uid the application signed in with is compared with the one the CLI prints, which shows
    // that two separate processes work with the same profile.
    const QString profile = FirebaseAuthManager::shared().currentAccount()->uid;
    const ProgramRun whoami = cli({"whoami"});
    ASSERT_EQ(whoami.status, 0) << whoami.err.toStdString();
    EXPECT_EQ(whoami.out.trimmed(), "local profile " + profile);

    const QString signatureFile = QString::fromStdString((directory_ / "from-the-cli.json").string());
    // `new` prints the signature on standard output while `push` takes a path, so the text goes
    // through a file in the temporary directory.
    const ProgramRun made = cli({"new"});
    FileText::writeAtomically(signatureFile.toStdString(), made.out.toStdString());
    const ProgramRun push = cli({"push", signatureFile});
    ASSERT_EQ(push.status, 0) << push.err.toStdString();
    // The pushed signature is looked for after an explicit reload. Loading is asynchronous, so the
    // list size is polled until it becomes 1 or the time is up.
    app_.signatureList()->loadSignatures();
    EXPECT_TRUE(QTest::qWaitFor([&] { return lists.signatures.size() == 1; }, patience))
        << "the application does not see what the CLI pushed";
    const QString pulled = QString::fromStdString((directory_ / "pulled").string());
    ASSERT_EQ(cli({"pull", pulled}).status, 0);
    // One signature was pushed, so pulling into a new folder has to leave one file.
    EXPECT_EQ(QDir(pulled).entryList(QDir::Files).size(), 1);

    // The second server gets a data folder of its own, so the port is what it shares with the
    // running backend and a clash over data files cannot explain the refusal.
    const QString otherData = QString::fromStdString((directory_ / "other").string());
    const ProgramRun beside = runProgram(QStringLiteral(INKVANE_SERVER_BINARY),
                                         {"serve", "--port", QString::number(port_), "--data", otherData});
    EXPECT_NE(beside.status, 0) << "a second server bound the backend's port";

    // The connection goes to the right address and port, but the Host header carries a foreign
    // name, as when some other name resolves to 127.0.0.1. The backend has to answer 403 even
    // though the path is one it serves.
    httplib::Client client("127.0.0.1", port_);
    const auto rebound = client.Get("/v1/projects/inkvane/databases/(default)/documents/signatureTemplates",
                                    {{"Host", "rebound.example:" + std::to_string(port_)}});
    // The result is empty when no response came, so this must stop the test before the status is
    // read.
    ASSERT_TRUE(rebound);
    EXPECT_EQ(rebound->status, 403);
    // This request carries the client's usual Host, so the 404 is about the path: the emulator's
    // listing of one-time codes is not offered.
    const auto codes = client.Get("/emulator/v1/projects/inkvane/oobCodes");
    ASSERT_TRUE(codes);
    EXPECT_EQ(codes->status, 404);
}

}  // namespace
}  // namespace inkvane::testing
