// Soak benchmark of inkvane-server: the real binary under a mixed load of
// sign-ins, token refreshes, document gets, writes and listings, uploads,
// downloads and file listings from several accounts at once, for a long
// while. Every interval it prints the requests served, the answers by
// class, and the server's resident memory and thread count; at the end it
// checks: no 5xx answer and no failed exchange, resident memory growing
// less than 10 % after the warm-up and staying within 120 MB, and the
// thread count bounded by the server's pool.
//
// Usage: inkvane_server_soak [SECONDS [CLIENTS]]   (defaults: 600, 16)
#include "tests/support/ServerProcess.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

using json = nlohmann::json;
using Clock = std::chrono::steady_clock;

// Both names go into the server's command line and into the request paths built below, so the two
// sides agree as long as they come from these constants.
constexpr const char* project = "soak";
constexpr const char* bucket = "soak.appspot.com";
// Sets the server's pool and, at the end, the bound on its threads: 64 here allows at most 68 to
// be seen.
constexpr int serverThreads = 64;
// Memory samples taken earlier than this are printed but not kept for the verdict. A run shorter
// than this keeps none, and the memory figures are then all zero.
constexpr auto warmUp = std::chrono::seconds(60);
// Also the divisor of the "per second" column, so the rate always refers to the time between two
// rows.
constexpr auto sampleEvery = std::chrono::seconds(10);
// What a small virtual machine can give a team's server.
constexpr long residentLimitMegabytes = 120;
// Each account keeps at most this many signatures and images, so the data
// stays the same size once warm.
constexpr int documentsPerAccount = 50;
// Sizes the array of download tokens as well, so each image number drawn below this limit has its
// slot.
constexpr int imagesPerAccount = 10;

struct ServerUsage {
    long residentKilobytes = 0;
    long threads = 0;
};

// The server's resident memory and thread count, from /proc.
ServerUsage usageOf(pid_t pid)
{
    // Both figures stay zero if the status file cannot be opened, for instance because the process
    // has ended: the loop then reads no line.
    ServerUsage usage;
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with("VmRSS:")) {
            // Skips the six characters of the label; stol passes over the blanks and stops at the
            // unit, so "VmRSS:   51200 kB" gives 51200.
            usage.residentKilobytes = std::stol(line.substr(6));
        } else if (line.starts_with("Threads:")) {
            usage.threads = std::stol(line.substr(8));
        }
    }
    return usage;
}

// Resident memory after the warm-up, in kilobytes. Password hashes map
// their 19 MiB only while they run, so single samples swing with the hashes
// in flight: growth compares the lowest sample of the later half of the run
// with the lowest of the earlier half.
struct ResidentMemory {
    long earlyFloor = 0;
    long lateFloor = 0;
    long peak = 0;

    // Expects the samples in the order they were taken, since the halves are halves of the run.
    static ResidentMemory of(const std::vector<long>& samples)
    {
        if (samples.empty()) {
            return {};
        }
        // Rounds up, so the earlier half gets the odd sample: 55 samples split into 28 and 27.
        // With a single sample the later half is empty, and the earlier floor is used for both
        // because the minimum of an empty range cannot be dereferenced.
        const auto middle = samples.begin() + static_cast<std::ptrdiff_t>((samples.size() + 1) / 2);
        return {*std::min_element(samples.begin(), middle),
                middle == samples.end() ? *std::min_element(samples.begin(), middle)
                                        : *std::min_element(middle, samples.end()),
                *std::max_element(samples.begin(), samples.end())};
    }
    // A floor going from 80000 to 86000 kB gives 7.5; a falling one gives a negative number, which
    // passes the limit. The test for zero avoids a division by zero when there were no samples.
    double growthPercent() const { return earlyFloor ? 100.0 * (lateFloor - earlyFloor) / earlyFloor : 0; }
};

// One instance is shared by all client threads and read by the main thread while they run, hence
// the atomics. Each answer must land in exactly one counter, because the total is their sum.
struct Tally {
    std::atomic<long> ok{0};
    std::atomic<long> clientErrors{0};
    std::atomic<long> serverErrors{0};
    std::atomic<long> failed{0};

    void count(const httplib::Result& result)
    {
        // An empty result means that no HTTP answer arrived at all, so there is no status to look
        // at and this must be tested first.
        if (!result) {
            ++failed;
        } else if (result->status >= 500) {
            ++serverErrors;
            // Goes to the error stream with its body, so the cause can be read without breaking up
            // the table on standard output.
            std::fprintf(stderr, "5xx: %d %s\n", result->status, result->body.c_str());
        } else if (result->status >= 400) {
            ++clientErrors;
        } else {
            ++ok;
        }
    }
    // Reads the four counters one after another, so during the run the sum is approximate; it is
    // exact once the threads have been joined.
    long total() const { return ok + clientErrors + serverErrors + failed; }
};

// Only the first four bytes are those of a JPEG file; the rest is filler that brings an upload to
// about 20 kB. The length is given explicitly for the binary prefix, and the same number always
// yields the same bytes.
std::string jpeg(int number)
{
    return std::string("\xff\xd8\xff\xe0", 4) + "soak image " + std::to_string(number) + std::string(20000, 'x');
}

std::string documentsPath(const std::string& path)
{
    return std::string("/v1/projects/") + project + "/databases/(default)/documents/" + path;
}

// Replaces slashes only, so that a whole object name fits into one path segment or query value:
// "users/u1/images/3.jpeg" becomes "users%2Fu1%2Fimages%2F3.jpeg". Other reserved characters pass
// through unchanged.
std::string escaped(const std::string& name)
{
    std::string out;
    for (const char c : name) {
        out += c == '/' ? std::string("%2F") : std::string(1, c);
    }
    return out;
}

// One account's client, running the mix until told to stop.
class Client {
public:
    // Signs the account up right away, so a client has its tokens before its thread starts, and
    // this request is counted too. The number makes the address unique within a run and seeds the
    // random generator. The tally must outlive the client.
    Client(const std::string& url, int number, Tally& tally)
        : m_http(url), m_email("soak" + std::to_string(number) + "@example.com"), m_tally(tally), m_random(number)
    {
        m_http.set_keep_alive(true);
        const auto reply = m_http.Post("/v1/accounts:signUp?key=soak",
                                       json{{"email", m_email}, {"password", password}}.dump(), "application/json");
        adopt(reply);
    }

    void run(const std::atomic<bool>& stop)
    {
        // The weights add up to 100 and so read as percentages: 1 % sign-ins, 30 % document gets,
        // and so on. Their positions are the case numbers below, so the two must be changed
        // together.
        std::discrete_distribution<int> pick({1, 4, 30, 20, 10, 8, 17, 10});
        // The flag is looked at only between requests; one in flight is finished first, which is
        // what the final join waits for.
        while (!stop) {
            switch (pick(m_random)) {
            case 0: signIn(); break;
            case 1: refresh(); break;
            case 2: getDocument(); break;
            case 3: writeDocument(); break;
            case 4: listDocuments(); break;
            case 5: upload(); break;
            case 6: download(); break;
            default: listImages(); break;
            }
        }
    }

private:
    static constexpr const char* password = "soak-password";

    // Takes over the session from a sign-up, a sign-in or a refresh. The first two name their
    // fields in camel case, the refresh in snake case, so each lookup tries both and otherwise
    // keeps the present value. After a refused or failed request the old tokens stay in use.
    void adopt(const httplib::Result& reply)
    {
        m_tally.count(reply);
        if (reply && reply->status == 200) {
            const auto session = json::parse(reply->body);
            m_uid = session.value("localId", session.value("user_id", m_uid));
            m_idToken = session.value("idToken", session.value("id_token", m_idToken));
            m_refreshToken = session.value("refreshToken", session.value("refresh_token", m_refreshToken));
        }
    }
    httplib::Headers authorization() const { return {{"Authorization", "Bearer " + m_idToken}}; }
    // Draws from 0 to count - 1, as the distribution includes both ends; count must be at least 1.
    int any(int count) { return std::uniform_int_distribution<int>(0, count - 1)(m_random); }
    std::string signaturePath(int number) const
    {
        return "users/" + m_uid + "/signatures/s" + std::to_string(number);
    }
    std::string imageName(int number) const { return "users/" + m_uid + "/images/" + std::to_string(number) + ".jpeg"; }

    void signIn()
    {
        adopt(m_http.Post("/v1/accounts:signInWithPassword?key=soak",
                          json{{"email", m_email}, {"password", password}, {"returnSecureToken", true}}.dump(),
                          "application/json"));
    }
    void refresh()
    {
        adopt(m_http.Post("/v1/token", "grant_type=refresh_token&refresh_token=" + m_refreshToken,
                          "application/x-www-form-urlencoded"));
    }
    void getDocument()
    {
        const auto reply = m_http.Get(documentsPath(signaturePath(any(documentsPerAccount))), authorization());
        // A signature not written yet is a normal 404 early on.
        if (reply && reply->status == 404) {
            // Counted as served, which keeps the 4xx column for answers that were not expected.
            // The early return prevents counting it a second time.
            ++m_tally.ok;
            return;
        }
        m_tally.count(reply);
    }
    void writeDocument()
    {
        const int number = any(documentsPerAccount);
        // Firestore's typed JSON, where each value is wrapped in an object naming its type. The id
        // repeats the last segment of the path, and the text of 0 to 1999 characters makes the
        // document size vary.
        const json fields = {{"id", {{"stringValue", "s" + std::to_string(number)}}},
                             {"detailText", {{"stringValue", std::string(static_cast<std::size_t>(any(2000)), 'w')}}},
                             {"logoDividerWidth", {{"doubleValue", 1.5}}}};
        m_tally.count(m_http.Patch(documentsPath(signaturePath(number)), authorization(),
                                   json{{"fields", fields}}.dump(), "application/json"));
    }
    void listDocuments()
    {
        m_tally.count(m_http.Get(documentsPath("users/" + m_uid + "/signatures"), authorization()));
    }
    void upload()
    {
        const int number = any(imagesPerAccount);
        const auto reply = m_http.Post(std::string("/v0/b/") + bucket + "/o?name=" + escaped(imageName(number)),
                                       authorization(), jpeg(number), "image/jpeg");
        m_tally.count(reply);
        if (reply && reply->status == 200) {
            // Kept under the image's number for download(). If the answer has no token the slot
            // becomes empty, and the next download of this image uploads it again.
            m_downloadTokens[number] = json::parse(reply->body).value("downloadTokens", "");
        }
    }
    void download()
    {
        const int number = any(imagesPerAccount);
        // Without a token there is nothing to fetch yet, so the image is uploaded instead. Early
        // in a run this makes uploads more frequent than their weight says.
        if (m_downloadTokens[number].empty()) {
            return upload();
        }
        // Sends no Authorization header: the token in the query stands in for it.
        m_tally.count(m_http.Get(std::string("/v0/b/") + bucket + "/o/" + escaped(imageName(number))
                                 + "?alt=media&token=" + m_downloadTokens[number]));
    }
    void listImages()
    {
        m_tally.count(m_http.Get(std::string("/v0/b/") + bucket + "/o?delimiter=%2F&prefix=" +
                                     escaped("users/" + m_uid + "/images/"),
                                 authorization()));
    }

    // Everything below except the tally belongs to one client and is used by one thread at a time,
    // first the main thread in the constructor and then the client's own, so it needs no lock.
    httplib::Client m_http;
    std::string m_email;
    Tally& m_tally;
    std::mt19937 m_random;
    std::string m_uid;
    std::string m_idToken;
    std::string m_refreshToken;
    std::string m_downloadTokens[imagesPerAccount];
};

}  // namespace

int main(int argc, char** argv)
{
    const auto duration = std::chrono::seconds(argc > 1 ? std::stol(argv[1]) : 600);
    const int clientCount = argc > 2 ? std::stoi(argv[2]) : 16;
    // The process id keeps runs going on at the same time out of each other's data.
    const auto data = std::filesystem::temp_directory_path() / ("inkvane-soak-" + std::to_string(::getpid()));
    std::filesystem::create_directories(data);
    int status = 0;
    {
        // Declared first in this block and so destroyed last, after the clients that talk to it;
        // the block ends before the data directory is removed.
        const inkvane::testing::ServerProcess server(
            data, 0, {"--project", project, "--bucket", bucket, "--threads", std::to_string(serverThreads)});
        Tally tally;
        std::vector<std::unique_ptr<Client>> clients;
        for (int number = 0; number < clientCount; ++number) {
            clients.push_back(std::make_unique<Client>(server.url(), number, tally));
        }
        std::atomic<bool> stop{false};
        std::vector<std::thread> threads;
        for (auto& client : clients) {
            // Holds a reference to the vector's element, so the vector must be complete before the
            // first thread starts and must not grow afterwards.
            threads.emplace_back([&client, &stop] { client->run(stop); });
        }

        std::printf("%8s %10s %10s %6s %6s %6s %10s %8s\n", "seconds", "requests", "per second", "4xx", "5xx",
                    "failed", "RSS (MB)", "threads");
        const auto start = Clock::now();
        std::vector<long> residentAfterWarmUp;
        long maxThreads = 0;
        long lastTotal = 0;
        // Each deadline is computed from the previous deadline, not from the time of waking, so
        // delays do not add up.
        for (auto next = start + sampleEvery; next <= start + duration; next += sampleEvery) {
            std::this_thread::sleep_until(next);
            const auto usage = usageOf(server.pid());
            const long total = tally.total();
            const auto elapsed = std::chrono::duration_cast<std::chrono::seconds>(Clock::now() - start);
            if (elapsed >= warmUp) {
                residentAfterWarmUp.push_back(usage.residentKilobytes);
            }
            // Unlike memory, threads are watched from the first sample on, warm-up included.
            maxThreads = std::max(maxThreads, usage.threads);
            std::printf("%8lld %10ld %10.0f %6ld %6ld %6ld %10.1f %8ld\n", static_cast<long long>(elapsed.count()),
                        total, static_cast<double>(total - lastTotal) / sampleEvery.count(), tally.clientErrors.load(),
                        tally.serverErrors.load(), tally.failed.load(), usage.residentKilobytes / 1024.0,
                        usage.threads);
            // Makes each row appear at once even when the output goes to a file or a pipe, where
            // it would be buffered.
            std::fflush(stdout);
            lastTotal = total;
        }
        // All threads are joined before the summary, so the counters no longer move while it and
        // the verdict read them.
        stop = true;
        for (auto& thread : threads) {
            thread.join();
        }

        const ResidentMemory resident = ResidentMemory::of(residentAfterWarmUp);
        std::printf("\n%ld requests in %llds (%.0f/s) from %d clients: %ld 4xx, %ld 5xx, %ld failed exchanges\n",
                    tally.total(), static_cast<long long>(duration.count()),
                    static_cast<double>(tally.total()) / duration.count(), clientCount, tally.clientErrors.load(),
                    tally.serverErrors.load(), tally.failed.load());
        std::printf("resident memory after warm-up: at least %.1f MB, then at least %.1f MB: %+.1f %% (limit 10 %%); "
                    "at most %.1f MB (limit %ld MB)\n",
                    resident.earlyFloor / 1024.0, resident.lateFloor / 1024.0, resident.growthPercent(),
                    resident.peak / 1024.0, residentLimitMegabytes);
        std::printf("threads: at most %ld (pool %d, plus the listener and the main thread)\n", maxThreads,
                    serverThreads);
        // Client errors are reported but do not fail the run. Growth of exactly 10 % fails, while
        // a peak of exactly 122880 kB (120 MB) or exactly 68 threads still passes.
        const bool passed = tally.serverErrors == 0 && tally.failed == 0 && resident.growthPercent() < 10.0
            && resident.peak <= residentLimitMegabytes * 1024
            && maxThreads <= serverThreads + 4;
        std::printf("%s\n", passed ? "PASSED" : "FAILED");
        status = passed ? 0 : 1;
    }
    std::filesystem::remove_all(data);
    return status;
}
