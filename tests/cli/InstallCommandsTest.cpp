// inkvane-cli install and uninstall, in this process, on a home folder of
// the test's own, with the signature's logo uploaded to a real
// inkvane-server on the loopback interface (so that it has to be embedded).
#include "cloud/FirebaseAuthManager.h"
#include "cloud/JpegCompressor.h"
#include "mailclients/KeyFile.h"
#include "mailclients/MozillaPrefsFile.h"
#include "model/FirestoreValueCodec.h"
#include "model/PeopleCsv.h"
#include "model/SignatureEncoder.h"
#include "server/AdminTasks.h"
#include "server/ServerContext.h"
#include "tests/cli/InProcessCli.h"
#include "tests/cloud/Await.h"
#include "tests/cloud/TestBackend.h"
#include "tests/mailclients/MailClientHomes.h"

#include <QStandardPaths>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace inkvane {
namespace {

using ::testing::HasSubstr;
using Outcome = std::optional<CloudError>;

class InstallCommandsTest : public ::testing::Test {
protected:
    using Result = testing::CliOutcome;

    InstallCommandsTest()
        : previousHome_(qgetenv("HOME"))
    {
        // HOME has to change before the next line, because QStandardPaths works out the
        // configuration folder from the environment at the time of the call. The other way round,
        // the tests could end up in the real home folder.
        qputenv("HOME", QByteArray::fromStdString(home_.path().string()));
        home_.setConfigHome(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation).toStdString());
        profile_ = home_.addThunderbirdProfile(
            ".thunderbird", "default-release", "x1.default-release", true,
            testing::thunderbirdPrefs({{"id1", "ada@example.com", "Ada Lovelace"}, {"id2", "ada@work.example", "Ada"}}));
        home_.addEvolutionIdentity({"evo-ada", "ada@example.com", "Ada Lovelace"});
    }
    // The environment belongs to the whole process, so the old value is put back for the tests
    // that run afterwards.
    ~InstallCommandsTest() override { qputenv("HOME", previousHome_); }

    Result run(std::vector<std::string> arguments) { return testing::runCliInProcess(std::move(arguments)); }

    // A signature whose logo lives on the test's server, at an address
    // only this computer reaches.
    std::string signatureFile()
    {
        // await turns a callback interface into a plain return value: it passes in a callback and
        // hands back that callback's arguments, whose types are the template arguments.
        const auto [account, error] = testing::await<std::optional<AuthAccount>, Outcome>(
            [&](auto done) { FirebaseAuthManager::shared().createAccount("ada@example.com", "secret-1", done); });
        // EXPECT and not ASSERT, because an ASSERT returns without a value and this function has
        // to return a string.
        EXPECT_TRUE(account);
        QImage logo(120, 120, QImage::Format_RGB32);
        logo.fill(Qt::darkBlue);
        StorageService& storage = FirebaseStorageService::shared();
        // The logo is stored below the new account's uid, in the same users/UID/images layout that
        // the upload command fills.
        const StorageReference reference = storage.reference().child("users/" + account->uid.toStdString() + "/images/1.jpeg");
        // The upload has to be finished before the download address is requested below, hence the
        // wait.
        testing::await<std::optional<StorageMetadata>, Outcome>([&](auto done) {
            storage.upload(reference, *JpegCompressor::encode(logo, 0.9), StorageMetadata{"image/jpeg", {}, {}, {}, 0},
                           StorageService::UploadMode::Replace, done);
        });
        const auto [url, urlError] =
            testing::await<std::optional<QUrl>, Outcome>([&](auto done) { storage.downloadUrl(reference, done); });
        // FullyEncoded keeps the percent-encoding in the address, so that it can be requested
        // exactly as it stands in the record.
        Signature signature = Signature::makeBlank(url->toString(QUrl::FullyEncoded).toStdString());
        // The tests look for this id again in what the installation leaves behind: the Evolution
        // file "inkvane-sig-cli" and the list entry "[signature sig-cli installed]".
        signature.id = "sig-cli";
        signature.logoSize = 60;
        SignatureEntry name = SignatureEntry::makeNew();
        name.detailText = "Ada Lovelace";
        signature.entries.push_back(name);
        const std::filesystem::path file = home_.path() / "signature.json";
        FileText::writeAtomically(file, SignatureEncoder::toJsonText(signature, true));
        return file.string();
    }

    // A people list with Ada's line, and Bo's.
    std::string people() const
    {
        const std::filesystem::path file = home_.path() / "people.csv";
        // Each line has a purpose: Ada's address differs in case from her identity's, her name
        // holds a comma and so needs its quotes, and Bo has no job title.
        FileText::writeAtomically(file, "E-mail,Name,Job Title\n"
                                        "Ada@Example.com,\"Lovelace, Ada\",Analyst\n"
                                        "bo@example.com,Bo,\n");
        return file.string();
    }

    // The key is Thunderbird's name for the identity, such as "id1", and not the e-mail address.
    // The file is read afresh on each call, so the result reflects the last command. A missing
    // setting gives empty text, which makes a substring check fail with a readable message.
    std::string installedInThunderbird(const std::string& key) const
    {
        return MozillaPrefsFile(FileText::read(profile_ / "user.js"))
            .stringValue("mail.identity." + key + ".htmlSigText")
            .value_or("");
    }

    QByteArray previousHome_;
    testing::MailClientHome home_;
    std::filesystem::path profile_;
    // Declared last and therefore destroyed first, while the home folder still exists.
    testing::TestBackend backend_;
};

TEST_F(InstallCommandsTest, InstallsIntoThunderbirdAndEvolutionInOneStepWithTheLogoEmbedded)
{
    const std::string file = signatureFile();

    // The address is given in capitals and still finds the identity; the message below uses the
    // identity's own spelling.
    const Result thunderbird = run({"install", "thunderbird", file, "--identity", "ADA@example.com"});
    ASSERT_EQ(thunderbird.status, 0) << thunderbird.err;
    EXPECT_THAT(thunderbird.out, HasSubstr("Installed the signature in Thunderbird for ada@example.com"));
    EXPECT_THAT(thunderbird.out, HasSubstr("put into the signature"));
    // The logo's own address works on this computer alone, so a recipient could not load it; the
    // image data has to travel inside the signature.
    EXPECT_THAT(installedInThunderbird("id1"), HasSubstr("<img src=\"data:image/jpeg;base64,"));
    EXPECT_THAT(installedInThunderbird("id1"), HasSubstr(">Ada Lovelace</span>"));

    const Result evolution = run({"install", "evolution", file});
    ASSERT_EQ(evolution.status, 0) << evolution.err;
    const std::filesystem::path evolutionDirectory = home_.evolutionDirectory();
    // An Evolution installation has two halves, the signature file and the reference to it in the
    // identity's source file. Both are checked, since neither shows a signature without the other.
    EXPECT_THAT(FileText::read(evolutionDirectory / "signatures" / "inkvane-sig-cli"), HasSubstr("data:image/jpeg;base64,"));
    EXPECT_EQ(KeyFile::load(evolutionDirectory / "sources" / "evo-ada.source").value("Mail Identity", "SignatureUid"),
              "inkvane-sig-cli");

    const Result list = run({"install", "--list"});
    EXPECT_EQ(list.status, 0);
    EXPECT_THAT(list.out, HasSubstr("thunderbird: default-release (default)  " + profile_.string()));
    EXPECT_THAT(list.out, HasSubstr("    ada@example.com  Ada Lovelace  [signature sig-cli installed]\n"));
    // The second identity of the same profile carries no mark, so the installation touched only
    // the one that was named.
    EXPECT_THAT(list.out, HasSubstr("    ada@work.example  Ada\n"));
    EXPECT_THAT(list.out, HasSubstr("evolution: Evolution (default)"));

    const Result removed = run({"uninstall", "thunderbird", "--identity", "ada@example.com"});
    EXPECT_EQ(removed.status, 0) << removed.err;
    // The file existed only because of the installation, so removing the signature removes the
    // whole file and leaves no empty one behind.
    EXPECT_FALSE(std::filesystem::exists(profile_ / "user.js"));
    EXPECT_EQ(run({"uninstall", "evolution"}).status, 0);
    // The key stays and its value becomes "none", in contrast to Thunderbird, where the setting
    // disappears with its file.
    EXPECT_EQ(KeyFile::load(evolutionDirectory / "sources" / "evo-ada.source").value("Mail Identity", "SignatureUid"),
              "none");
}

TEST_F(InstallCommandsTest, InstallsTheTemplateFilledWithTheIdentitysLineOfAPeopleList)
{
    Signature templateSignature = Signature::makeBlank("https://example.com/logo.png");
    templateSignature.isTemplateSignature = true;
    for (const char* text : {"{{Name}}", "{{Job Title}} <{{E-mail}}>"}) {
        SignatureEntry entry = SignatureEntry::makeNew();
        entry.detailText = text;
        templateSignature.entries.push_back(entry);
    }
    const std::filesystem::path file = home_.path() / "template.json";
    FileText::writeAtomically(file, SignatureEncoder::toJsonText(templateSignature, true));

    // The identity does double duty: it says where to install and which line of the people list
    // fills the template.
    const Result result = run({"install", "thunderbird", file.string(), "--fill", people(), "--identity",
                               "ada@example.com"});
    ASSERT_EQ(result.status, 0) << result.err;
    const std::string installed = installedInThunderbird("id1");
    EXPECT_THAT(installed, HasSubstr(">Lovelace, Ada</span>"));
    // The address is spelled as in the people list, not as in the Thunderbird identity.
    EXPECT_THAT(installed, HasSubstr(">Analyst &lt;Ada@Example.com&gt;</span>"));
    EXPECT_THAT(installed, ::testing::Not(HasSubstr("{{")));
}

// An administrator publishes a company signature; the member pulls theirs,
// installs it, and a refresh follows the administrator's change.
TEST_F(InstallCommandsTest, TheInstalledCompanySignatureFollowsTheAdministratorsTemplate)
{
    // Opens the data directory of the running backend a second time. What the administrator does
    // through this object reaches the commands by way of the shared data, not through a request.
    ServerOptions options;
    options.dataDirectory = backend_.dataDirectory();
    ServerContext server(options);
    // The id is the same on each call, so a second call replaces the template and the company
    // signature goes on pointing at it.
    const auto publish = [&](const std::string& secondLine) {
        Signature design = Signature::makeBlank("https://example.com/logo.png");
        design.id = "T-COMPANY";
        design.isTemplateSignature = true;
        for (const std::string& text : {std::string("{{Name}}"), secondLine}) {
            SignatureEntry entry = SignatureEntry::makeNew();
            entry.detailText = text;
            // Taken before the entry is added, so the two entries get rows 0 and 1.
            entry.row = static_cast<std::int64_t>(design.entries.size());
            design.entries.push_back(entry);
        }
        DocumentWrite write;
        write.name = DocumentName::parse("signatureTemplates/T-COMPANY");
        // The record goes from signature to JSON text to JSON value to document fields, so the
        // stored form derives from the same encoder that writes signature files.
        write.fields = FirestoreValueCodec::toFields(nlohmann::json::parse(SignatureEncoder::toJsonText(design, false)));
        server.documents.commit({write}, [](auto&, auto&, auto*, auto*) {}, 1);
    };
    publish("{{Job Title}}");
    AdminTasks(server).setCompanySignature("T-COMPANY");
    // The address ties this line to the account created next; the line is where the member's
    // "Analyst" comes from.
    server.people.import(PeopleCsv::parse("E-mail,Name,Job Title\nada@example.com,Ada Lovelace,Analyst\n", "people.csv"));
    const auto [account, error] = testing::await<std::optional<AuthAccount>, Outcome>(
        [&](auto done) { FirebaseAuthManager::shared().createAccount("ada@example.com", "secret-1", done); });
    ASSERT_TRUE(account);

    const std::filesystem::path folder = home_.path() / "company";
    const Result pulled = run({"company", "pull", folder.string()});
    ASSERT_EQ(pulled.status, 0) << pulled.err;
    const std::string file = (folder / "company-signature.json").string();
    // Nothing but the path is printed, so a script can pass the output straight on to install.
    EXPECT_EQ(pulled.out, file + "\n");
    ASSERT_EQ(run({"install", "thunderbird", file, "--identity", "ada@example.com"}).status, 0);
    EXPECT_THAT(installedInThunderbird("id1"), HasSubstr(">Analyst</span>"));

    publish("{{Job Title}}, {{E-mail}}");
    // Neither a file nor an identity is given: the command has to find the installed company
    // signature by itself.
    const Result refreshed = run({"company", "refresh"});
    ASSERT_EQ(refreshed.status, 0) << refreshed.err;
    EXPECT_THAT(refreshed.out, HasSubstr("Refreshed the company signature in Thunderbird (ada@example.com)"));
    EXPECT_THAT(installedInThunderbird("id1"), HasSubstr(">Analyst, ada@example.com</span>"));
    EXPECT_THAT(installedInThunderbird("id1"), HasSubstr(">Ada Lovelace</span>"));

    AdminTasks(server).clearCompanySignature();
    // The member is still signed in, so the failure comes from the cleared company signature
    // alone.
    const Result none = run({"company", "pull", folder.string()});
    EXPECT_EQ(none.status, 1);
    EXPECT_THAT(none.err, HasSubstr("there is no company signature"));
}

// Runs a table of wrong command lines against one home folder. No case may install anything,
// because the uninstall case relies on finding nothing installed and the check at the end covers
// all of them at once.
TEST_F(InstallCommandsTest, MistakesGetAClearMessageAndChangeNothing)
{
    struct Case {
        std::vector<std::string> arguments;
        int status;
        const char* message;
    };
    // This file is never written; it stands for the input that does not exist, both as a signature
    // and as a people list.
    const std::string file = (home_.path() / "missing.json").string();
    FileText::writeAtomically(home_.path() / "broken.json", "{");
    const std::string broken = (home_.path() / "broken.json").string();
    const std::string good = (home_.path() / "good.json").string();
    // A usable signature, so that in the cases that name it the mistake lies in the other
    // arguments.
    FileText::writeAtomically(good, SignatureEncoder::toJsonText(Signature::makeBlank("https://example.com/l.png"), true));
    // Status 1 marks a command that was understood but could not be carried out, status 2 a
    // command line that gets the usage text. The first case expects both addresses in the message,
    // so that the user can choose.
    const std::vector<Case> cases{
        {{"install", "thunderbird", good}, 1, "choose an identity with --identity EMAIL: ada@example.com, ada@work.example"},
        {{"install", "thunderbird", good, "--identity", "bob@example.com"}, 1, "no identity bob@example.com"},
        {{"install", "thunderbird", good, "--profile", home_.path().string()}, 1, "is not a Thunderbird profile"},
        {{"install", "thunderbird", file, "--identity", "ada@example.com"}, 1, "missing.json"},
        {{"install", "thunderbird", broken, "--identity", "ada@example.com"}, 1, "broken.json"},
        {{"install", "outlook", good}, 2, "usage: inkvane-cli install"},
        {{"install", "thunderbird"}, 2, "usage: inkvane-cli install"},
        {{"install", "thunderbird", good, "--identity"}, 2, "usage: inkvane-cli install"},
        {{"uninstall", "thunderbird", "--identity", "ada@example.com"}, 1, "no signature from Inkvane is installed"},
        {{"install", "thunderbird", good, "--identity", "ada@work.example", "--fill", people()}, 1,
         "no one with the e-mail address ada@work.example in"},
        {{"install", "thunderbird", good, "--identity", "ada@example.com", "--fill", file}, 1, "missing.json"},
        {{"install", "thunderbird", good, "--fill"}, 2, "usage: inkvane-cli install"},
        {{"uninstall", "thunderbird", "--fill", people()}, 2, "usage: inkvane-cli uninstall"},
    };
    for (const Case& mistake : cases) {
        const Result result = run(mistake.arguments);
        EXPECT_EQ(result.status, mistake.status) << mistake.message;
        EXPECT_THAT(result.err, HasSubstr(mistake.message));
    }
    // A successful Thunderbird installation would have created this file.
    EXPECT_FALSE(std::filesystem::exists(profile_ / "user.js"));
}

}  // namespace
}  // namespace inkvane
