/*
 * Checks how the server limits password guessing, by sending sign-ins, resets and sign-ups that
 * carry a chosen client address in X-Forwarded-For. Failures count at three levels: one client at
 * one account, one account from all clients, and one client over all accounts. The fixture sets
 * these limits low, so that a test can drive a count to its limit and then see who is refused and
 * who still gets in. A successful sign-in, a password reset or the end of the window lifts a lock.
 * The last test is about the tokens that a reset revokes.
 */
#include "tests/server/TestServer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace inkvane::testing {
namespace {

using json = nlohmann::json;
using ::testing::StartsWith;

const std::string locked = "TOO_MANY_ATTEMPTS_TRY_LATER";
const std::string oobCodesPath = std::string("/emulator/v1/projects/") + TestServer::projectId + "/oobCodes";

// A server behind a trusted proxy on the loopback interface, so that each
// test names the client address of every request.
class SignInLimitsTest : public ::testing::Test {
protected:
    static ServerOptions proxied(std::chrono::seconds window = std::chrono::minutes(15))
    {
        ServerOptions options;
        // Requests come from the loopback address; unless it is trusted, the server would ignore
        // the header and see one client.
        options.trustedProxies = {"127.0.0.1"};
        options.emulatorEndpoints = true;
        // Three failures lock one client at one account, five make the account wary of clients
        // that failed there, and eight lock a client everywhere. The order 3 < 5 < 8 lets a test
        // reach one limit without touching the next.
        options.limits.failedSignInsPerEmail = 3;
        options.limits.failedSignInsPerAccount = 5;
        options.limits.failedSignInsPerAddress = 8;
        options.limits.failedSignInWindow = window;
        return options;
    }

    static std::string errorOf(const TestServer::Reply& reply)
    {
        return reply.status == 200 ? std::string("OK") : reply.json["error"]["message"].get<std::string>();
    }

    // "OK", or the error message of the refusal.
    static std::string signInFrom(TestServer& at, const std::string& client, const std::string& email,
                                  const std::string& password)
    {
        return errorOf(at.send("POST", "/v1/accounts:signInWithPassword",
                               json{{"email", email}, {"password", password}}.dump(), std::nullopt,
                               {{"X-Forwarded-For", client}}));
    }
    std::string signInFrom(const std::string& client, const std::string& password,
                           const std::string& email = "ada@example.com")
    {
        return signInFrom(server, client, email, password);
    }

    // Takes the code from the emulator endpoint in place of an e-mail; the last in the list is the
    // newest one. A failed ASSERT leaves this helper only, and the calling test goes on.
    void resetPassword(const std::string& email, const std::string& newPassword)
    {
        ASSERT_EQ(server.auth("sendOobCode", {{"requestType", "PASSWORD_RESET"}, {"email", email}}).status, 200);
        const auto codes = server.send("GET", oobCodesPath);
        const std::string code = codes.json["oobCodes"].back()["oobCode"];
        ASSERT_EQ(server.auth("resetPassword", {{"oobCode", code}, {"newPassword", newPassword}}).status, 200);
    }

    // server must stay declared before owner, whose sign-up uses it as soon as it is built.
    TestServer server{proxied()};
    TestServer::Session owner = server.signUp("ada@example.com", "right-password");
};

TEST_F(SignInLimitsTest, AClientThatFailsTooOftenIsLockedOutUntilItSucceedsOrThePasswordIsReset)
{
    const std::string home = "203.0.113.7";
    EXPECT_EQ(signInFrom(home, "typo-1"), "INVALID_PASSWORD");
    EXPECT_EQ(signInFrom(home, "typo-2"), "INVALID_PASSWORD");
    EXPECT_EQ(signInFrom(home, "right-password"), "OK");
    // The success cleared the count: three more failures before the lock.
    for (int guess = 0; guess < 3; ++guess) {
        EXPECT_EQ(signInFrom(home, "guess"), "INVALID_PASSWORD") << guess;
    }
    // Even the right password is refused now: a lock that still checked passwords would tell a
    // guesser when one fits.
    EXPECT_THAT(signInFrom(home, "right-password"), StartsWith(locked));
    EXPECT_EQ(signInFrom("203.0.113.8", "right-password"), "OK") << "the lock is the client's at this account";

    resetPassword("ada@example.com", "new-password");
    EXPECT_EQ(signInFrom(home, "new-password"), "OK") << "a new password lifts the lock";
}

TEST_F(SignInLimitsTest, TheLockEndsWithItsWindow)
{
    // A server of its own with a window of 3 seconds, so the test can wait for the end. The three
    // failures must all fall inside it for the lock to be seen.
    TestServer brief(proxied(std::chrono::seconds(3)));
    brief.signUp("bob@example.com", "right-password");
    for (int guess = 0; guess < 3; ++guess) {
        EXPECT_EQ(signInFrom(brief, "198.51.100.4", "bob@example.com", "guess"), "INVALID_PASSWORD");
    }
    EXPECT_THAT(signInFrom(brief, "198.51.100.4", "bob@example.com", "right-password"), StartsWith(locked));
    std::this_thread::sleep_for(std::chrono::seconds(3));
    EXPECT_EQ(signInFrom(brief, "198.51.100.4", "bob@example.com", "right-password"), "OK");
}

TEST_F(SignInLimitsTest, GuessesFromElsewhereDoNotLockTheOwnerOut)
{
    // Past the account's own limit, each guesser that failed at it is
    // refused, and one that has not gets one guess.
    for (const char* from : {"192.0.2.0", "192.0.2.0", "192.0.2.1", "192.0.2.1", "192.0.2.2"}) {
        // Two, two and one failures make 5, the account's limit, while each client stays under its
        // own 3.
        EXPECT_EQ(signInFrom(from, "guess"), "INVALID_PASSWORD") << from;
    }
    EXPECT_THAT(signInFrom("192.0.2.0", "guess"), StartsWith(locked)) << "two failures, below its own limit";
    EXPECT_EQ(signInFrom("192.0.2.99", "guess-d"), "INVALID_PASSWORD");
    EXPECT_THAT(signInFrom("192.0.2.99", "right-password"), StartsWith(locked));
    EXPECT_EQ(signInFrom("203.0.113.7", "right-password"), "OK") << "the owner, from a client that has not failed";

    // A client that failed at many accounts is refused at every one; others are not.
    for (int account = 0; account < 8; ++account) {
        // Unknown addresses count as failures too: eight of them, one each, reach the limit per
        // client without locking any account.
        EXPECT_EQ(signInFrom("192.0.2.50", "guess", "nobody" + std::to_string(account) + "@example.com"),
                  "EMAIL_NOT_FOUND");
    }
    EXPECT_THAT(signInFrom("192.0.2.50", "guess", "someone@example.com"), StartsWith(locked));
    EXPECT_EQ(signInFrom("203.0.113.7", "right-password"), "OK");
}

TEST_F(SignInLimitsTest, ParallelGuessesAreCountedBeforeTheyAreChecked)
{
    std::atomic<int> checked{0};
    std::atomic<int> refused{0};
    std::vector<std::thread> guessers;
    for (int guesser = 0; guesser < 8; ++guesser) {
        // guesser is copied since the loop changes it; the counters can be captured by reference
        // because the threads are joined before they go.
        guessers.emplace_back([&, guesser] {
            // A connection of its own, so that the guesses really run at once.
            httplib::Client client(server.baseUrl());
            for (int guess = 0; guess < 3; ++guess) {
                const json request = {{"email", "ada@example.com"}, {"password", "guess-" + std::to_string(guesser * 10 + guess)}};
                const auto reply = client.Post("/v1/accounts:signInWithPassword", {{"X-Forwarded-For", "192.0.2.1"}},
                                               request.dump(), "application/json");
                const bool wasChecked = reply && json::parse(reply->body)["error"]["message"] == "INVALID_PASSWORD";
                ++(wasChecked ? checked : refused);
            }
        });
    }
    for (auto& guesser : guessers) {
        guesser.join();
    }
    // 8 threads with 3 guesses make 24; 3 are checked, so 21 are refused. Counting a failure only
    // after the slow hash check would let more through.
    EXPECT_EQ(checked, 3) << "no more passwords checked than the limit";
    EXPECT_EQ(refused, 21);
}

TEST_F(SignInLimitsTest, ClientsCannotChooseTheirAddressBehindAnAppendingProxy)
{
    // A proxy that appends puts the client's own header first: a rotated
    // first entry gives the client no new address.
    for (int guess = 0; guess < 3; ++guess) {
        EXPECT_EQ(signInFrom("10.0." + std::to_string(guess) + ".1, 192.0.2.1", "guess"), "INVALID_PASSWORD");
    }
    EXPECT_THAT(signInFrom("10.0.9.1, 192.0.2.1", "guess"), StartsWith(locked));
    for (int request = 0; request < 25; ++request) {
        const auto reply = server.send("POST", "/v1/accounts:sendOobCode",
                                       json{{"requestType", "PASSWORD_RESET"},
                                            {"email", "nobody" + std::to_string(request) + "@example.com"}}
                                           .dump(),
                                       std::nullopt, {{"X-Forwarded-For", "10.1." + std::to_string(request) + ".1, 192.0.2.2"}});
        // Requests 0 to 19 get past the limit and 20 to 24 are locked. That limit of 20 is not set
        // by proxied(), so it comes from the default options.
        EXPECT_EQ(errorOf(reply).starts_with(locked), request >= 20) << request;
    }
}

TEST_F(SignInLimitsTest, SignUpsAreLimitedPerClient)
{
    ServerOptions options = proxied();
    options.limits.signUpsPerAddress = 2;
    TestServer limited(options);
    const auto signUpFrom = [&limited](const std::string& client, int account) {
        return errorOf(limited.send("POST", "/v1/accounts:signUp",
                                    json{{"email", "new" + std::to_string(account) + "@example.com"},
                                         {"password", "secret-password"}}
                                        .dump(),
                                    std::nullopt, {{"X-Forwarded-For", client}}));
    };
    EXPECT_EQ(signUpFrom("192.0.2.1", 1), "OK");
    EXPECT_EQ(signUpFrom("192.0.2.1", 2), "OK");
    EXPECT_THAT(signUpFrom("192.0.2.1", 3), StartsWith(locked));
    // Account 3 can still be made from another client, so the refused sign-up left nothing behind.
    EXPECT_EQ(signUpFrom("192.0.2.2", 3), "OK");
}

TEST_F(SignInLimitsTest, APasswordResetRevokesTokensIssuedEarlierInTheSameSecond)
{
    ASSERT_EQ(server.auth("sendOobCode", {{"requestType", "PASSWORD_RESET"}, {"email", "ada@example.com"}}).status, 200);
    const std::string code = server.send("GET", oobCodesPath).json["oobCodes"].back()["oobCode"];
    const auto lookup = [this](const std::string& idToken) {
        return errorOf(server.auth("lookup", {{"idToken", idToken}}));
    };
    // Sign in and reset early in one second (each takes one password hash).
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    // Sleeps to the next whole second: at 12.3 s it waits 0.7 s. The code was asked for earlier,
    // so that just the sign-ins and the reset need to fit in that second.
    std::this_thread::sleep_for(std::chrono::seconds(1) - (now % std::chrono::seconds(1)));
    const auto before = server.auth("signInWithPassword", {{"email", "ada@example.com"}, {"password", "right-password"}});
    ASSERT_EQ(before.status, 200);
    ASSERT_EQ(server.auth("resetPassword", {{"oobCode", code}, {"newPassword", "new-password"}}).status, 200);
    const auto after = server.auth("signInWithPassword", {{"email", "ada@example.com"}, {"password", "new-password"}});
    ASSERT_EQ(after.status, 200);

    EXPECT_EQ(lookup(before.json["idToken"]), "TOKEN_EXPIRED");
    EXPECT_EQ(server.send("GET", TestServer::documentsPath("users/" + owner.uid), {}, before.json["idToken"].get<std::string>()).status, 401);
    EXPECT_EQ(lookup(after.json["idToken"]), "OK") << "the token issued after the reset counts";
    // 404 means that the token was accepted: the owner has no user document, while a revoked token
    // gets 401.
    EXPECT_EQ(server.send("GET", TestServer::documentsPath("users/" + owner.uid), {}, after.json["idToken"].get<std::string>()).status, 404);
}

}  // namespace
}  // namespace inkvane::testing
