// Starting the application with files or actions, as a terminal, the file
// manager or the desktop entry's actions do: the command line and carrying
// the request out on the signature list.
#include "app/kit/LoadingViewController.h"
#include "app/kit/NavigationViewController.h"
#include "app/kit/ScreenFactory.h"
#include "app/list/SignatureTableViewController.h"
#include "app/root/AppCommandLine.h"
#include "app/root/AppScreens.h"
#include "app/root/LaunchRequestRunner.h"
#include "app/root/MainWindow.h"
#include "core/ProjectVersion.h"
#include "model/SignatureEncoder.h"
#include "model/SignatureLists.h"
#include "platform/testing/TestPlatform.h"
#include "tests/app/AppTestBackend.h"
#include "tests/app/AppTestSupport.h"

#include <QFile>
#include <QSignalSpy>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

using namespace inkvane;
using namespace inkvane::testing;

// Relative names are resolved against the given directory, so "../old" leads to /home/ada/old,
// while absolute paths and file addresses stay where they point. After "--" even a name that
// begins with dashes is a file. The round trip then parses with the root directory as base, which
// works only because the request already holds absolute addresses.
TEST(AppCommandLineTest, ReadsFilesAsAbsoluteAddressesAndTheActions)
{
    const QDir workingDirectory(QStringLiteral("/home/ada/signatures"));
    const auto parsed = AppCommandLine::parse({"--verbose", "mine.json", "../old/2026-01-05_Inkvane.json", "/tmp/c.json",
                                               "file:///tmp/with%20space.json", "--new-signature", "--import", "--",
                                               "--odd.json"},
                                              workingDirectory);
    EXPECT_TRUE(parsed.verbose);
    EXPECT_TRUE(parsed.request.newSignature);
    EXPECT_TRUE(parsed.request.chooseImport);
    EXPECT_EQ(parsed.request.files, (QList<QUrl>{QUrl::fromLocalFile("/home/ada/signatures/mine.json"),
                                                 QUrl::fromLocalFile("/home/ada/old/2026-01-05_Inkvane.json"),
                                                 QUrl::fromLocalFile("/tmp/c.json"),
                                                 QUrl::fromLocalFile("/tmp/with space.json"),
                                                 QUrl::fromLocalFile("/home/ada/signatures/--odd.json")}));

    // What a later start hands to the running instance reads back the same.
    EXPECT_EQ(AppCommandLine::parse(AppCommandLine::arguments(parsed.request), QDir::root()).request, parsed.request);
    EXPECT_EQ(AppCommandLine::parse({}, workingDirectory).request, LaunchRequest{});
    // An unknown option and a lone dash are both refused with an exception, not quietly taken as
    // file names.
    EXPECT_THROW(AppCommandLine::parse({"--frobnicate"}, workingDirectory), std::invalid_argument);
    EXPECT_THROW(AppCommandLine::parse({"-"}, workingDirectory), std::invalid_argument);
}

TEST(AppCommandLineTest, AnswersHelpAndVersionBeforeAnythingStarts)
{
    // One command line and the text it must print. An absent text means that the arguments ask for
    // no information and the launch goes on.
    struct Case {
        std::vector<std::string> arguments;
        std::optional<std::string> printed;  // nothing: the application starts
    };
    const std::string version = ProjectVersion::versionLine("inkvane") + "\n";
    // The options are found at any position, as in "a.json -h". The search ends at "--", so a
    // later "--help" is a file name and gives no answer.
    for (const Case& check : {Case{{"--help"}, AppCommandLine::usage()}, Case{{"a.json", "-h"}, AppCommandLine::usage()},
                              Case{{"--version"}, version}, Case{{"--verbose", "--version"}, version},
                              Case{{"--", "--help"}, std::nullopt}, Case{{"a.json"}, std::nullopt}, Case{{}, std::nullopt}}) {
        std::ostringstream out;
        const std::optional<int> status = AppCommandLine::answerInformational(check.arguments, out);
        EXPECT_EQ(status.has_value(), check.printed.has_value()) << ::testing::PrintToString(check.arguments);
        // An absent status counts as 0 here, so this only demands that help and version end with
        // success.
        EXPECT_EQ(status.value_or(0), 0);
        EXPECT_EQ(out.str(), check.printed.value_or(""));
    }
    EXPECT_THAT(AppCommandLine::usage(), ::testing::HasSubstr("Usage: inkvane [OPTIONS] [FILE...]"));
}

namespace {

class LaunchRequestRunnerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        lists().signatures.clear();
        lists().templates.clear();
        AppScreens::registerAll();
    }
    void TearDown() override
    {
        // The runner was built on references to the window and the list, so it has to go before
        // the window does.
        runner.reset();
        window.reset();
        lists().signatures.clear();
        lists().templates.clear();
    }
    static SignatureLists& lists() { return SignatureLists::shared(); }

    // The screens must be registered by now, which SetUp does. Tests sign up before calling this,
    // so that the list opens with an account whose signatures have to be read first.
    void openList()
    {
        list = instantiateScreen<SignatureTableViewController>(ScreenGroup::Main);
        window = std::make_unique<MainWindow>(list);
        runner = std::make_unique<LaunchRequestRunner>(*window, *list);
    }
    // Takes the hidden state of the shared loading overlay as the sign that loading has ended.
    bool listLoaded()
    {
        return waitUntil([] { return LoadingViewController::shared().state() == LoadingViewController::State::Hidden; });
    }
    // The text goes into the only entry added to a blank signature, where listHas looks for it
    // after the import.
    QUrl writeSignatureFile(const QString& name, const std::string& text)
    {
        Signature signature = Signature::makeBlank("https://example.com/logo.png");
        SignatureEntry entry = SignatureEntry::makeNew();
        entry.detailText = text;
        signature.entries.push_back(entry);
        return writeFile(name, QByteArray::fromStdString(SignatureEncoder::toJsonText(signature, true)));
    }
    QUrl writeFile(const QString& name, const QByteArray& bytes)
    {
        // The file is closed when this function returns, which flushes the bytes before the caller
        // uses the address.
        QFile file(settings.path() + QLatin1Char('/') + name);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return QUrl::fromLocalFile(file.fileName());
    }
    static bool listHas(const std::string& text)
    {
        return std::any_of(lists().signatures.begin(), lists().signatures.end(),
                           [&](const Signature& signature) {
                               // The emptiness check comes first, because a signature without
                               // entries has no element 0 to read.
                               return !signature.entries.empty() && signature.entries[0].detailText == text;
                           });
    }
    QString topScreen() const { return window->navigation()->topViewController()->objectName(); }

    // Declared ahead of the window and the runner, so these exist before both and outlive them.
    TestPlatform platform;
    TempSettings settings;
    InstantOverlay instant;
    AppTestBackend backend;
    std::unique_ptr<MainWindow> window;
    std::unique_ptr<LaunchRequestRunner> runner;
    SignatureTableViewController* list = nullptr;
};

}  // namespace

TEST_F(LaunchRequestRunnerTest, FilesWaitForTheAccountsSignaturesThenImportAsTheMenuDoes)
{
    backend.signUp("lee@example.com");
    openList();
    LaunchRequest request;
    // The broken file is valid JSON with the wrong content and sits between two good ones. It must
    // cause one alert and must not keep the file after it from being imported.
    request.files = {writeSignatureFile("first_Inkvane.json", "From the file manager"),
                     writeFile("broken.json", "{\"id\": 12}"), writeSignatureFile("second.json", "Second file")};
    // The spy is attached before the window is shown, so the signal cannot pass unseen.
    QSignalSpy loaded(list, &SignatureTableViewController::signaturesLoaded);
    // Submitted before the window is shown, when the list has loaded nothing yet, so the runner
    // has to hold the request until the signatures are there.
    runner->submit(request);
    window->show();

    ASSERT_TRUE(loaded.wait(10000));
    ASSERT_TRUE(listLoaded());
    EXPECT_TRUE(listHas("From the file manager") && listHas("Second file"))
        << "imported after the account's signatures were read, so that read did not replace them";
    ASSERT_EQ(platform.alerts().presented().size(), 1u);
    EXPECT_TRUE(platform.alerts().last()->request.message.startsWith("Json file was not properly formatted"))
        << platform.alerts().last()->request.message.toStdString();
    // The two good files must also reach the local store, not just the list in memory.
    EXPECT_EQ(AppSettings::localSignatures().loadLocalSignatures().size(), 2u);
}

TEST_F(LaunchRequestRunnerTest, ActionsAreTheMenuCommandsOfTheScreenOnTop)
{
    backend.signUp("kai@example.com");
    openList();
    window->show();
    ASSERT_TRUE(listLoaded());

    const QUrl chosen = writeSignatureFile("chosen.json", "Chosen in the dialog");
    // The chooser's answer is set first, because the request opens the dialogue and takes the name
    // from there.
    platform.fileDialogs().setNextFileName(chosen.toLocalFile());
    LaunchRequest import;
    import.chooseImport = true;
    runner->submit(import);
    EXPECT_TRUE(waitUntil([] { return listHas("Chosen in the dialog"); }));

    LaunchRequest create;
    create.newSignature = true;
    runner->submit(create);
    ASSERT_TRUE(waitUntil([&] { return topScreen() == "SignatureEditViewController"; }));
    // With the editor on top neither command applies. The stack keeps two screens, list and
    // editor, and the chooser count stays at the one from the import above.
    runner->submit(create);
    runner->submit(import);
    // There is no event to wait for when nothing should happen, so a short fixed wait gives a
    // wrongly opened screen time to appear.
    QTest::qWait(50);
    EXPECT_EQ(window->navigation()->viewControllers().size(), 2) << "no second editor over the first";
    EXPECT_EQ(platform.fileDialogs().requests().size(), 1u) << "no import chooser over the editor";
}
