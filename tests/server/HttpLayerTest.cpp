/*
 * Checks how the server bounds a request while it is still arriving, before any endpoint sees it.
 * Raw sockets send what a regular HTTP client would not: endless chunks, false lengths, broken
 * request lines and headers that trickle in. The fixture starts a server with small limits so that
 * they are reached quickly, and regular requests through the same server show that it still works.
 */
#include "tests/server/TestServer.h"
#include "tests/support/RawConnection.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <thread>

namespace inkvane::testing {
namespace {

using ::testing::StartsWith;
using namespace std::chrono_literals;

// Ends after a header line without the blank line that closes the section, so each test can add
// headers of its own and must finish the section itself.
const std::string signUpRequest = "POST /v1/accounts:signUp HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n";

// What a client controls is bounded before it is read: bodies as they
// arrive, header sections, encoded bodies, and the time a connection may
// take to send its request.
class HttpLayerTest : public ::testing::Test {
protected:
    // Static, because it is called to initialize the server member while the fixture is still
    // being built. Both size limits are 65536 bytes.
    static ServerOptions options()
    {
        ServerOptions options;
        options.limits.maxUploadBytes = 64 << 10;
        options.limits.maxJsonBodyBytes = 64 << 10;
        options.limits.requestHeaderTimeout = 800ms;
        return options;
    }

    int port() const { return server.options().port; }

    TestServer server{options()};
};

TEST_F(HttpLayerTest, AChunkedBodyOverTheLimitIsRefusedWhileItArrives)
{
    RawConnection connection(port());
    connection.send(signUpRequest + "Transfer-Encoding: chunked\r\n\r\n");
    // The chunk size is hexadecimal: 10000 is 65536 bytes, exactly the limit. The first chunk
    // fills it and the second goes over.
    const std::string chunk = "10000\r\n" + std::string(0x10000, ' ') + "\r\n";
    std::size_t sent = 0;
    std::string answer = "(closed)";
    // "(closed)" stands for no status line so far. The brief wait after each chunk lets an early
    // answer be noticed between sends, and 64 MiB ends the loop if none comes.
    while (sent < (64u << 20) && answer == "(closed)" && connection.send(chunk)) {
        sent += 0x10000;
        answer = connection.statusLine(1ms);
    }
    EXPECT_THAT(answer, StartsWith("HTTP/1.1 413"));
    // The bound is far above the 64 KiB limit because bytes already in socket buffers count as
    // sent.
    EXPECT_LT(sent, 16u << 20) << "the server stopped taking the body soon after its limit";
}

TEST_F(HttpLayerTest, RefusesWhatItWouldHaveToHoldOrDecodeWithoutBound)
{
    struct Case {
        const char* what;
        std::string request;
        const char* status;
    };
    // Each line has about 115 bytes, so the section comes to roughly 230 KB.
    const std::string manyHeaders = [] {
        std::string headers;
        for (int header = 0; header < 2000; ++header) {
            headers += "X-Filler-" + std::to_string(header) + ": " + std::string(100, 'h') + "\r\n";
        }
        return headers;
    }();
    // The first case declares almost a gigabyte but sends two bytes, so the answer must come from
    // the header alone, without waiting for the body.
    const std::vector<Case> cases = {
        {"a declared length over the limit", signUpRequest + "Content-Length: 999999999\r\n\r\n{}", "HTTP/1.1 413"},
        {"a compressed body", signUpRequest + "Content-Encoding: gzip\r\nContent-Length: 2\r\n\r\n{}", "HTTP/1.1 415"},
        {"endless headers", signUpRequest + manyHeaders + "\r\n", "HTTP/1.1 431"},
        {"a malformed request line", "GARBAGE\r\n\r\n", "HTTP/1.1 400"},
    };
    for (const auto& [what, request, status] : cases) {
        RawConnection connection(port());
        connection.send(request);
        const std::string statusLine = connection.statusLine();
        EXPECT_THAT(statusLine, StartsWith(status)) << what;
        // After such a refusal the rest of the stream cannot be trusted to start a new request, so
        // the connection has to be closed.
        EXPECT_TRUE(connection.closedByServerWithin(5s)) << what;
    }
    // The 400 comes from the empty sign-up itself. A 415 would mean that the header alone had
    // caused the refusal.
    EXPECT_EQ(server.send("POST", "/v1/accounts:signUp", "{}", std::nullopt, {{"Content-Encoding", "identity"}}).status, 400)
        << "an identity encoding is no encoding";
}

TEST_F(HttpLayerTest, SlowAndIdleConnectionsNeitherStarveOthersNorStayOpen)
{
    // Far more connections than the server has workers, each sending its
    // headers a byte at a time.
    std::vector<std::unique_ptr<RawConnection>> slow;
    for (int connection = 0; connection < 200; ++connection) {
        slow.push_back(std::make_unique<RawConnection>(port()));
        slow.back()->send("POST /v1/accounts:signUp HTTP/1.1\r\n");
    }
    for (auto& connection : slow) {
        // The byte begins a header name that is never finished, so all 200 requests stay
        // incomplete.
        connection->send("X");
    }
    const auto start = std::chrono::steady_clock::now();
    const auto reply = server.auth("signUp", {{"email", "ada@example.com"}, {"password", "secret-password"}});
    EXPECT_EQ(reply.status, 200) << reply.body;
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5s) << "a normal request is served at once";

    // A connection that does not finish its request in time is closed.
    for (auto& connection : slow) {
        // The outcome of the send is ignored, since the 800 ms may have run out and the server may
        // have hung up already.
        connection->send("X");
    }
    std::size_t closed = 0;
    for (auto& connection : slow) {
        closed += connection->closedByServerWithin(3s) ? 1 : 0;
    }
    EXPECT_EQ(closed, slow.size());
}

}  // namespace
}  // namespace inkvane::testing
