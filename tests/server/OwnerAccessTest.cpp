// What makes a server the user's own backend: the only listener on its
// port, answering its own host names only, and trusting exactly the
// programs that hold the data folder's owner key.
#include "server/InkvaneServer.h"
#include "server/OwnerKey.h"
#include "server/TimeText.h"
#include "tests/server/TestServer.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <thread>

namespace inkvane::testing {
namespace {

using json = nlohmann::json;

// Turns on owner access and the Host check together. An empty public URL leaves the server with
// its local names only.
ServerOptions ownersBackend(const std::string& publicUrl = {})
{
    ServerOptions options;
    options.ownerAccess = true;
    options.checkHostHeader = true;
    options.publicUrl = publicUrl;
    return options;
}

class OwnerAccessTest : public ::testing::Test {
protected:
    // Reads the key from the server's own data folder, as another program of the owner would, so
    // what it signs can be checked by the server.
    OwnerKey key() const { return OwnerKey::loadOrCreate(server.dataDirectory()); }
    TestServer::Reply signInWithCustomToken(const std::string& token)
    {
        return server.auth("signInWithCustomToken", {{"token", token}, {"returnSecureToken", true}});
    }
    TestServer::Reply prove(const std::string& challenge)
    {
        return server.send("POST", "/inkvane/v1/owner:prove", json{{"challenge", challenge}}.dump());
    }

    // The public URL has a port and a path. Only its host and port matter to the Host check, and
    // the port is part of the name that must match.
    TestServer server{ownersBackend("https://images.example.com:8443/inkvane")};
};

TEST(ExclusivePort, ASecondServerCannotBindBesideTheFirst)
{
    TestServer first;
    ServerOptions second;
    TemporaryDirectory otherData;
    // A data folder of its own leaves the port as the only thing the two servers can clash over.
    second.dataDirectory = otherData.path();
    second.port = first.options().port;
    InkvaneServer beside(second);
    EXPECT_THROW(beside.start(), std::runtime_error);

    const auto account = first.signUp("solo@example.com");
    // If both could listen on one port, connections might be shared out between them. The other
    // server would not know this account, so repeated lookups would sooner or later fail.
    for (int request = 0; request < 20; ++request) {
        const auto reply = first.auth("lookup", {{"idToken", account.idToken}});
        ASSERT_EQ(reply.status, 200) << "request " << request << " went elsewhere: " << reply.body;
    }
}

TEST_F(OwnerAccessTest, OnlyItsOwnHostNamesAreAnswered)
{
    const std::string port = std::to_string(server.options().port);
    const struct {
        std::string host;
        bool answered;
    } cases[] = {
        {"127.0.0.1:" + port, true},
        {"localhost:" + port, true},
        {"LOCALHOST:" + port, true},
        {"[::1]:" + port, true},
        {"images.example.com:8443", true},
        {"127.0.0.1", false},
        {"127.0.0.1:1" + port, false},
        {"rebound.attacker.example:" + port, false},
        {"images.example.com", false},
        {"images.example.com.attacker.example:8443", false},
    };
    for (const auto& example : cases) {
        const auto reply = server.send("POST", "/identitytoolkit.googleapis.com/v1/accounts:signUp?key=k",
                                       json{{"email", "x@example.com"}, {"password", "secret-1"}}.dump(), std::nullopt,
                                       {{"Host", example.host}});
        // Every case signs up the same address, so later sign-ups may fail for that reason. Only a
        // 403 speaks of the host, and so the check is for that and not for success.
        EXPECT_EQ(reply.status == 403, !example.answered) << example.host << ": " << reply.body;
        if (!example.answered) {
            EXPECT_FALSE(reply.json["error"]["message"].get<std::string>().empty());
        }
    }
}

TEST(HostCheck, IsOffForAServerThatDoesNotAskForIt)
{
    TestServer server;
    // The same kind of request with a foreign Host succeeds under default options, so the check
    // has to be asked for.
    const auto reply = server.send("POST", "/identitytoolkit.googleapis.com/v1/accounts:signUp?key=k",
                                   json{{"email", "x@example.com"}, {"password", "secret-1"}}.dump(), std::nullopt,
                                   {{"Host", "inkvane.example.com"}});
    EXPECT_EQ(reply.status, 200) << reply.body;
}

TEST(EmulatorEndpoints, AreAbsentUnlessAskedFor)
{
    TestServer server(ownersBackend());
    server.signUp("reset@example.com");
    // Asks for a reset code first, so that there is something the endpoint could reveal.
    server.auth("sendOobCode", {{"requestType", "PASSWORD_RESET"}, {"email", "reset@example.com"}});
    const auto reply = server.send("GET", "/emulator/v1/projects/" + std::string(TestServer::projectId) + "/oobCodes");
    EXPECT_EQ(reply.status, 404);
    EXPECT_EQ(reply.body.find("oobCode"), std::string::npos) << reply.body;
}

TEST_F(OwnerAccessTest, TheProofAnswersTheChallengeWithTheOwnerKeyOnly)
{
    const std::string challenge = "a fresh challenge of the client";
    const auto reply = prove(challenge);
    ASSERT_EQ(reply.status, 200) << reply.body;
    // The proof must fit this challenge and this key at once. Changing either one has to make it
    // fail, or an old proof could be replayed or one from another key accepted.
    EXPECT_TRUE(key().isProof(challenge, reply.json["proof"].get<std::string>()));
    EXPECT_FALSE(key().isProof("another challenge entirely", reply.json["proof"].get<std::string>()));
    EXPECT_FALSE(OwnerKey(std::string(32, 'k')).isProof(challenge, reply.json["proof"].get<std::string>()));

    // Challenges have a lower and an upper bound on their length; 257 characters are too many. The
    // last body is valid JSON but an array, which must give a 400 like the others.
    EXPECT_EQ(prove("short").status, 400);
    EXPECT_EQ(prove(std::string(257, 'c')).status, 400);
    EXPECT_EQ(server.send("POST", "/inkvane/v1/owner:prove", "[1]").status, 400);
}

TEST_F(OwnerAccessTest, TheOwnerKeyIsReadableByItsOwnerOnlyAndStaysTheSame)
{
    // The test has not asked for the key yet, so the file must be there from starting the server.
    const auto file = server.dataDirectory() / "secrets" / "owner.key";
    struct stat status{};
    ASSERT_EQ(::stat(file.c_str(), &status), 0);
    // The mask drops the file type bits and keeps the permissions: read and write for the owner
    // alone, and for the folder also the right to enter it.
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(file.parent_path().c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0700u);
    // Each side loads the file afresh. Equal proofs show that an existing key is reused and that a
    // proof depends on nothing but key and challenge.
    EXPECT_EQ(key().proof("same challenge here!"), OwnerKey::loadOrCreate(server.dataDirectory()).proof("same challenge here!"));
}

TEST(OwnerKeyMaking, ProgramsMakingTheKeyAtOnceAgreeOnOne)
{
    TemporaryDirectory data;
    std::vector<std::string> proofs(8);
    std::vector<std::thread> makers;
    for (std::size_t maker = 0; maker < proofs.size(); ++maker) {
        // The index is captured by value, since the loop goes on changing it. Each thread writes
        // only its own slot, so the strings need no lock and are read after the joins.
        makers.emplace_back([&, maker] { proofs[maker] = OwnerKey::loadOrCreate(data.path()).proof("the challenge!!!"); });
    }
    for (auto& thread : makers) {
        thread.join();
    }
    for (const auto& proof : proofs) {
        EXPECT_EQ(proof, proofs.front());
    }
}

TEST_F(OwnerAccessTest, ACustomTokenSignsTheOwnerInAndMakesTheAccountOnce)
{
    const auto first = signInWithCustomToken(key().customToken("localProfile1", TimeText::nowSeconds()));
    ASSERT_EQ(first.status, 200) << first.body;
    EXPECT_EQ(first.json["kind"], "identitytoolkit#VerifyCustomTokenResponse");
    EXPECT_EQ(first.json["localId"], "localProfile1");
    EXPECT_EQ(first.json["isNewUser"], true);
    // A second token for the same id must find the account made by the first instead of creating
    // another.
    const auto again = signInWithCustomToken(key().customToken("localProfile1", TimeText::nowSeconds()));
    ASSERT_EQ(again.status, 200) << again.body;
    EXPECT_EQ(again.json["isNewUser"], false);

    const auto lookup = server.auth("lookup", {{"idToken", again.json["idToken"]}});
    ASSERT_EQ(lookup.status, 200) << lookup.body;
    // The account comes from an id alone, so the lookup has no email to show.
    EXPECT_FALSE(lookup.json["users"][0].contains("email"));
    // The session has to be a full one: its id token may write the user's own document, and its
    // refresh token can be exchanged for a new one.
    const auto document = server.send("PATCH", TestServer::documentsPath("users/localProfile1"),
                                      R"({"fields":{"name":{"stringValue":"Me"}}})", again.json["idToken"].get<std::string>());
    EXPECT_EQ(document.status, 200) << document.body;
    const auto refreshed = server.send("POST", "/securetoken.googleapis.com/v1/token?key=k",
                                       "grant_type=refresh_token&refresh_token=" + again.json["refreshToken"].get<std::string>(),
                                       std::nullopt, {}, "application/x-www-form-urlencoded");
    EXPECT_EQ(refreshed.status, 200) << refreshed.body;
}

TEST_F(OwnerAccessTest, CustomTokensNotMadeWithTheOwnerKeyAreRefused)
{
    const std::int64_t now = TimeText::nowSeconds();
    const std::string valid = key().customToken("someone", now);
    std::string tampered = valid;
    // Flips one bit in the part after the first dot and leaves the signature as it was, so the two
    // no longer match.
    tampered[valid.find('.') + 5] ^= 1;
    // The first token has the wrong key and the second is one second past its lifetime. The next
    // two are properly signed but name an unusable id, so a good signature alone is not enough.
    // One of the rest has lost everything from its last dot on.
    const std::string cases[] = {
        OwnerKey(std::string(32, 'x')).customToken("someone", now),
        key().customToken("someone", now - OwnerKey::customTokenLifetimeSeconds - 1),
        key().customToken("../someone", now),
        key().customToken("", now),
        tampered,
        valid.substr(0, valid.rfind('.')),
        "not a token",
    };
    for (const auto& token : cases) {
        const auto reply = signInWithCustomToken(token);
        EXPECT_EQ(reply.status, 400) << token;
        // rfind with position 0 can match only at the start, so this checks the prefix and leaves
        // room for a detail after it.
        EXPECT_EQ(reply.json["error"]["message"].get<std::string>().rfind("INVALID_CUSTOM_TOKEN", 0), 0u) << reply.body;
    }
    // An empty token counts as missing and has its own message.
    EXPECT_EQ(signInWithCustomToken("").json["error"]["message"], "MISSING_CUSTOM_TOKEN");
}

TEST(OwnerAccess, IsOffUnlessAskedFor)
{
    TestServer server;
    // The test makes or loads the key itself, so the token is properly signed and the 404 can only
    // mean that the endpoint is switched off.
    const auto key = OwnerKey::loadOrCreate(server.dataDirectory());
    EXPECT_EQ(server.auth("signInWithCustomToken", {{"token", key.customToken("someone", TimeText::nowSeconds())}}).status,
              404);
    // The challenge is of acceptable length, as a short one would leave open whether its content
    // was the reason.
    EXPECT_EQ(server.send("POST", "/inkvane/v1/owner:prove", json{{"challenge", "a challenge long enough"}}.dump()).status,
              404);
}

}  // namespace
}  // namespace inkvane::testing
