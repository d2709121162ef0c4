/*
 * Checks over HTTP which accounts may do what with documents and files, mostly through a table of
 * requests with one expected status per kind of caller. A parameterized test picks a row by index,
 * restores the shared world before each caller, sends the request with that caller's token and
 * compares the status. The two tests at the end start servers of their own, because they change
 * accounts: one follows the administrator flag of a user document, the other the refusal of tokens
 * after a password reset or an account deletion.
 */
#include "server/AdminTasks.h"
#include "server/ServerContext.h"
#include "tests/server/TestServer.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <thread>

namespace inkvane::testing {
namespace {

using json = nlohmann::json;

// Upload bodies of 64 and 68 bytes: a short file signature followed by 60 filler bytes.
const std::string jpegBytes = std::string("\xff\xd8\xff\xe0", 4) + std::string(60, 'j');
const std::string pngBytes = std::string("\x89PNG\r\n\x1a\n", 8) + std::string(60, 'p');

// The values index actorNames and Row::expected, so all three must keep the same order. ActorCount
// stays last, since it gives the size of expected. A new actor also needs a case in tokenOf, a
// place in the test's loop and a status in each row.
enum Actor { Own, Other, SignedOut, Admin, Expired, ActorCount };
const char* actorNames[] = {"Own", "Other", "SignedOut", "Admin", "Expired"};

// One server for the whole table: the owner (ada, also with an expired
// token), another account (bob), an administrator (carol), a template, and
// ada's image and document, put back before every case.
struct World {
    // Members are initialized in the order of declaration: the server must exist before the
    // accounts sign up, and ada before her expired session is derived from her.
    TestServer server;
    TestServer::Session ada = server.signUp("ada@example.com");
    TestServer::Session adaExpired = server.expiredSession(ada);
    TestServer::Session bob = server.signUp("bob@example.com");
    TestServer::Session carol = server.signUp("carol@example.com");
    std::string imageToken;
    std::string iconToken;

    // Sets up what no request in the table can: the first administrator and an icon, whose upload
    // is refused even to carol. Both go through a context opened on the server's own options.
    // Carol's token is older than the grant, yet the Admin column expects her new rights, so they
    // cannot depend on a fresh sign-in.
    World()
    {
        ServerContext context(server.options());
        AdminTasks(context).grantAdmin("carol@example.com");
        StoredObject icon = context.files.put("icons/star.png", pngBytes, "image/png", json::object());
        // Stored once, as reset() does not touch the icon. That works because the rows expect each
        // upload to icons and each deletion there to be refused.
        iconToken = icon.downloadTokens;
    }

    // SignedOut ends in the default branch and yields no token at all, which the table tells apart
    // from an expired one: 403 against 401.
    std::optional<std::string> tokenOf(Actor actor) const
    {
        switch (actor) {
        case Own: return ada.idToken;
        case Other: return bob.idToken;
        case Admin: return carol.idToken;
        case Expired: return adaExpired.idToken;
        default: return std::nullopt;
        }
    }

    // Writes back what a row may have changed or deleted. Documents that rows add, such as
    // signatures/s2 or signatureTemplates/t2, are not removed, so no row may rely on their
    // absence. The path signatures/gone must never be created, because two rows expect 404 for it.
    void reset()
    {
        // ASSERT_EQ returns only from this lambda: a failed write is reported, and the steps after
        // it still run.
        const auto put = [this](const std::string& path, const std::string& token) {
            const auto reply = server.send("PATCH", TestServer::documentsPath(path),
                                           json{{"fields", {{"id", {{"stringValue", "x"}}}}}}.dump(), token);
            ASSERT_EQ(reply.status, 200) << reply.body;
        };
        // A write without an update mask replaces the whole document, so details left by
        // WriteOwnDetails disappear here.
        put("users/" + ada.uid, ada.idToken);
        put("users/" + ada.uid + "/signatures/s1", ada.idToken);
        // Templates and the company signature accept writes from an administrator only, hence
        // carol's token.
        put("signatureTemplates/t1", carol.idToken);
        put("company/signature", carol.idToken);
        const auto upload = server.send("POST", std::string("/v0/b/") + TestServer::bucket + "/o?name=users%2F" + ada.uid
                                                    + "%2Fimages%2F1.jpeg",
                                        jpegBytes, ada.idToken, {}, "image/jpeg");
        ASSERT_EQ(upload.status, 200) << upload.body;
        // Read again after each upload, so that the token in use belongs to the image now stored.
        imageToken = upload.json["downloadTokens"];
    }
};

// Null except while AccessRulesTest runs. The helpers below that build ada's paths or send
// requests dereference it, so they may be called inside a row's lambda but not while the table is
// being built.
World* world = nullptr;

using Operation = std::function<int(World&, const std::optional<std::string>&)>;

// The name becomes part of a test name, so it must be unique and consist of letters, digits or
// underscores.
struct Row {
    const char* name;
    Operation run;
    std::array<int, ActorCount> expected;  // Own, Other, SignedOut, Admin, Expired
};

// Takes the token before the body, the reverse of TestServer::send, so that rows without a body
// can leave it out. Only the status is returned, since the table compares nothing else.
int send(const std::string& method, const std::string& path, const std::optional<std::string>& token,
         const std::string& body = {}, const std::string& type = "application/json")
{
    return world->server.send(method, path, body, token, {}, type).status;
}

std::string adaPath(const std::string& rest = "") { return "users/" + world->ada.uid + rest; }
std::string adaImage() { return TestServer::objectPath(adaPath("/images/1.jpeg")); }
// The prefix goes into the query as given. An empty one asks for the bucket root.
std::string listPath(const std::string& prefix)
{
    return std::string("/v0/b/") + TestServer::bucket + "/o?delimiter=%2F&prefix=" + prefix;
}
// Holds y where reset() writes x, so an accepted write changes the stored value.
json someFields() { return {{"fields", {{"id", {{"stringValue", "y"}}}}}}; }
// Each begins with a question mark and therefore fits only a path that has no query yet.
const std::string mustExist = "?currentDocument.exists=true";
const std::string mustNotExist = "?currentDocument.exists=false";

// Built on the first call and kept, so an index taken when the tests are registered still names
// the same row when they run. Registration comes before the world exists, which is why requests
// sit in lambdas. Except for downloads with a valid token, SignedOut gets 403 and Expired 401.
// Being an administrator gives no access to another user's data.
const std::vector<Row>& rows()
{
    static const std::vector<Row> table = {
        // Documents under the owner's user document.
        {"ReadOwnUserDocument", [](World&, auto& t) { return send("GET", TestServer::documentsPath(adaPath()), t); },
         {200, 403, 403, 403, 401}},
        {"WriteSignature", [](World&, auto& t) {
             return send("PATCH", TestServer::documentsPath(adaPath("/signatures/s2")), t, someFields().dump()); },
         {200, 403, 403, 403, 401}},
        {"ListSignatures", [](World&, auto& t) { return send("GET", TestServer::documentsPath(adaPath("/signatures")), t); },
         {200, 403, 403, 403, 401}},
        {"DeleteSignature", [](World&, auto& t) {
             return send("DELETE", TestServer::documentsPath(adaPath("/signatures/s1")), t); },
         {200, 403, 403, 403, 401}},
        {"QuerySignatures", [](World&, auto& t) {
             // The path names only the parent document and the collection is in the body. The
             // field from takes a list, hence the extra braces.
             const json query = {{"structuredQuery", {{"from", {{{"collectionId", "signatures"}}}}}}};
             return send("POST", TestServer::documentsPath(adaPath()) + ":runQuery", t, query.dump()); },
         {200, 403, 403, 403, 401}},
        {"BatchGetUserDocument", [](World&, auto& t) {
             // The path names no document here. Ada's 200 and bob's 403 can differ only if the
             // names in the body are checked.
             const json request = {{"documents", {TestServer::documentName(adaPath())}}};
             return send("POST", TestServer::documentsPath() + ":batchGet", t, request.dump()); },
         {200, 403, 403, 403, 401}},
        {"CommitToUserDocument", [](World&, auto& t) {
             json write = someFields();
             // As with batchGet, the target is named inside the body, this time in each write.
             write["name"] = TestServer::documentName(adaPath());
             const json request = {{"writes", {{{"update", write}}}}};
             return send("POST", TestServer::documentsPath() + ":commit", t, request.dump()); },
         {200, 403, 403, 403, 401}},
        // A refused write never tells whether the document exists.
        {"DeleteSignatureThatMustExist", [](World&, auto& t) {
             return send("DELETE", TestServer::documentsPath(adaPath("/signatures/s1")) + mustExist, t); },
         {200, 403, 403, 403, 401}},
        {"DeleteMissingSignatureThatMustExist", [](World&, auto& t) {
             // Only the owner learns that the document is absent. The others get the same 403 as
             // in the row above, where it exists.
             return send("DELETE", TestServer::documentsPath(adaPath("/signatures/gone")) + mustExist, t); },
         {404, 403, 403, 403, 401}},
        {"CreateSignatureThatExists", [](World&, auto& t) {
             // Reset() has just written s1, so the owner's create conflicts and gives 409.
             return send("PATCH", TestServer::documentsPath(adaPath("/signatures/s1")) + mustNotExist, t,
                         someFields().dump()); },
         {409, 403, 403, 403, 401}},
        {"CommitToMissingDocumentThatMustExist", [](World&, auto& t) {
             json write = someFields();
             write["name"] = TestServer::documentName(adaPath("/signatures/gone"));
             // In a commit the precondition travels beside the update in the body instead of in
             // the query, with the same outcome: 404 for the owner, 403 for the others.
             const json request = {{"writes", {{{"update", write}, {"currentDocument", {{"exists", true}}}}}}};
             return send("POST", TestServer::documentsPath() + ":commit", t, request.dump()); },
         {404, 403, 403, 403, 401}},
        {"ListAllUsers", [](World&, auto& t) { return send("GET", TestServer::documentsPath("users"), t); },
         {403, 403, 403, 403, 401}},
        {"WriteOtherCollection", [](World&, auto& t) {
             // Administrator rights do not extend to arbitrary collections, so carol is refused
             // too.
             return send("PATCH", TestServer::documentsPath("elsewhere/doc"), t, someFields().dump()); },
         {403, 403, 403, 403, 401}},
        // Shared templates.
        {"ReadTemplate", [](World&, auto& t) { return send("GET", TestServer::documentsPath("signatureTemplates/t1"), t); },
         {200, 200, 403, 200, 401}},
        {"ListTemplates", [](World&, auto& t) { return send("GET", TestServer::documentsPath("signatureTemplates"), t); },
         {200, 200, 403, 200, 401}},
        {"WriteTemplate", [](World&, auto& t) {
             return send("PATCH", TestServer::documentsPath("signatureTemplates/t2"), t, someFields().dump()); },
         {403, 403, 403, 200, 401}},
        {"DeleteTemplate", [](World&, auto& t) {
             // Carol's request really deletes t1. Reset() puts it back before the next actor.
             return send("DELETE", TestServer::documentsPath("signatureTemplates/t1"), t); },
         {403, 403, 403, 200, 401}},
        // The company signature's mark, and a member's details.
        {"ReadCompanySignature", [](World&, auto& t) {
             return send("GET", TestServer::documentsPath("company/signature"), t); },
         {200, 200, 403, 200, 401}},
        {"WriteCompanySignature", [](World&, auto& t) {
             return send("PATCH", TestServer::documentsPath("company/signature"), t, someFields().dump()); },
         {403, 403, 403, 200, 401}},
        {"DeleteCompanySignature", [](World&, auto& t) {
             return send("DELETE", TestServer::documentsPath("company/signature"), t); },
         {403, 403, 403, 200, 401}},
        {"WriteOtherCompanyDocument", [](World&, auto& t) {
             // Carol may write company/signature but not its neighbour, so the right covers that
             // one document and not the collection.
             return send("PATCH", TestServer::documentsPath("company/other"), t, someFields().dump()); },
         {403, 403, 403, 403, 401}},
        {"WriteOwnDetails", [](World&, auto& t) {
             const json details = {{"fields", {{"details", {{"mapValue", {{"fields", {{"Phone", {{"stringValue",
                                                                                                   "+1 202 555 0142"}}}}}}}}}}}};
             // The mask limits the write to details, leaving the id field of the document alone.
             return send("PATCH", TestServer::documentsPath(adaPath()) + "?updateMask.fieldPaths=details", t,
                         details.dump()); },
         {200, 403, 403, 403, 401}},
        {"ReadDetails", [](World&, auto& t) {
             return send("GET", TestServer::documentsPath(adaPath()) + "?mask.fieldPaths=details", t); },
         {200, 403, 403, 403, 401}},
        // Files in the owner's folder.
        {"UploadImage", [](World&, auto& t) {
             // The object name has plain slashes here, while reset() sends them as %2F. The
             // owner's upload succeeds in both forms.
             return send("POST", std::string("/v0/b/") + TestServer::bucket + "/o?name=" + adaPath("/images/2.jpeg"), t,
                         jpegBytes, "image/jpeg"); },
         {200, 403, 403, 403, 401}},
        {"ReadImageMetadata", [](World&, auto& t) { return send("GET", adaImage(), t); }, {200, 403, 403, 403, 401}},
        {"DownloadImageWithoutToken", [](World&, auto& t) { return send("GET", adaImage() + "?alt=media", t); },
         {200, 403, 403, 403, 401}},
        {"DownloadImageWithToken", [](World& w, auto& t) {
             // The download token is enough by itself: signed-out callers get the file, and even
             // an expired sign-in token does not spoil the request. It is read from the world at
             // run time because reset() may change it.
             return send("GET", adaImage() + "?alt=media&token=" + w.imageToken, t); },
         {200, 200, 200, 200, 200}},
        {"DownloadImageWithWrongToken", [](World&, auto& t) {
             // A wrong download token does not fail the request outright. The caller's own rights
             // then decide, so the owner still gets 200.
             return send("GET", adaImage() + "?alt=media&token=wrong", t); },
         {200, 403, 403, 403, 401}},
        {"ListImages", [](World&, auto& t) { return send("GET", listPath(adaPath("/images/")), t); },
         {200, 403, 403, 403, 401}},
        {"DeleteImage", [](World&, auto& t) { return send("DELETE", adaImage(), t); }, {204, 403, 403, 403, 401}},
        // Shared icons.
        {"ListIcons", [](World&, auto& t) { return send("GET", listPath("icons/"), t); }, {200, 200, 403, 200, 401}},
        {"ReadIconMetadata", [](World&, auto& t) { return send("GET", TestServer::objectPath("icons/star.png"), t); },
         {200, 200, 403, 200, 401}},
        {"DownloadIconWithToken", [](World& w, auto& t) {
             return send("GET", TestServer::objectPath("icons/star.png") + "?alt=media&token=" + w.iconToken, t); },
         {200, 200, 200, 200, 200}},
        {"UploadIcon", [](World&, auto& t) {
             return send("POST", std::string("/v0/b/") + TestServer::bucket + "/o?name=icons%2Fnew.png", t, pngBytes,
                         "image/png"); },
         {403, 403, 403, 403, 401}},
        {"DeleteIcon", [](World&, auto& t) { return send("DELETE", TestServer::objectPath("icons/star.png"), t); },
         {403, 403, 403, 403, 401}},
        {"ListBucketRoot", [](World&, auto& t) { return send("GET", listPath(""), t); }, {403, 403, 403, 403, 401}},
    };
    return table;
}

// One test per row of the table; each row checks every actor.
class AccessRulesTest : public ::testing::TestWithParam<std::size_t> {
protected:
    static void SetUpTestSuite() { world = new World(); }
    static void TearDownTestSuite()
    {
        delete world;
        world = nullptr;
    }
};

// The reset belongs inside the loop: in DeleteSignature, Own removes s1, and the next actor must
// find it again. EXPECT_EQ lets the remaining actors run after a mismatch, and the actor's name in
// the message tells which column failed.
TEST_P(AccessRulesTest, IsEnforcedForEveryActor)
{
    const Row& row = rows()[GetParam()];
    for (const Actor actor : {Own, Other, SignedOut, Admin, Expired}) {
        world->reset();
        EXPECT_EQ(row.run(*world, world->tokenOf(actor)), row.expected[actor]) << actorNames[actor];
    }
}

// The range excludes its end, so the indices run from 0 to the last row, and a new row becomes a
// test without further changes. The lambda replaces the index in the test name with the row's
// name.
INSTANTIATE_TEST_SUITE_P(Matrix, AccessRulesTest, ::testing::Range<std::size_t>(0, rows().size()),
                         [](const auto& info) { return std::string(rows()[info.param].name); });

// The outcome depends on the stored flag, not just on the body sent: the same raised document is
// refused before the grant, accepted while the flag is set, and refused again once the owner has
// dropped it.
TEST(AccessRulesAdminTest, AnAccountCannotMakeItselfAnAdministrator)
{
    TestServer server;
    const auto ada = server.signUp("ada@example.com");
    const std::string path = TestServer::documentsPath("users/" + ada.uid);
    const json raised = {{"fields", {{"id", {{"stringValue", ada.uid}}}, {"admin", {{"booleanValue", true}}}}}};
    EXPECT_EQ(server.send("PATCH", path, raised.dump(), ada.idToken).status, 403);
    // A masked write takes another form than the full write above, so the flag has to be guarded
    // in both.
    EXPECT_EQ(server.send("PATCH", path + "?updateMask.fieldPaths=admin", raised.dump(), ada.idToken).status, 403);

    ServerContext context(server.options());
    AdminTasks(context).grantAdmin("ada@example.com");
    // Both of ada's writes were refused, so the flag can only come from the grant. Finding id and
    // imageUploadDetails beside it shows that the grant does not leave a document with the flag
    // alone.
    const auto document = server.send("GET", path, {}, ada.idToken);
    EXPECT_EQ(document.json["fields"]["admin"]["booleanValue"], true);
    EXPECT_EQ(document.json["fields"]["id"]["stringValue"], ada.uid);
    EXPECT_TRUE(document.json["fields"].contains("imageUploadDetails"));
    // Keeping the flag in a full write, or dropping it, is the owner's own business.
    EXPECT_EQ(server.send("PATCH", path, raised.dump(), ada.idToken).status, 200);
    // A full write without the admin field removes it, which makes the last write an attempt to
    // raise the flag from nothing.
    const json lowered = {{"fields", {{"id", {{"stringValue", ada.uid}}}}}};
    EXPECT_EQ(server.send("PATCH", path, lowered.dump(), ada.idToken).status, 200);
    EXPECT_EQ(server.send("PATCH", path, raised.dump(), ada.idToken).status, 403);
}

TEST(RevokedTokensTest, TokensOfADeletedAccountOrFromBeforeAPasswordResetAreRefused)
{
    ServerOptions options;
    // Needed to read the password reset code from the server further down.
    options.emulatorEndpoints = true;
    TestServer server(options);
    const auto adaBeforeReset = server.signUp("ada@example.com");
    const auto dan = server.signUp("dan@example.com");
    // Sends four requests and returns each one's name and status. A braced list is evaluated from
    // left to right, so the write creates the signature before the read asks for it.
    const auto operations = [&server](const TestServer::Session& session) {
        const std::string user = "users/" + session.uid;
        const std::string image = std::string("/v0/b/") + TestServer::bucket + "/o?name=" + user + "%2Fimages%2F1.jpeg";
        return std::vector<std::pair<std::string, int>>{
            {"write", server.send("PATCH", TestServer::documentsPath(user + "/signatures/s"), someFields().dump(),
                                  session.idToken).status},
            {"read", server.send("GET", TestServer::documentsPath(user + "/signatures/s"), {}, session.idToken).status},
            {"upload", server.send("POST", image, jpegBytes, session.idToken, {}, "image/jpeg").status},
            {"list", server.send("GET", std::string("/v0/b/") + TestServer::bucket + "/o?prefix=" + user + "%2F", {},
                                 session.idToken).status},
        };
    };
    // Both tokens work, and are remembered as working, until the accounts change.
    for (const auto* session : {&adaBeforeReset, &dan}) {
        for (const auto& [operation, status] : operations(*session)) {
            EXPECT_EQ(status, 200) << session->email << " " << operation;
        }
    }

    // Tokens count from the second of the reset on, as the hosted service counts them.
    std::this_thread::sleep_until(std::chrono::ceil<std::chrono::seconds>(std::chrono::system_clock::now()));
    // The wait puts the reset in a later second than the old token. With a token from 10.4 s, a
    // reset at 10.8 s would share second 10 and leave it valid, whereas one at 11.0 s or later
    // ends it.
    server.auth("sendOobCode", {{"requestType", "PASSWORD_RESET"}, {"email", "ada@example.com"}});
    // This server has been asked for a single code, so the first entry is ada's.
    const auto codes = server.send("GET", std::string("/emulator/v1/projects/") + TestServer::projectId + "/oobCodes");
    ASSERT_EQ(server.auth("resetPassword", {{"oobCode", codes.json["oobCodes"][0]["oobCode"]},
                                            {"newPassword", "new-password"}}).status, 200);
    ASSERT_EQ(server.auth("delete", {{"idToken", dan.idToken}}).status, 200);

    for (const auto* session : {&adaBeforeReset, &dan}) {
        // The expected status is 401, as for an expired token, and not 403: the token itself is
        // refused before any right to the path counts.
        for (const auto& [operation, status] : operations(*session)) {
            EXPECT_EQ(status, 401) << session->email << " " << operation;
        }
    }
    const auto signedIn = server.auth("signInWithPassword", {{"email", "ada@example.com"}, {"password", "new-password"}});
    // Same uid as before, so the requests go to the same paths and differ only in the token. Their
    // success shows that the reset ended the old tokens and not the account.
    const TestServer::Session adaAfterReset{adaBeforeReset.uid, signedIn.json["idToken"], {}, adaBeforeReset.email};
    for (const auto& [operation, status] : operations(adaAfterReset)) {
        EXPECT_EQ(status, 200) << "after the reset: " << operation;
    }
}

}  // namespace
}  // namespace inkvane::testing
