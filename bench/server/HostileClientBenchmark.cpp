// Hostile-client benchmark of inkvane-server: the real binary on loopback,
// a normal client reading and writing a document all the while, and beside
// it, one after the other, the attacks a client can make without effort:
// hundreds of connections that send a byte every two seconds, an endless
// chunked body, a compressed body, endless headers, a batchGet naming one
// large document a thousand times, an unauthenticated commit with an
// enormous field path and a flood of sign-ups. Everything is bounded in
// count and time. At the end it prints the normal client's latencies and
// the server's peak resident memory, and checks: the normal client's p99
// under 100 ms, none of its requests failed, the peak under 256 MB.
//
// Usage: inkvane_server_hostile [SLOW_CONNECTIONS]   (default: 300)
#include "tests/support/RawConnection.h"
#include "tests/support/ServerProcess.h"

#include <httplib.h>
#include <nlohmann/json.hpp>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace {

using inkvane::testing::RawConnection;
using json = nlohmann::json;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Starts a server process on a data folder of its own, signs up one account and then keeps three
// things going at once. A sampler thread polls the server's memory, a second thread runs the
// normal client, and the main thread works through the attacks in order. One stop flag ends both
// threads, and both are joined before the final figures are read. The exit status is 0 only if the
// normal client and the memory stayed within the limits; what an attack reports is printed but not
// judged.
constexpr const char* project = "hostile";
constexpr const char* bucket = "hostile.appspot.com";
constexpr double p99LimitMs = 100;
// Counted in kilobytes, the unit of the VmRSS line it is compared with.
constexpr long residentLimitKilobytes = 256 * 1024;

// Scans the process's status file for its resident size. The prefix is six characters long; stol
// skips the blanks after it and stops before the unit. A process that has gone, or a file without
// the line, gives 0, which leaves the caller's maximum as it was.
long residentKilobytesOf(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with("VmRSS:")) {
            return std::stol(line.substr(6));
        }
    }
    return 0;
}

std::string documentsPath(const std::string& path)
{
    return std::string("/v1/projects/") + project + "/databases/(default)/documents/" + path;
}

// The resource name as it stands inside request bodies: the same as documentsPath() but without
// the leading "/v1/", which belongs to the URL only.
std::string documentName(const std::string& path)
{
    return std::string("projects/") + project + "/databases/(default)/documents/" + path;
}

// Feeds the same 1 MB block of zeros again and again, so the inflated data never exists in memory
// as a whole. The size is rounded up to whole blocks: 1 GB takes 1,024 rounds.
std::string gzipOfZeros(std::size_t inflatedBytes)
{
    z_stream stream{};
    // 15 asks for the largest window; adding 16 makes zlib write a gzip header and trailer, which
    // the attack's Content-Encoding header announces.
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY);
    const std::string zeros(1 << 20, '\0');
    std::string compressed;
    char out[1 << 16];
    for (std::size_t fed = 0; fed < inflatedBytes; fed += zeros.size()) {
        // The cast only satisfies zlib's non-const pointer type; deflate reads the input and does
        // not write to it.
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeros.data()));
        stream.avail_in = static_cast<uInt>(zeros.size());
        // Only the last block finishes the stream. For 2 MB, the round at 0 passes Z_NO_FLUSH and
        // the round at 1 MB passes Z_FINISH.
        const int flush = fed + zeros.size() >= inflatedBytes ? Z_FINISH : Z_NO_FLUSH;
        // A full output buffer means that deflate may have more to give. Going on to the next
        // block before it leaves room would overwrite input not yet consumed, or cut off the end
        // of the stream.
        do {
            stream.next_out = reinterpret_cast<Bytef*>(out);
            stream.avail_out = sizeof out;
            deflate(&stream, flush);
            compressed.append(out, sizeof out - stream.avail_out);
        } while (stream.avail_out == 0);
    }
    deflateEnd(&stream);
    return compressed;
}

// The normal client: writes and gets of its own document, one after the
// other, each timed.
class NormalClient {
public:
    NormalClient(const std::string& url, const std::string& idToken, const std::string& uid)
        : m_http(url), m_authorization({{"Authorization", "Bearer " + idToken}}), m_path(documentsPath("users/" + uid))
    {
        // A new connection for every request, as a mail program fetching
        // an image opens one: it must get through however busy the server is.
        m_http.set_keep_alive(false);
        // The timeouts keep a stalled server from holding run() for good, since it looks at the
        // stop flag only between requests. A request that times out counts as failed.
        m_http.set_connection_timeout(5s);
        m_http.set_read_timeout(10s);
    }

    // Even rounds write and odd rounds read. Round 0 is a write, so the first read comes after the
    // document has been sent. The loop ends after the request in progress once the flag is set.
    void run(const std::atomic<bool>& stop)
    {
        for (long round = 0; !stop; ++round) {
            const auto start = Clock::now();
            const auto reply = round % 2 == 1
                ? m_http.Get(m_path, m_authorization)
                : m_http.Patch(m_path, m_authorization,
                               json{{"fields", {{"round", {{"integerValue", std::to_string(round)}}}}}}.dump(),
                               "application/json");
            // Taken before the lock, so that waiting for the mutex is not counted as server time.
            const double milliseconds = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            std::lock_guard lock(m_mutex);
            m_latencies.push_back(milliseconds);
            // The latency is already recorded at this point, so failed requests count in the
            // percentiles too. Any status other than 200 is a failure, as is no reply at all.
            if (!reply || reply->status != 200) {
                ++m_failures;
                std::fprintf(stderr, "normal request failed: %s\n",
                             reply ? std::to_string(reply->status).c_str() : httplib::to_string(reply.error()).c_str());
            }
            std::this_thread::sleep_for(5ms);
        }
    }

    // Sorts a copy and picks the element at fraction times size, rounded down: of 150 samples,
    // 0.99 gives 148.5 and so index 148. The clamp keeps a fraction of 1 inside the list. With no
    // samples the result is 0.
    double percentile(double fraction)
    {
        std::lock_guard lock(m_mutex);
        if (m_latencies.empty()) {
            return 0;
        }
        auto sorted = m_latencies;
        std::sort(sorted.begin(), sorted.end());
        return sorted[std::min(sorted.size() - 1, static_cast<std::size_t>(fraction * sorted.size()))];
    }
    std::size_t requests()
    {
        std::lock_guard lock(m_mutex);
        return m_latencies.size();
    }
    long failures() const { return m_failures; }

private:
    httplib::Client m_http;
    httplib::Headers m_authorization;
    std::string m_path;
    std::mutex m_mutex;
    std::vector<double> m_latencies;
    // Atomic because failures() reads it without taking the mutex.
    std::atomic<long> m_failures{0};
};

// Each attack: what it did and how the server answered.
struct Attack {
    const char* name;
    std::function<std::string()> run;
};

// Only builds the list; nothing is sent until the caller invokes an entry's run. The lambdas
// capture by value, so they do not depend on the arguments staying alive. The order of the list is
// the order of the attacks, and each returns a line of text for the report.
std::vector<Attack> attacks(int port, const std::string& url, const std::string& idToken, const std::string& uid,
                            int slowConnections)
{
    return {
        {"slow connections, a byte every 2 s for 24 s",
         [port, slowConnections] {
             std::vector<std::unique_ptr<RawConnection>> connections;
             for (int i = 0; i < slowConnections; ++i) {
                 connections.push_back(std::make_unique<RawConnection>(port));
                 // The blank line that would end the headers is left out, so the request stays
                 // incomplete.
                 connections.back()->send("POST /v1/accounts:signUp HTTP/1.1\r\nHost: x\r\n");
             }
             for (int tick = 0; tick < 12; ++tick) {
                 std::this_thread::sleep_for(2s);
                 for (auto& connection : connections) {
                     // Each byte lengthens a header line that is never ended. Twelve ticks of 2 s
                     // make the 24 s.
                     connection->send("X");
                 }
             }
             const auto open = std::count_if(connections.begin(), connections.end(),
                                              [](const auto& connection) { return connection->isOpen(); });
             return std::to_string(open) + " of " + std::to_string(connections.size()) + " still open";
         }},
        {"chunked body of up to 400 MB",
         [port] {
             RawConnection connection(port);
             connection.send("POST /v1/accounts:signUp HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\n"
                             "Transfer-Encoding: chunked\r\n\r\n");
             // Chunk sizes are hexadecimal: 100000 is 1,048,576 bytes, the same as 0x100000.
             // Spaces are valid JSON whitespace, so the content gives a parser no early syntax
             // error.
             const std::string chunk = "100000\r\n" + std::string(0x100000, ' ') + "\r\n";
             std::size_t sent = 0;
             // Ends after 400 chunks or at the first send that fails. The closing zero-length
             // chunk is never sent, so the body has no end.
             while (sent < (400u << 20) && connection.send(chunk)) {
                 sent += 0x100000;
             }
             return std::to_string(sent >> 20) + " MB taken, then " + connection.statusLine();
         }},
        {"gzip body inflating to 1 GB",
         [port] {
             // Compressed before the connection opens, so the server does not wait on an idle
             // connection meanwhile.
             const std::string body = gzipOfZeros(std::size_t(1) << 30);
             RawConnection connection(port);
             // Content-Length counts the compressed bytes, as HTTP requires for an encoded body.
             connection.send("POST /v1/accounts:signUp HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\n"
                             "Content-Encoding: gzip\r\nContent-Length: "
                             + std::to_string(body.size()) + "\r\n\r\n");
             connection.send(body);
             return std::to_string(body.size() >> 10) + " KB sent: " + connection.statusLine();
         }},
        {"100,000 headers of 4 KB",
         [port] {
             RawConnection connection(port);
             connection.send("GET /v1/token HTTP/1.1\r\nHost: x\r\n");
             // Each line is 4,108 bytes with its name and line end, so all 100,000 would come to
             // about 411 MB.
             const std::string header = "X-Filler: " + std::string(4096, 'h') + "\r\n";
             int sent = 0;
             while (sent < 100000 && connection.send(header)) {
                 ++sent;
             }
             // Ends the header section, so that a server which took every header has a complete
             // request to answer.
             connection.send("\r\n");
             return std::to_string(sent) + " headers taken, then " + connection.statusLine();
         }},
        {"batchGet naming one 300 KB document 1,000 times",
         [url, idToken, uid] {
             httplib::Client http(url);
             const httplib::Headers authorization{{"Authorization", "Bearer " + idToken}};
             const std::string path = "users/" + uid + "/signatures/large";
             // Stores the large document first, under the normal client's own account and with its
             // token.
             http.Patch(documentsPath(path), authorization,
                        json{{"fields", {{"text", {{"stringValue", std::string(300 << 10, 'l')}}}}}}.dump(),
                        "application/json");
             // Parentheses turn the vector into a JSON array of 1,000 equal names; braces could
             // wrap that array in another. Answered in full, the text alone would be about 300 MB,
             // more than the memory limit.
             const json names(std::vector<std::string>(1000, documentName(path)));
             // documentsPath("") ends in a slash. It is cut off because the method name follows
             // the collection directly, as in "documents:batchGet".
             const auto reply = http.Post(documentsPath("").substr(0, documentsPath("").size() - 1) + ":batchGet",
                                          authorization, json{{"documents", names}}.dump(), "application/json");
             return reply ? std::to_string(reply->status) + ", " + std::to_string(reply->body.size() >> 10) + " KB"
                          : std::string("no answer");
         }},
        {"unauthenticated commit with a 450,000-segment field path",
         [url, uid] {
             httplib::Client http(url);
             std::string fieldPath = "a";
             // Starts at 1 because the path already holds its first segment. The result has
             // 450,000 segments in 899,999 characters.
             for (int segment = 1; segment < 450000; ++segment) {
                 fieldPath += ".a";
             }
             const json write = {{"update", {{"name", documentName("users/" + uid + "/signatures/x")}, {"fields", json::object()}}},
                                 {"updateTransforms", {{{"fieldPath", fieldPath}, {"setToServerValue", "REQUEST_TIME"}}}}};
             // Building the path and the write is done by now; turning the write into text still
             // falls within the measured time. No authorization header is passed.
             const auto start = Clock::now();
             const auto reply = http.Post(documentsPath("").substr(0, documentsPath("").size() - 1) + ":commit",
                                          json{{"writes", {write}}}.dump(), "application/json");
             const auto milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
             return (reply ? std::to_string(reply->status) : std::string("no answer")) + " in "
                 + std::to_string(milliseconds.count()) + " ms";
         }},
        {"64 parallel sign-ups, 4 rounds",
         [url] {
             std::atomic<int> created{0};
             std::atomic<int> refused{0};
             for (int round = 0; round < 4; ++round) {
                 std::vector<std::thread> flood;
                 for (int i = 0; i < 64; ++i) {
                     // round and i are captured by value because the loops change them while the
                     // threads run. The counters and the URL are shared by reference, which holds
                     // because every thread is joined before the lambda returns.
                     flood.emplace_back([&, round, i] {
                         httplib::Client http(url);
                         http.set_read_timeout(30s);
                         // round * 64 + i runs from 0 to 255 without repeats, so no sign-up
                         // collides with another's address: round 2 with i = 5 gives flood133.
                         const auto reply = http.Post(
                             "/v1/accounts:signUp",
                             json{{"email", "flood" + std::to_string(round * 64 + i) + "@example.com"},
                                  {"password", "flood-password"}}
                                 .dump(),
                             "application/json");
                         // The conditional yields the counter itself, so the increment hits one of
                         // the two. A missing reply is counted as refused.
                         ++(reply && reply->status == 200 ? created : refused);
                     });
                 }
                 // Joining here keeps the flood to 64 requests at a time and makes the totals
                 // final before they are printed.
                 for (auto& thread : flood) {
                     thread.join();
                 }
             }
             return std::to_string(created) + " created, " + std::to_string(refused) + " refused";
         }},
    };
}

}  // namespace

int main(int argc, char** argv)
{
    const int slowConnections = argc > 1 ? std::stoi(argv[1]) : 300;
    // The process id keeps the folders of simultaneous runs apart.
    const auto data = std::filesystem::temp_directory_path() / ("inkvane-hostile-" + std::to_string(::getpid()));
    std::filesystem::create_directories(data);
    int status = 0;
    {
        // Lives in an inner block so that it is destroyed before the data folder is removed below.
        const inkvane::testing::ServerProcess server(data, 0, {"--project", project, "--bucket", bucket});
        httplib::Client setup(server.url());
        const auto signedUp = setup.Post("/v1/accounts:signUp",
                                         json{{"email", "normal@example.com"}, {"password", "normal-password"}}.dump(),
                                         "application/json");
        if (!signedUp || signedUp->status != 200) {
            std::fprintf(stderr, "could not sign up the normal client\n");
            return 1;
        }
        const auto session = json::parse(signedUp->body);
        const std::string idToken = session["idToken"];
        const std::string uid = session["localId"];

        std::atomic<bool> stop{false};
        std::atomic<long> peakResident{0};
        std::thread sampler([&] {
            while (!stop) {
                // Only this thread writes the peak, so a separate load and store are enough; it is
                // atomic for the main thread's reads. The peak is the highest of samples taken
                // about 50 ms apart.
                peakResident = std::max(peakResident.load(), residentKilobytesOf(server.pid()));
                std::this_thread::sleep_for(50ms);
            }
        });
        NormalClient normal(server.url(), idToken, uid);
        std::thread normalThread([&] { normal.run(stop); });

        // One attack at a time, while the normal client keeps going. The printed peak is
        // cumulative, so a rise between two lines points to the later attack.
        for (const auto& attack : attacks(server.port(), server.url(), idToken, uid, slowConnections)) {
            const auto start = Clock::now();
            const std::string outcome = attack.run();
            const auto seconds = std::chrono::duration<double>(Clock::now() - start).count();
            std::printf("%-58s %5.1f s  %s  (peak so far %.0f MB)\n", attack.name, seconds, outcome.c_str(),
                        peakResident / 1024.0);
            // Shows each line at once even when the output goes to a pipe or a file, where it
            // would otherwise be buffered.
            std::fflush(stdout);
        }
        // Set only after the last attack, so the normal client is measured through all of them.
        // Both threads use locals of this block and must be joined before it ends.
        stop = true;
        normalThread.join();
        sampler.join();

        const double p50 = normal.percentile(0.50);
        const double p99 = normal.percentile(0.99);
        std::printf("\nnormal client: %zu requests, %ld failed, p50 %.1f ms, p99 %.1f ms (limit %.0f ms)\n",
                    normal.requests(), normal.failures(), p50, p99, p99LimitMs);
        std::printf("server peak resident memory: %.1f MB (limit %ld MB)\n", peakResident / 1024.0,
                    residentLimitKilobytes / 1024);
        // All three conditions must hold, and a value equal to its limit fails.
        const bool passed = normal.failures() == 0 && p99 < p99LimitMs && peakResident < residentLimitKilobytes;
        std::printf("%s\n", passed ? "PASSED" : "FAILED");
        status = passed ? 0 : 1;
    }
    std::filesystem::remove_all(data);
    return status;
}
