/*
 * Exercises account handling of a running server over HTTP: sign-up, password and Apple sign-in,
 * lookup, token refresh, password reset, deletion, sign-in limits and file permissions. Tests
 * usually create an account first and carry its tokens into the requests that follow. Reset codes
 * are read back from the emulator endpoint, except in the mail test, which catches the message on
 * a small SMTP server of its own. Where an answer is not proof enough, the server's data directory
 * is inspected directly, through its database, its blob folder or a store helper. Tests about
 * proxies and mail build a server with their own options, because those settings are fixed at
 * construction.
 */
#include "server/Database.h"
#include "server/HttpExchange.h"
#include "tests/server/ServerStore.h"
#include "tests/server/TestAppleKeys.h"
#include "tests/server/TestServer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <thread>

namespace inkvane::testing {
namespace {

using json = nlohmann::json;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// Meant for refusals: the lookup runs on a const JSON value, so both keys must be present. Check
// the status first when an answer might be a success.
std::string errorMessage(const TestServer::Reply& reply) { return reply.json["error"]["message"]; }

// Googletest builds a new fixture object for each test, so accounts, limits and stored files start
// empty every time. The Apple keys are the exception and are shared by the whole process.
class AuthEndpointsTest : public ::testing::Test {
protected:
    // Static because it runs while the fixture's members are still being initialized, so it takes
    // what it needs as arguments. The key set is written here, before the server that is given its
    // path gets constructed.
    static ServerOptions optionsWithApple(const TestAppleKeys& keys, const TemporaryDirectory& folder)
    {
        ServerOptions options;
        keys.writeKeySet(folder / "apple-keys.json");
        options.appleKeySetFile = folder / "apple-keys.json";
        options.appleAudience = TestAppleKeys::audience;
        // Tests on this fixture send at most one failed password sign-in per address. A test that
        // adds more for the same address has to count them against this limit.
        options.limits.failedSignInsPerEmail = 3;
        // Lets tests fetch reset codes and links over HTTP instead of receiving mail.
        options.emulatorEndpoints = true;
        return options;
    }

    // Built on first use and then kept, so a token signed in a test matches the key set that the
    // fixture wrote for its server from the same object.
    static TestAppleKeys& appleKeys()
    {
        static TestAppleKeys keys;
        return keys;
    }

    // The token and nonce travel as a form-encoded string inside the JSON request. They are
    // inserted without escaping, so pass only values that need no percent encoding, such as
    // dot-separated base64url tokens and plain ASCII nonces.
    TestServer::Reply signInWithApple(const std::string& token, const std::string& rawNonce)
    {
        return server.auth("signInWithIdp", {{"postBody", "id_token=" + token + "&providerId=apple.com&nonce=" + rawNonce},
                                             {"requestUri", "http://localhost"},
                                             {"returnSecureToken", true}});
    }

    // Must stay declared before the server: members are initialized in this order, and destroyed
    // in reverse, so the folder exists before the server starts and outlasts it.
    TemporaryDirectory keyFolder;
    TestServer server{optionsWithApple(appleKeys(), keyFolder)};
};

TEST_F(AuthEndpointsTest, SignUpAnswersWithTokensAndStoresOnlyAnArgon2idHash)
{
    // The capitals in the address are deliberate: the answer below must carry it in lower case.
    const auto reply = server.auth("signUp", {{"email", "Ada@Example.com"}, {"password", "secret-password"}});
    ASSERT_EQ(reply.status, 200) << reply.body;
    EXPECT_EQ(reply.json["kind"], "identitytoolkit#SignupNewUserResponse");
    EXPECT_EQ(reply.json["email"], "ada@example.com");
    EXPECT_EQ(reply.json["expiresIn"], "3600");
    EXPECT_EQ(reply.json["localId"].get<std::string>().size(), 28u);
    const std::string idToken = reply.json["idToken"];
    // A signed JWT has three parts, header, payload and signature, and therefore two dots.
    EXPECT_EQ(std::count(idToken.begin(), idToken.end(), '.'), 2);

    // Opens the same database file while the server is running, to see what was stored rather than
    // what was answered. The data directory is new, so the first row of each table belongs to the
    // account just created.
    Database database(server.dataDirectory() / "inkvane.db");
    auto connection = database.connection();
    auto account = connection->prepare("SELECT password_hash FROM accounts");
    ASSERT_TRUE(account.step());
    EXPECT_THAT(account.text(0), StartsWith("$argon2id$"));
    auto token = connection->prepare("SELECT token_hash FROM refresh_tokens");
    ASSERT_TRUE(token.step());
    // The stored value must differ from the token handed to the client, so that reading the table
    // does not yield a usable token directly.
    EXPECT_NE(token.text(0), reply.json["refreshToken"].get<std::string>());
}

TEST_F(AuthEndpointsTest, SignUpRefusesBadRequestsWithTheServiceMessages)
{
    // The first two cases depend on this account. The second spells the address in capitals and
    // must still collide with it.
    server.signUp("taken@example.com");
    // Each request is paired with the full message expected. \"12345\" has five characters, one
    // short of the minimum, and leaving out both fields gives a different message from leaving out
    // just one.
    const std::vector<std::pair<json, std::string>> cases = {
        {{{"email", "taken@example.com"}, {"password", "secret-password"}}, "EMAIL_EXISTS"},
        {{{"email", "TAKEN@example.com"}, {"password", "secret-password"}}, "EMAIL_EXISTS"},
        {{{"email", "new@example.com"}, {"password", "12345"}}, "WEAK_PASSWORD : Password should be at least 6 characters"},
        {{{"email", "not-an-address"}, {"password", "secret-password"}}, "INVALID_EMAIL"},
        {{{"email", "new@example.com"}}, "MISSING_PASSWORD"},
        {{{"password", "secret-password"}}, "MISSING_EMAIL"},
        {json::object(), "ADMIN_ONLY_OPERATION"},
    };
    for (const auto& [request, message] : cases) {
        const auto reply = server.auth("signUp", request);
        EXPECT_EQ(reply.status, 400) << request;
        EXPECT_EQ(errorMessage(reply), message) << request;
        // The error body repeats itself: the code equals the HTTP status, and the message appears
        // both at the top and in the first entry of the errors list.
        EXPECT_EQ(reply.json["error"]["code"], 400);
        EXPECT_EQ(reply.json["error"]["errors"][0]["message"], message);
    }
}

TEST_F(AuthEndpointsTest, SignInWithPasswordChecksThePassword)
{
    // The helper takes no password here. The sign-in that follows shows that it registers accounts
    // with \"secret-password\", which other tests rely on too.
    const auto session = server.signUp("ada@example.com");
    const auto signedIn = server.auth("signInWithPassword", {{"email", "ada@example.com"}, {"password", "secret-password"}});
    ASSERT_EQ(signedIn.status, 200) << signedIn.body;
    EXPECT_EQ(signedIn.json["localId"], session.uid);
    EXPECT_EQ(signedIn.json["registered"], true);
    // A wrong password for a known address and an unknown address get different messages, so the
    // two refusals are checked separately.
    EXPECT_EQ(errorMessage(server.auth("signInWithPassword", {{"email", "ada@example.com"}, {"password", "wrong-one"}})),
              "INVALID_PASSWORD");
    EXPECT_EQ(errorMessage(server.auth("signInWithPassword", {{"email", "bob@example.com"}, {"password", "wrong-one"}})),
              "EMAIL_NOT_FOUND");
}

TEST_F(AuthEndpointsTest, ResetEmailsAreLimitedPerAddressAndPerClient)
{
    server.signUp("ada@example.com");
    const auto askForReset = [&](const std::string& email) {
        return server.auth("sendOobCode", {{"requestType", "PASSWORD_RESET"}, {"email", email}});
    };
    // Five requests for one address are accepted, and the sixth, after the loop, is refused
    // because of the address.
    for (int sent = 0; sent < 5; ++sent) {
        EXPECT_EQ(askForReset("ada@example.com").status, 200);
    }
    EXPECT_THAT(errorMessage(askForReset("ada@example.com")), StartsWith("TOO_MANY_ATTEMPTS_TRY_LATER"));
    // A new address each time keeps the per-address limit out of play, so these requests add to
    // the client's count alone. Requests for unknown addresses have to count as well, or the
    // refusal after the loop would not come.
    for (int asked = 0; asked < 15; ++asked) {
        EXPECT_EQ(errorMessage(askForReset("nobody" + std::to_string(asked) + "@example.com")), "EMAIL_NOT_FOUND");
    }
    // Five accepted requests and fifteen for unknown addresses make twenty. The refused sixth
    // request came in between, so a client limit of twenty holds here only if that refusal used
    // none of it.
    EXPECT_THAT(errorMessage(askForReset("another@example.com")), StartsWith("TOO_MANY_ATTEMPTS_TRY_LATER"))
        << "twenty requests from one client";
    const auto codes = server.send("GET", std::string("/emulator/v1/projects/") + TestServer::projectId + "/oobCodes");
    // Just the five accepted requests produced codes; neither the refused ones nor those for
    // unknown addresses left an entry.
    EXPECT_EQ(codes.json["oobCodes"].size(), 5u);
}

TEST_F(AuthEndpointsTest, LookupTellsValidFromInvalidAndExpiredTokens)
{
    const auto session = server.signUp("ada@example.com");
    const auto found = server.auth("lookup", {{"idToken", session.idToken}});
    ASSERT_EQ(found.status, 200) << found.body;
    EXPECT_EQ(found.json["users"][0]["localId"], session.uid);
    EXPECT_EQ(found.json["users"][0]["email"], "ada@example.com");
    EXPECT_EQ(found.json["users"][0]["providerUserInfo"][0]["providerId"], "password");

    std::string tampered = session.idToken;
    // Picks a replacement that is sure to differ: an 'A' becomes 'B' and anything else becomes
    // 'A'. Writing a fixed letter could leave the token unchanged and still valid.
    tampered[tampered.size() / 2] = tampered[tampered.size() / 2] == 'A' ? 'B' : 'A';
    EXPECT_EQ(errorMessage(server.auth("lookup", {{"idToken", tampered}})), "INVALID_ID_TOKEN");
    // An expired token has its own message, which lets a client tell that it should refresh rather
    // than sign in again.
    EXPECT_EQ(errorMessage(server.auth("lookup", {{"idToken", server.expiredSession(session).idToken}})),
              "TOKEN_EXPIRED");
    EXPECT_EQ(errorMessage(server.auth("lookup", json::object())), "MISSING_ID_TOKEN");
}

TEST_F(AuthEndpointsTest, RefreshTokensGiveFreshIdTokens)
{
    const auto session = server.signUp("ada@example.com");
    // The token endpoint is reached here under a path that starts with the service's host name,
    // and further down under the bare path. Both have to work with a form-encoded body.
    const auto refreshed = server.send("POST", "/securetoken.googleapis.com/v1/token?key=test-key",
                                       "grant_type=refresh_token&refresh_token=" + session.refreshToken, std::nullopt,
                                       {}, "application/x-www-form-urlencoded");
    ASSERT_EQ(refreshed.status, 200) << refreshed.body;
    EXPECT_EQ(refreshed.json["user_id"], session.uid);
    // Refreshing does not rotate the refresh token: the client gets back the one it sent and can
    // go on using it.
    EXPECT_EQ(refreshed.json["refresh_token"], session.refreshToken);
    EXPECT_EQ(refreshed.json["token_type"], "Bearer");
    // Using the new ID token in a lookup shows that it is accepted, not merely present in the
    // answer.
    EXPECT_EQ(server.auth("lookup", {{"idToken", refreshed.json["id_token"]}}).status, 200);

    const auto unknown = server.send("POST", "/v1/token", "grant_type=refresh_token&refresh_token=nope", std::nullopt,
                                     {}, "application/x-www-form-urlencoded");
    EXPECT_EQ(errorMessage(unknown), "INVALID_REFRESH_TOKEN");
    // The body is JSON this time, unlike the form bodies above, and the grant type must still be
    // read from it to produce this message.
    const auto wrongGrant = server.send("POST", "/v1/token", R"({"grant_type":"password"})");
    EXPECT_EQ(errorMessage(wrongGrant), "INVALID_GRANT_TYPE");
}

TEST_F(AuthEndpointsTest, PasswordResetCodesWorkOnceAndRevokeRefreshTokens)
{
    // Kept for the last step, where the refresh token issued before the reset must no longer work.
    const auto session = server.signUp("ada@example.com");
    const auto sent = server.auth("sendOobCode", {{"requestType", "PASSWORD_RESET"}, {"email", "ada@example.com"}});
    ASSERT_EQ(sent.status, 200) << sent.body;
    EXPECT_EQ(sent.json["email"], "ada@example.com");
    EXPECT_EQ(errorMessage(server.auth("sendOobCode", {{"requestType", "PASSWORD_RESET"}, {"email", "bob@example.com"}})),
              "EMAIL_NOT_FOUND");

    const auto codes = server.send("GET", std::string("/emulator/v1/projects/") + TestServer::projectId + "/oobCodes");
    ASSERT_EQ(codes.status, 200);
    // One entry, although two requests were made: the one for the unknown address created no code.
    ASSERT_EQ(codes.json["oobCodes"].size(), 1u);
    const std::string code = codes.json["oobCodes"][0]["oobCode"];
    EXPECT_THAT(codes.json["oobCodes"][0]["oobLink"].get<std::string>(), HasSubstr("mode=resetPassword"));

    // Without a new password the call only checks the code and names its address. It must not use
    // the code up, since the steps below still need it.
    const auto verified = server.auth("resetPassword", {{"oobCode", code}});
    EXPECT_EQ(verified.json["email"], "ada@example.com");
    // A refused password leaves the code usable, as the next request succeeds with the same one.
    // Otherwise a user who chose too short a password would have to ask for another mail.
    EXPECT_EQ(errorMessage(server.auth("resetPassword", {{"oobCode", code}, {"newPassword", "short"}})),
              "WEAK_PASSWORD : Password should be at least 6 characters");
    ASSERT_EQ(server.auth("resetPassword", {{"oobCode", code}, {"newPassword", "new-password"}}).status, 200);
    // The password is long enough, so the refusal can come only from the code having been used.
    EXPECT_EQ(errorMessage(server.auth("resetPassword", {{"oobCode", code}, {"newPassword", "other-password"}})),
              "INVALID_OOB_CODE");

    // Both directions matter: the new password works and the old one has stopped working.
    EXPECT_EQ(server.auth("signInWithPassword", {{"email", "ada@example.com"}, {"password", "new-password"}}).status, 200);
    EXPECT_EQ(errorMessage(server.auth("signInWithPassword", {{"email", "ada@example.com"}, {"password", "secret-password"}})),
              "INVALID_PASSWORD");
    const auto refresh = server.send("POST", "/v1/token", "grant_type=refresh_token&refresh_token=" + session.refreshToken,
                                     std::nullopt, {}, "application/x-www-form-urlencoded");
    EXPECT_EQ(errorMessage(refresh), "INVALID_REFRESH_TOKEN");
}

TEST_F(AuthEndpointsTest, TheResetLinkOpensAFormThatSetsTheNewPassword)
{
    server.signUp("ada@example.com");
    server.auth("sendOobCode", {{"requestType", "PASSWORD_RESET"}, {"email", "ada@example.com"}});
    const auto codes = server.send("GET", std::string("/emulator/v1/projects/") + TestServer::projectId + "/oobCodes");
    const std::string link = codes.json["oobCodes"][0]["oobLink"];
    // The link is absolute and starts with the server's base URL, while the test client takes a
    // path. Cutting off the base keeps the query string, which carries the mode and the code.
    const std::string path = link.substr(server.baseUrl().size());
    const auto form = server.send("GET", path);
    EXPECT_EQ(form.status, 200);
    EXPECT_THAT(form.body, HasSubstr("ada@example.com"));
    EXPECT_THAT(form.body, HasSubstr("name=\"newPassword\""));
    const std::string code = codes.json["oobCodes"][0]["oobCode"];
    // The form is posted back to the link's own path. A password of three characters is refused,
    // and the code has to survive that for the next post to succeed.
    const auto tooShort = server.send("POST", path, "oobCode=" + code + "&newPassword=abc", std::nullopt, {},
                                      "application/x-www-form-urlencoded");
    EXPECT_EQ(tooShort.status, 400);
    const auto saved = server.send("POST", path, "oobCode=" + code + "&newPassword=brand-new-password", std::nullopt, {},
                                   "application/x-www-form-urlencoded");
    EXPECT_EQ(saved.status, 200);
    EXPECT_THAT(saved.body, HasSubstr("Password changed"));
    EXPECT_EQ(server.auth("signInWithPassword", {{"email", "ada@example.com"}, {"password", "brand-new-password"}}).status, 200);
    // Once the code is used, opening the link again must give an error instead of a form that
    // could not be submitted.
    EXPECT_EQ(server.send("GET", path).status, 400);
}

TEST_F(AuthEndpointsTest, DeletingTheAccountRemovesItsSignInAndEverythingStoredUnderItsUserPath)
{
    const auto session = server.signUp("ada@example.com");
    const auto other = server.signUp("bob@example.com");
    // Starts with the bytes of a JPEG header, followed by filler. All four uploads below use these
    // same 64 bytes.
    const std::string jpeg = std::string("\xff\xd8\xff\xe0", 4) + std::string(60, 'j');
    // Both accounts get the same set of data, so the checks at the end can tell removing one
    // user's path from removing too much.
    for (const auto* owner : {&session, &other}) {
        const std::string user = "users/" + owner->uid;
        // The document at the user path itself is included with the two below it, which gives the
        // three documents per account counted later.
        for (const std::string& path : {user, user + "/signatures/s1", user + "/signatures/s2"}) {
            ASSERT_EQ(server.send("PATCH", TestServer::documentsPath(path), R"({"fields":{}})", owner->idToken).status, 200);
        }
        for (const char* name : {"/images/1.jpeg", "/images/2.jpeg"}) {
            // The object name contains slashes and is sent as a query parameter, so it is
            // percent-encoded.
            const auto uploaded = server.send("POST", std::string("/v0/b/") + TestServer::bucket + "/o?uploadType=media&name="
                                                          + HttpExchange::percentEncode(user + name),
                                              jpeg, owner->idToken, {}, "image/jpeg");
            ASSERT_EQ(uploaded.status, 200) << uploaded.body;
        }
    }
    ServerStore store(server.dataDirectory());
    // Taken after both accounts have uploaded, so the later count is compared with four uploads.
    const std::size_t blobsBefore = store.blobFileCount();

    const auto deleted = server.auth("delete", {{"idToken", session.idToken}});
    ASSERT_EQ(deleted.status, 200) << deleted.body;
    EXPECT_FALSE(store.hasAccount(session.uid));
    EXPECT_THAT(store.documentsAt("users/" + session.uid), ::testing::IsEmpty());
    EXPECT_THAT(store.filesAt("users/" + session.uid), ::testing::IsEmpty());
    // Two files fewer, although the other account uploaded identical bytes. Each upload therefore
    // has to own its blob: if equal content shared one file, deleting this account could not lower
    // the count by two while the other's files remain.
    EXPECT_EQ(store.blobFileCount(), blobsBefore - 2) << "the bytes are gone from disk too";
    EXPECT_EQ(store.documentsAt("users/" + other.uid).size(), 3u) << "other accounts keep theirs";
    EXPECT_EQ(store.filesAt("users/" + other.uid).size(), 2u);
    EXPECT_EQ(deleted.json["kind"], "identitytoolkit#DeleteAccountResponse");
    // The token is still correctly signed and unexpired, so the message names the missing account
    // rather than a bad token.
    EXPECT_EQ(errorMessage(server.auth("lookup", {{"idToken", session.idToken}})), "USER_NOT_FOUND");
    EXPECT_EQ(errorMessage(server.auth("signInWithPassword", {{"email", "ada@example.com"}, {"password", "secret-password"}})),
              "EMAIL_NOT_FOUND");
    // The address must be free again after the deletion, with nothing left over that would answer
    // EMAIL_EXISTS.
    EXPECT_EQ(server.signUp("ada@example.com").email, "ada@example.com");
}

// Writes whose token was checked before the deletion and whose transaction
// runs after it must not land: nobody could reach or delete them afterwards.
TEST_F(AuthEndpointsTest, WritesInFlightWhenTheAccountIsDeletedLeaveNothingBehind)
{
    const auto session = server.signUp("ada@example.com");
    const std::string user = "users/" + session.uid;
    // Many small fields make each commit take a while between its token
    // check and its transaction.
    json fields = json::object();
    for (int field = 0; field < 4000; ++field) {
        fields["f" + std::to_string(field)] = {{"mapValue", {{"fields", {{"n", {{"integerValue", "1"}}}}}}}};
    }
    // Slightly more than one mebibyte, so an upload also takes some time to arrive and be stored.
    const std::string jpeg = std::string("\xff\xd8\xff\xe0", 4) + std::string(1 << 20, 'j');
    // Raised by six writer threads and polled by the test thread, hence atomic.
    std::atomic<int> accepted{0};
    // Each writer goes on until it is refused, which it is once the account is gone.
    const auto keepWriting = [&](int writer) {
        // One client per thread, so that requests from different writers can overlap on the
        // server.
        httplib::Client client(server.baseUrl());
        const httplib::Headers authorization = {{"Authorization", "Bearer " + session.idToken}};
        // The bound ends the thread even if the server never refuses, so the joins below still
        // return and the final checks can report the failure.
        for (int round = 0; round < 400; ++round) {
            const std::string name = user + "/w" + std::to_string(writer) + "-" + std::to_string(round);
            // Even writers commit documents and odd ones upload files, three threads each, because
            // the two take different paths through the server and both must respect the deletion.
            const auto reply = writer % 2 == 0
                ? client.Post(TestServer::documentsPath(":commit").c_str(), authorization,
                              json{{"writes", {{{"update", {{"name", TestServer::documentName(name)}, {"fields", fields}}}}}}}.dump(),
                              "application/json")
                : client.Post((std::string("/v0/b/") + TestServer::bucket + "/o?name=" + HttpExchange::percentEncode(name)).c_str(),
                              authorization, jpeg, "image/jpeg");
            // A missing reply means the request itself failed, and it ends the writer just as a
            // refusal does. The null test has to come first.
            if (!reply || reply->status != 200) {
                return;
            }
            ++accepted;
        }
    };
    std::vector<std::thread> writers;
    for (int writer = 0; writer < 6; ++writer) {
        writers.emplace_back(keepWriting, writer);
    }
    // Waits until some writes are stored, so the deletion has something to remove. Twelve is far
    // below the 2400 that six writers could make in 400 rounds each, which puts the deletion in
    // the middle of their work.
    while (accepted < 12) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_EQ(server.auth("delete", {{"idToken", session.idToken}}).status, 200);
    // All writers must be finished before the store is examined, since a request still running
    // could add something after the check. They also use local variables of this test by
    // reference.
    for (auto& writer : writers) {
        writer.join();
    }

    ServerStore store(server.dataDirectory());
    EXPECT_THAT(store.documentsAt(user), ::testing::IsEmpty());
    EXPECT_THAT(store.filesAt(user), ::testing::IsEmpty());
    // No other account wrote files, so the whole blob folder must be empty. This also catches a
    // blob whose database entry is gone or was never made.
    EXPECT_EQ(store.blobFileCount(), 0u);
}

TEST_F(AuthEndpointsTest, AppleSignInCreatesTheAccountOnceAndSignsItInAfterwards)
{
    const std::string nonce = "0123456789abcdefghijklmnopqrstuv";
    // The same token is used for both sign-ins, so the second must find the account through the
    // identity in the token rather than create another.
    const auto token = appleKeys().sign(TestAppleKeys::validClaims("apple-subject-1", "ada@privaterelay.example", nonce));
    const auto first = signInWithApple(token, nonce);
    ASSERT_EQ(first.status, 200) << first.body;
    EXPECT_EQ(first.json["isNewUser"], true);
    EXPECT_EQ(first.json["providerId"], "apple.com");
    const auto second = signInWithApple(token, nonce);
    ASSERT_EQ(second.status, 200) << second.body;
    EXPECT_EQ(second.json["localId"], first.json["localId"]);
    // For a returning user the field is left out, not sent as false, so clients have to test for
    // its presence.
    EXPECT_FALSE(second.json.contains("isNewUser"));
    const auto lookup = server.auth("lookup", {{"idToken", second.json["idToken"]}});
    EXPECT_EQ(lookup.json["users"][0]["providerUserInfo"][0]["providerId"], "apple.com");
}

TEST_F(AuthEndpointsTest, AppleTokensAreCheckedBeforeAnyAccountIsTouched)
{
    const std::string nonce = "raw-nonce";
    const json valid = TestAppleKeys::validClaims("apple-subject-2", "bob@example.com", nonce);
    // Copies the valid claims and replaces one of them, so each case below has a single reason to
    // be refused.
    const auto changed = [&valid](const std::string& key, const json& value) {
        json claims = valid;
        claims[key] = value;
        return claims;
    };
    // A character inside the signature (the last one may only carry padding bits).
    std::string tampered = appleKeys().sign(valid);
    // The search finds the dot before the signature, so adding 10 gives the signature's tenth
    // character. It is a reference, and the next line changes the token in place.
    char& inSignature = tampered[tampered.rfind('.') + 10];
    inSignature = inSignature == 'A' ? 'B' : 'A';
    // Each row holds a label for failure output, the token and the start of the expected message.
    // The expired case uses 1000, which as a JWT time is 1000 seconds after the start of 1970.
    // Just the nonce case has a message of its own.
    const std::vector<std::tuple<std::string, std::string, std::string>> cases = {
        {"wrong audience", appleKeys().sign(changed("aud", "someone.else")), "INVALID_IDP_RESPONSE"},
        {"wrong issuer", appleKeys().sign(changed("iss", "https://example.com")), "INVALID_IDP_RESPONSE"},
        {"expired", appleKeys().sign(changed("exp", 1000)), "INVALID_IDP_RESPONSE"},
        {"unknown key", appleKeys().sign(valid, "other-key"), "INVALID_IDP_RESPONSE"},
        {"bad signature", tampered, "INVALID_IDP_RESPONSE"},
        {"not a token", "garbage", "INVALID_IDP_RESPONSE"},
        {"other nonce", appleKeys().sign(changed("nonce", "0000")), "MISSING_OR_INVALID_NONCE"},
    };
    for (const auto& [what, token, message] : cases) {
        const auto reply = signInWithApple(token, nonce);
        EXPECT_EQ(reply.status, 400) << what;
        EXPECT_THAT(errorMessage(reply), StartsWith(message)) << what;
    }
    // An otherwise valid token with an empty nonce is refused too, so leaving the nonce out is no
    // way around the comparison.
    EXPECT_THAT(errorMessage(signInWithApple(appleKeys().sign(valid), "")), StartsWith("MISSING_OR_INVALID_NONCE"));
    // The token \"x\" is not valid either, yet the message is about the provider, so the provider
    // has to be checked first.
    const auto otherProvider = server.auth("signInWithIdp", {{"postBody", "id_token=x&providerId=google.com"}});
    EXPECT_THAT(errorMessage(otherProvider), StartsWith("INVALID_PROVIDER_ID"));
}

TEST_F(AuthEndpointsTest, AppleSignInWithTheAddressOfAPasswordAccountAsksForConfirmation)
{
    const auto session = server.signUp("carol@example.com");
    const std::string nonce = "nonce";
    const auto reply = signInWithApple(appleKeys().sign(TestAppleKeys::validClaims("apple-3", "carol@example.com", nonce)),
                                       nonce);
    // The status is 200 although nobody is signed in. A client must look at needConfirmation,
    // because the answer carries no ID token to continue with.
    ASSERT_EQ(reply.status, 200) << reply.body;
    EXPECT_EQ(reply.json["needConfirmation"], true);
    EXPECT_FALSE(reply.json.contains("idToken"));
}

TEST_F(AuthEndpointsTest, TheSigningKeyTheDatabaseAndUploadedFilesAreReadableByTheirOwnerOnly)
{
    namespace fs = std::filesystem;
    const auto ownerReadWrite = fs::perms::owner_read | fs::perms::owner_write;
    const auto session = server.signUp("ada@example.com");
    const std::string jpeg = std::string("\xff\xd8\xff\xe0", 4) + std::string(60, 'j');
    // Puts a real file into the blob folder, so the walk at the end has more than directories to
    // check.
    ASSERT_EQ(server.send("POST", TestServer::objectPath("users/" + session.uid + "/images/a.jpeg"), jpeg,
                          session.idToken, {}, "image/jpeg").status, 200);
    // A folder of blobs as an earlier version left it, open to everyone.
    const fs::path blobs = server.dataDirectory() / "blobs";
    fs::create_directories(blobs / "zz");
    // Set explicitly because the mode of a newly created directory depends on the process's umask.
    // The server has to narrow this folder itself when it starts again.
    fs::permissions(blobs / "zz", fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec
                                      | fs::perms::others_read | fs::perms::others_exec);
    server.restart();

    EXPECT_EQ(fs::status(server.dataDirectory() / "secrets").permissions(), fs::perms::owner_all);
    EXPECT_EQ(fs::status(server.dataDirectory() / "secrets" / "secrets.json").permissions(), ownerReadWrite);
    EXPECT_EQ(fs::status(server.dataDirectory() / "inkvane.db").permissions(), ownerReadWrite);
    // SQLite's write-ahead log holds recently written pages, so it can expose the same data as the
    // database and needs the same permissions.
    EXPECT_EQ(fs::status(server.dataDirectory() / "inkvane.db-wal").permissions(), ownerReadWrite);
    EXPECT_EQ(fs::status(blobs).permissions(), fs::perms::owner_all);
    std::size_t files = 0;
    // The walk also visits the \"zz\" folder opened up above, which shows that the restart
    // corrects existing folders and not just those it creates.
    for (const auto& entry : fs::recursive_directory_iterator(blobs)) {
        EXPECT_EQ(entry.status().permissions(), entry.is_directory() ? fs::perms::owner_all : ownerReadWrite)
            << entry.path();
        files += entry.is_regular_file() ? 1 : 0;
    }
    // Ensures that the loop really saw the uploaded file; with no files at all, the permission
    // checks would say nothing about them.
    EXPECT_EQ(files, 1u);
}

TEST(AuthEndpointsSmtpTest, ResetLinksGoToTheMailServerWhenOneIsConfigured)
{
    // A one-message SMTP server on a free loopback port.
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    // Zero-initialized, so the port stays 0 and the system picks a free one. It is read back after
    // binding and given to the server as its mail port.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // Listening starts before the server under test exists, so its connection is queued even if
    // the thread has not reached accept yet.
    ASSERT_EQ(::listen(listener, 1), 0);
    socklen_t length = sizeof address;
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    std::string received;
    // Serves a single connection and then ends. The text is written through a reference without a
    // lock, so the test must not read it before joining the thread.
    std::thread mailServer([listener, &received] {
        const int connection = ::accept(listener, nullptr, nullptr);
        const auto say = [connection](const std::string& line) { ::write(connection, line.data(), line.size()); };
        // In SMTP the server speaks first; the client waits for this greeting before sending a
        // command.
        say("220 test ESMTP\r\n");
        std::string buffer;
        bool inData = false;
        char chunk[4096];
        while (true) {
            const auto count = ::read(connection, chunk, sizeof chunk);
            if (count <= 0) {
                break;
            }
            // TCP delivers a stream, not lines: one read may bring half a line or several.
            // Complete lines are taken from the front of the buffer and the rest waits for the
            // next read.
            buffer.append(chunk, static_cast<std::size_t>(count));
            std::size_t end;
            while ((end = buffer.find("\r\n")) != std::string::npos) {
                const std::string line = buffer.substr(0, end);
                buffer.erase(0, end + 2);
                // After DATA, lines are message text and get no reply until a single dot ends the
                // message. Answering them one by one would put the conversation out of step.
                if (inData) {
                    if (line == ".") {
                        inData = false;
                        say("250 queued\r\n");
                    } else {
                        received += line + "\n";
                    }
                } else if (line.starts_with("DATA")) {
                    inData = true;
                    say("354 go on\r\n");
                } else if (line.starts_with("QUIT")) {
                    say("221 bye\r\n");
                    ::close(connection);
                    // Leaves the function at once because the connection is already closed;
                    // falling through to the close after the loop would close the descriptor
                    // twice.
                    return;
                } else {
                    // Covers the greeting, sender and recipient commands. A plain 250 to EHLO
                    // announces no extensions, so the client sends its message without encryption
                    // or login.
                    say("250 ok\r\n");
                }
            }
        }
        ::close(connection);
    });

    ServerOptions options;
    options.smtp.host = "127.0.0.1";
    options.smtp.port = ntohs(address.sin_port);
    // The small server above speaks plain text only, so the connection must not attempt TLS.
    options.smtp.security = "none";
    options.smtp.from = "accounts@inkvane.test";
    options.emulatorEndpoints = true;
    TestServer server(options);
    server.signUp("ada@example.com");
    const auto sent = server.auth("sendOobCode", {{"requestType", "PASSWORD_RESET"}, {"email", "ada@example.com"}});
    // Must come before the text is read and also before the next ASSERT, which returns from the
    // test on failure: destroying a thread that is still joinable terminates the whole process.
    mailServer.join();
    ::close(listener);
    ASSERT_EQ(sent.status, 200) << sent.body;
    EXPECT_THAT(received, HasSubstr("To: ada@example.com"));
    // Checks the part of the link after the host, as the server's address is not fixed in advance.
    EXPECT_THAT(received, HasSubstr("/__/auth/action?mode=resetPassword&oobCode="));
    const auto codes = server.send("GET", std::string("/emulator/v1/projects/") + TestServer::projectId + "/oobCodes");
    // The emulator endpoint is switched on, yet it lists nothing: a code that went out by mail is
    // not shown there as well.
    EXPECT_TRUE(codes.json["oobCodes"].empty());
}

const std::string oobCodesPath = std::string("/emulator/v1/projects/") + TestServer::projectId + "/oobCodes";

TEST(EmulatorEndpointsTest, AreServedOnlyWhenAskedForAndOnlyToLoopbackClients)
{
    // With default options the path answers 404, as if it did not exist.
    TestServer plain;
    EXPECT_EQ(plain.send("GET", oobCodesPath).status, 404);

    ServerOptions options;
    options.emulatorEndpoints = true;
    // The test client itself connects from this address, so the server treats it as a proxy and
    // takes the client's address from the forwarding header when there is one.
    options.trustedProxies = {"127.0.0.1"};
    TestServer proxied(options);
    EXPECT_EQ(proxied.send("GET", oobCodesPath).status, 200);
    // The connection still comes from loopback, but the header names a remote client. That gives
    // 403 rather than 404, because here the endpoint exists and is merely refused.
    EXPECT_EQ(proxied.send("GET", oobCodesPath, {}, std::nullopt, {{"X-Forwarded-For", "203.0.113.7"}}).status, 403)
        << "a client behind the proxy is not local";
}

TEST(ClientAddressTest, BehindATrustedProxyEachClientHasItsOwnSignInLimit)
{
    ServerOptions options;
    options.limits.failedSignInsPerAddress = 3;
    options.trustedProxies = {"127.0.0.1"};
    TestServer proxied(options);
    // Each attempt guesses a different address, so no per-email limit can cause the refusal. The
    // header lists a fixed entry first and the client last, as a proxy appends the address it saw.
    const auto failFrom = [&proxied](const std::string& client, int attempt) {
        const json request = {{"email", "guess" + std::to_string(attempt) + "@example.com"}, {"password", "guess"}};
        return errorMessage(proxied.send("POST", "/v1/accounts:signInWithPassword", request.dump(), std::nullopt,
                                         {{"X-Forwarded-For", "198.51.100.1, " + client}}));
    };
    for (int attempt = 0; attempt < 3; ++attempt) {
        EXPECT_EQ(failFrom("203.0.113.7", attempt), "EMAIL_NOT_FOUND");
    }
    // The fourth failure from this client, after three that were answered normally, goes over the
    // limit of 3.
    EXPECT_THAT(failFrom("203.0.113.7", 3), StartsWith("TOO_MANY_ATTEMPTS_TRY_LATER"));
    // The first header entry is the same as before and only the last one differs. If the first
    // were used, this request would be refused as well.
    EXPECT_EQ(failFrom("203.0.113.8", 4), "EMAIL_NOT_FOUND") << "another client shares no limit with it";

    // Without a trusted proxy the header is the client's own word and counts for nothing.
    options.trustedProxies.clear();
    // A separate server starts with no failures counted, so the attempts above do not affect what
    // follows.
    TestServer direct(options);
    // Three failures under three different header addresses. If the header were believed, each
    // address would have one failure and the request after the loop would still be let through;
    // counted by connection, it is the fourth.
    for (int attempt = 0; attempt < 3; ++attempt) {
        const json request = {{"email", "guess" + std::to_string(attempt) + "@example.com"}, {"password", "guess"}};
        direct.send("POST", "/v1/accounts:signInWithPassword", request.dump(), std::nullopt,
                    {{"X-Forwarded-For", "203.0.113." + std::to_string(attempt)}});
    }
    const json last = {{"email", "guess@example.com"}, {"password", "guess"}};
    EXPECT_THAT(errorMessage(direct.send("POST", "/v1/accounts:signInWithPassword", last.dump(), std::nullopt,
                                         {{"X-Forwarded-For", "203.0.113.99"}})),
                StartsWith("TOO_MANY_ATTEMPTS_TRY_LATER"));
}

}  // namespace
}  // namespace inkvane::testing
