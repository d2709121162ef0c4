// Members' details and the company signature's mark: the administration
// commands against a real server's data folder, and what members then read.
#include "core/FileText.h"
#include "model/PeopleCsv.h"
#include "server/AdminTasks.h"
#include "server/ServerContext.h"
#include "tests/server/ServerCommand.h"
#include "tests/server/TestServer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace inkvane::testing {
namespace {

using json = nlohmann::json;
using ::testing::HasSubstr;

// The details in the account's user document, as the account reads them;
// none when it has no document.
json detailsIn(TestServer& server, const TestServer::Session& session)
{
    const auto reply = server.send("GET", TestServer::documentsPath("users/" + session.uid), {}, session.idToken);
    json details = json::object();
    // No document and a document without details both end as an empty object, so a test can
    // compare with json::object() in either case.
    if (reply.status == 404) {
        return details;
    }
    EXPECT_EQ(reply.status, 200) << reply.body;
    const json fields = reply.json.value("fields", json::object());
    const json stored = fields.contains("details") ? fields["details"].value("mapValue", json::object()) : json::object();
    const json values = stored.value("fields", json::object());
    for (const auto& [name, value] : values.items()) {
        details[name] = value.at("stringValue");
    }
    return details;
}

// Opens a context of its own on the running server's options, as an administration command would,
// and closes it on return. What the tests read afterwards through the server has therefore gone
// through the shared data folder.
PeopleDirectory::ImportReport import(TestServer& server, const std::string& csv)
{
    ServerContext context(server.options());
    return context.people.import(PeopleCsv::parse(csv, "people.csv"));
}

TEST(PeopleDirectoryTest, ImportGivesAccountsTheirDetailsAndKeepsTheRestForTheirSignUp)
{
    TestServer server;
    const auto ada = server.signUp("ada@example.com");
    const auto report = import(server, "E-mail,Name,Job Title\n"
                                       "ADA@example.com,\"Lovelace, Ada\",Analyst\n"
                                       "bo@example.com,Bo,Engineer\n");
    EXPECT_EQ(report.updated, std::vector<std::string>{"ada@example.com"});
    EXPECT_EQ(report.awaited, std::vector<std::string>{"bo@example.com"});
    EXPECT_EQ(detailsIn(server, ada),
              (json{{"E-mail", "ADA@example.com"}, {"Name", "Lovelace, Ada"}, {"Job Title", "Analyst"}}));
    const auto userDocument = server.send("GET", TestServer::documentsPath("users/" + ada.uid), {}, ada.idToken);
    EXPECT_TRUE(userDocument.json["fields"].contains("imageUploadDetails")) << "a new account's document";

    // No second import runs here: signing up with the waiting address is what puts the kept
    // details into the new account.
    const auto bo = server.signUp("bo@example.com");
    EXPECT_EQ(detailsIn(server, bo), (json{{"E-mail", "bo@example.com"}, {"Name", "Bo"}, {"Job Title", "Engineer"}}));

    // A member's own changes stay; a later import replaces only its fields.
    const json phone = {{"fields", {{"details", {{"mapValue", {{"fields", {{"Name", {{"stringValue", "Ada L."}}},
                                                                           {"Phone", {{"stringValue", "555"}}}}}}}}}}}};
    // The mask names the whole details map, so this replaces it: E-mail and Job Title from the
    // first import are gone, and Name and Phone are what is left for the next import to merge
    // with.
    ASSERT_EQ(server.send("PATCH", TestServer::documentsPath("users/" + ada.uid) + "?updateMask.fieldPaths=details",
                          phone.dump(), ada.idToken)
                  .status,
              200);
    import(server, "email,job title\nada@example.com,Countess\n");
    // Field names keep the header's spelling, so the import adds email and job title beside Name
    // and Phone. The header email serves as the address field just as E-mail does.
    EXPECT_EQ(detailsIn(server, ada), (json{{"Name", "Ada L."}, {"Phone", "555"}, {"job title", "Countess"},
                                            {"email", "ada@example.com"}}));
}

TEST(PeopleDirectoryTest, ExportListsEveryAccountAndWaitingAddressInTheFormImportReads)
{
    TestServer server;
    server.signUp("ada@example.com");
    server.signUp("cy@example.com");
    import(server, "E-mail,Name,Phone\nada@example.com,\"Ada \"\"AL\"\" L\",1\nbo@example.com,Bo,\n");
    ServerContext context(server.options());
    const std::string text = context.people.exportAll().text();
    // Values are quoted, inner quotes are doubled and lines end in CRLF. The rows go by address,
    // mixing accounts with waiting people: cy has an account but no imported details, so just the
    // address is filled in.
    EXPECT_EQ(text, "\"E-mail\",\"Name\",\"Phone\"\r\n"
                    "\"ada@example.com\",\"Ada \"\"AL\"\" L\",\"1\"\r\n"
                    "\"bo@example.com\",\"Bo\",\"\"\r\n"
                    "\"cy@example.com\",\"\",\"\"\r\n");
    EXPECT_EQ(PeopleCsv::parse(text, "export").people.size(), 3U);
}

TEST(PeopleDirectoryTest, TheImportCommandStoresAllOrNothingAndSaysWhy)
{
    TestServer server;
    const auto ada = server.signUp("ada@example.com");
    const std::string data = " --data " + server.dataDirectory().string();
    // Overwrites the same file for each case and returns its path for the command line; the file's
    // name is what the line messages begin with.
    const auto write = [&](const std::string& text) {
        const std::filesystem::path file = server.dataDirectory() / "people.csv";
        FileText::writeAtomically(file, text);
        return file.string();
    };
    struct Case {
        std::string csv;
        std::string message;
    };
    const Case refused[] = {
        {"E-mail,Name\nada@example.com,Ada\nbo@example.com,Bo\nADA@example.com,Again\n",
         "people.csv: line 4: ada@example.com is listed twice (also on line 2)"},
        {"E-mail,Name\nada@example.com,\"Ada\n", "people.csv: line 2: a quoted value is never closed"},
        {"Name,Phone\nAda,1\n", "the header has no E-mail field"},
        {"E-mail,Name\nada@example.com,\xC0\x80\n", "is not UTF-8 text"},
        {"E-mail,Name\nnot-an-address,Ada\n", "line 2: \"not-an-address\" is not an e-mail address"},
    };
    for (const Case& test : refused) {
        const ServerCommand result = ServerCommand::run("people import " + write(test.csv) + data);
        EXPECT_EQ(result.status, 1) << test.message;
        EXPECT_THAT(result.output, HasSubstr(test.message));
    }
    EXPECT_EQ(detailsIn(server, ada), json::object()) << "nothing half-imported";
    // The header has no Name column and bo is not listed, so the refused files left neither
    // details nor a waiting address.
    EXPECT_EQ(ServerCommand::run("people export" + data).output, "\"E-mail\"\r\n\"ada@example.com\"\r\n");

    const ServerCommand imported =
        ServerCommand::run("people import " + write("E-mail,Name\nada@example.com,Ada\nbo@example.com,Bo\n") + data);
    EXPECT_EQ(imported.status, 0) << imported.output;
    EXPECT_EQ(imported.output, "bo@example.com has no account yet: the details wait for its sign-up\n"
                               "Imported the details of 2 people: 1 account updated, 1 waiting for their sign-up.\n");
    EXPECT_EQ(detailsIn(server, ada), (json{{"E-mail", "ada@example.com"}, {"Name", "Ada"}}));
    EXPECT_EQ(ServerCommand::run("people" + data).status, 2);
}

TEST(PeopleDirectoryTest, OnlyAnExistingTemplateBecomesTheCompanySignature)
{
    TestServer server;
    const auto carol = server.signUp("carol@example.com");
    const auto ada = server.signUp("ada@example.com");
    ServerContext context(server.options());
    AdminTasks tasks(context);
    tasks.grantAdmin(carol.email);
    const json templateFields = {{"fields", {{"id", {{"stringValue", "T1"}}}}}};
    ASSERT_EQ(server.send("PATCH", TestServer::documentsPath("signatureTemplates/T1"), templateFields.dump(),
                          carol.idToken)
                  .status,
              200);

    EXPECT_FALSE(tasks.companySignature());
    // T2 is a well-formed id that no template has; the others are empty or hold slashes that would
    // lead to another document path.
    for (const char* missing : {"T2", "", "../users", "T1/x/y"}) {
        EXPECT_THROW(tasks.setCompanySignature(missing), std::runtime_error) << missing;
    }
    tasks.setCompanySignature("T1");
    EXPECT_EQ(tasks.companySignature(), "T1");
    // Read as ada, who was not made an administrator: members must be able to find the mark.
    const auto mark = server.send("GET", TestServer::documentsPath("company/signature"), {}, ada.idToken);
    EXPECT_EQ(mark.json["fields"]["templateId"]["stringValue"], "T1");

    const ServerCommand shown = ServerCommand::run("company show --data " + server.dataDirectory().string());
    EXPECT_EQ(shown.output, "T1\n");
    EXPECT_EQ(ServerCommand::run("company set nope --data " + server.dataDirectory().string()).output,
              "inkvane-server: there is no template with the id nope\n");
    // Clearing removes the document itself, so members get 404 and not a mark with an empty id.
    tasks.clearCompanySignature();
    EXPECT_EQ(server.send("GET", TestServer::documentsPath("company/signature"), {}, ada.idToken).status, 404);
}

}  // namespace
}  // namespace inkvane::testing
