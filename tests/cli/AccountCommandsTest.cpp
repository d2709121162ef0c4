/*
 * Drives the account commands of inkvane-cli from sign-up to account deletion and checks the exit
 * status, the two output streams and, where it matters, what the server holds afterwards. Every
 * command runs on a fresh application object, so what links one command to the next is the
 * process-wide sign-in and the backend. A test therefore signs up before it pushes, pulls or
 * uploads. The temporary folder supplies the files the commands read and receives what they pull.
 * Status 0 is success, 1 a well-formed command that failed, 2 a refused command line.
 */
#include "cloud/FirebaseAuthManager.h"
#include "cloud/RestClient.h"
#include "core/FileText.h"
#include "model/SignatureDecoder.h"
#include "model/SignatureEncoder.h"
#include "server/StarterContent.h"
#include "tests/cli/InProcessCli.h"
#include "tests/cloud/EventLoop.h"
#include "tests/cloud/TestBackend.h"

#include <QNetworkReply>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace inkvane {
namespace {

// Runs inkvane-cli commands in this process against a real server; the
// signed-in session lives in memory across the commands of one test.
class AccountCommandsTest : public ::testing::Test {
protected:
    using Result = testing::CliOutcome;

    void SetUp() override
    {
        // Commands get the password through a file because one given as an argument is refused
        // with status 2.
        passwordFile = folder.filePath("password").toStdString();
        FileText::writeAtomically(passwordFile, "secret-1\n");
    }

    Result run(std::vector<std::string> arguments) { return testing::runCliInProcess(std::move(arguments)); }
    std::string path(const std::string& name) const { return folder.filePath(QString::fromStdString(name)).toStdString(); }
    // The id becomes part of the file name, so it must not contain a slash; the test with the id
    // "../escape" writes its file under a fixed name instead.
    std::string writeSignature(const Signature& signature)
    {
        const auto file = path(signature.id + ".in.json");
        FileText::writeAtomically(file, SignatureEncoder::toJsonText(signature, true));
        return file;
    }

    testing::TestBackend backend;
    QTemporaryDir folder;
    std::string passwordFile;
};

// The whoami line is kept from before the logout and compared after the login, so the login has to
// reach the same account and not merely one with a valid session.
TEST_F(AccountCommandsTest, SignUpLogOutAndLogInAgain)
{
    const auto signup = run({"signup", "--email", "ann@example.com", "--password-file", passwordFile});
    ASSERT_EQ(signup.status, 0) << signup.err;
    EXPECT_TRUE(signup.out.starts_with("Signed up as ann@example.com ("));
    const auto whoami = run({"whoami"});
    EXPECT_EQ(whoami.status, 0);
    EXPECT_TRUE(whoami.out.starts_with("ann@example.com "));

    EXPECT_EQ(run({"logout"}).out, "Signed out\n");
    const auto signedOut = run({"whoami"});
    EXPECT_EQ(signedOut.status, 1);
    EXPECT_NE(signedOut.err.find("not signed in"), std::string::npos);
    // Status 1 and not 2: the command line is well formed, only the session is missing.
    EXPECT_EQ(run({"pull", path("out")}).status, 1);

    const auto login = run({"login", "--email", "ann@example.com", "--password-file", passwordFile});
    EXPECT_EQ(login.status, 0) << login.err;
    EXPECT_EQ(run({"whoami"}).out, whoami.out);
}

TEST_F(AccountCommandsTest, WrongPasswordsAndPasswordsOnTheCommandLineAreRefused)
{
    run({"signup", "--email", "bob@example.com", "--password-file", passwordFile});
    // Without this logout the session from the sign-up would still be there, and the whoami below
    // could not show that the failed login left nobody signed in.
    run({"logout"});
    FileText::writeAtomically(path("wrong"), "not-it\n");
    const auto wrong = run({"login", "--email", "bob@example.com", "--password-file", path("wrong")});
    EXPECT_EQ(wrong.status, 1);
    EXPECT_NE(wrong.err.find("sign-in failed: "), std::string::npos);
    EXPECT_EQ(run({"whoami"}).status, 1);

    // The password is the right one here, so the refusal can only come from the way it is given.
    const auto onCommandLine = run({"login", "--email", "bob@example.com", "--password", "secret-1"});
    EXPECT_EQ(onCommandLine.status, 2);
    EXPECT_NE(onCommandLine.err.find("never taken from the command line"), std::string::npos);
    EXPECT_EQ(run({"login", "--password-file", passwordFile}).status, 2);
}

TEST_F(AccountCommandsTest, PushedSignaturesArePulledAsFilesNamedByTheirIds)
{
    run({"signup", "--email", "cleo@example.com", "--password-file", passwordFile});
    const auto first = Signature::makeBlank("https://example.com/a.png");
    const auto second = Signature::makeBlank("https://example.com/b.png");
    FileText::writeAtomically(path("broken.json"), "{}");
    const auto push = run({"push", writeSignature(first), writeSignature(second), path("broken.json")});
    // One unusable file makes the status of the whole command 1, yet the other files are stored:
    // the pull below finds both.
    EXPECT_EQ(push.status, 1) << "one file was not a signature";
    EXPECT_NE(push.out.find("Stored " + first.id), std::string::npos);
    EXPECT_NE(push.err.find("broken.json"), std::string::npos);

    // The folder "pulled" does not exist yet; the command has to create it.
    const auto pull = run({"pull", path("pulled")});
    ASSERT_EQ(pull.status, 0) << pull.err;
    for (const auto& signature : {first, second}) {
        const auto pulled = SignatureDecoder::decode(FileText::read(path("pulled/" + signature.id + ".json")));
        // Both sides are encoded again in the same way, so the contents are compared and not the
        // layout of the pulled file.
        EXPECT_EQ(SignatureEncoder::toJsonText(pulled), SignatureEncoder::toJsonText(signature));
    }

    // The server's templates, each in a file named by its id.
    const std::filesystem::path resources = std::filesystem::path(INKVANE_SOURCE_DIR) / "resources";
    // The server is seeded from the same folder that is loaded on the next line, which makes the
    // two counts comparable.
    backend.server().seedStarterContent(resources);
    const auto shipped = StarterContent::load(resources).templates();
    // With no templates to ship, the count at the end would compare zero with zero and prove
    // nothing.
    ASSERT_FALSE(shipped.empty());
    const auto templates = run({"templates", "pull", path("templates")});
    ASSERT_EQ(templates.status, 0) << templates.err;
    std::size_t pulledTemplates = 0;
    for (const auto& file : std::filesystem::directory_iterator(path("templates"))) {
        const auto pulled = SignatureDecoder::decode(FileText::read(file.path()));
        EXPECT_EQ(file.path().filename(), pulled.id + ".json");
        EXPECT_TRUE(pulled.isTemplateSignature);
        ++pulledTemplates;
    }
    // File names in one folder are distinct and each equals its template's id, so an equal count
    // means that no template was lost to a name clash.
    EXPECT_EQ(pulledTemplates, shipped.size());
}

TEST_F(AccountCommandsTest, SignatureIdThatIsNoDocumentNameIsNotPushed)
{
    run({"signup", "--email", "dan@example.com", "--password-file", passwordFile});
    auto signature = Signature::makeBlank("https://example.com/a.png");
    signature.id = "../escape";
    // The file has a harmless name, so the refusal must come from the id inside the record.
    const auto file = path("escape.json");
    FileText::writeAtomically(file, SignatureEncoder::toJsonText(signature));
    const auto push = run({"push", file});
    EXPECT_EQ(push.status, 1);
    EXPECT_NE(push.err.find("cannot name a stored signature"), std::string::npos);
}

TEST_F(AccountCommandsTest, UploadFillsTheNextSlotAndPrintsAPublicAddress)
{
    run({"signup", "--email", "eve@example.com", "--password-file", passwordFile});
    QImage image(800, 600, QImage::Format_RGB32);
    image.fill(Qt::darkRed);
    ASSERT_TRUE(image.save(QString::fromStdString(path("logo.png"))));
    const auto first = run({"upload", path("logo.png")});
    ASSERT_EQ(first.status, 0) << first.err;
    // The slashes of the stored path appear as %2F because the whole path is a single segment of
    // the address.
    EXPECT_NE(first.out.find("%2Fimages%2F1.jpeg?alt=media&token="), std::string::npos) << first.out;
    // The same file is sent again and still gets slot 2: slots are handed out per upload, not per
    // distinct image.
    const auto second = run({"upload", path("logo.png")});
    EXPECT_NE(second.out.find("%2Fimages%2F2.jpeg"), std::string::npos) << second.out;

    const auto& user = FirebaseManager::shared().currentUser;
    ASSERT_TRUE(user);
    ASSERT_EQ(user->imageUploadDetails.size(), 2u);
    // Slots count from 1 while the vector counts from 0, so the second element carries index 2.
    EXPECT_EQ(user->imageUploadDetails[1].index, 2);

    // The printed address ends in a line break, which is cut off here. The request carries no
    // credentials beyond the token in the address itself, which is what makes the address public.
    QNetworkReply* reply = RestClient::network().get(QNetworkRequest(QUrl(QString::fromStdString(
        first.out.substr(0, first.out.size() - 1)))));
    // The reply is filled in by the event loop, so the test has to keep the loop running until it
    // has finished.
    ASSERT_TRUE(testing::waitUntil([&] { return reply->isFinished(); }));
    QImage uploaded;
    EXPECT_TRUE(uploaded.loadFromData(reply->readAll()));
    // 800 by 600 became 400 by 300: both sides are halved and the proportions kept.
    EXPECT_EQ(uploaded.size(), QSize(400, 300));
    reply->deleteLater();

    EXPECT_EQ(run({"upload", path("missing.png")}).status, 1);
}

TEST_F(AccountCommandsTest, AccountDeleteNeedsYesThenPrintsWhatItDeletedAndLeavesNothing)
{
    run({"signup", "--email", "finn@example.com", "--password-file", passwordFile});
    // Read now, because after the deletion there is no current account left to ask.
    const std::string uid = FirebaseAuthManager::shared().currentAccount()->uid.toStdString();
    Signature signature = Signature::makeBlank("https://example.com/logo.png");
    // A fixed id lets the test compare the command's output word for word.
    signature.id = "FINN-1";
    ASSERT_EQ(run({"push", writeSignature(signature)}).status, 0);
    QImage image(40, 40, QImage::Format_RGB32);
    image.fill(Qt::darkBlue);
    ASSERT_TRUE(image.save(QString::fromStdString(path("logo.png"))));
    ASSERT_EQ(run({"upload", path("logo.png")}).status, 0);

    // A missing --yes, a different flag, and --yes with an unknown verb. Only the first element
    // names its type, since the element type of the list is deduced from it.
    for (const std::vector<std::string>& refused :
         {std::vector<std::string>{"account", "delete"}, {"account", "delete", "--force"}, {"account", "remove", "--yes"}}) {
        const auto answer = run(refused);
        EXPECT_EQ(answer.status, 2) << refused.back();
        EXPECT_FALSE(answer.err.empty());
    }
    EXPECT_TRUE(backend.store().hasAccount(uid));

    const auto deleted = run({"account", "delete", "--yes"});
    ASSERT_EQ(deleted.status, 0) << deleted.err;
    // The order is part of the check: images first, then signatures, and the user record with the
    // account last.
    EXPECT_EQ(deleted.out, "Deleted image users/" + uid + "/images/1.jpeg\nDeleted signature FINN-1\n"
                           "Deleted the user record and the account finn@example.com (" + uid + ")\n");
    auto store = backend.store();
    EXPECT_FALSE(store.hasAccount(uid));
    EXPECT_TRUE(store.documentsAt("users/" + uid).empty());
    EXPECT_TRUE(store.filesAt("users/" + uid).empty());
    EXPECT_EQ(run({"whoami"}).status, 1);
    // Status 1, because the command line is complete and only the account is gone.
    EXPECT_EQ(run({"account", "delete", "--yes"}).status, 1) << "no account to delete";
}

}  // namespace
}  // namespace inkvane
