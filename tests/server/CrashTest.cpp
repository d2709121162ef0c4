/*
 * Kills a running server while four client threads write to it, starts a new process on the same
 * data folder, and checks that everything the first one acknowledged can still be read. The
 * threads share one lock-guarded record, filled in only after a 200 reply, so a write cut off by
 * the kill is not held against the server. The order matters: sign up, start the writers, kill,
 * join, and only then read the record. At the end SQLite checks the database file itself.
 */
#include "server/Database.h"
#include "server/DocumentName.h"
#include "tests/support/ServerProcess.h"
#include "tests/support/TemporaryDirectory.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <chrono>
#include <mutex>
#include <thread>

namespace inkvane::testing {
namespace {

using json = nlohmann::json;

constexpr const char* project = "crash-test";
constexpr const char* bucket = "crash-test.appspot.com";

std::string documentPath(const std::string& path)
{
    return "/v1/" + DocumentName::rootFor(project) + "/" + path;
}

// The body depends on the number alone, so the test can rebuild it for comparison instead of
// keeping each upload. Image 7 is four leading bytes, "image 7" and 2000 times x, 2011 bytes in
// all.
std::string imageBytes(int number)
{
    return std::string("\xff\xd8\xff\xe0", 4) + "image " + std::to_string(number) + std::string(2000, 'x');
}

// Three documents written together in one commit.
json commitOf(const std::string& uid, int writer, int number)
{
    json writes = json::array();
    for (int part = 0; part < 3; ++part) {
        // Commit 5 of writer 2 writes c2-5-0, c2-5-1 and c2-5-2. No name is used twice, so a
        // document read back later can only come from its own commit.
        const std::string path = "users/" + uid + "/commits/c" + std::to_string(writer) + "-" + std::to_string(number)
            + "-" + std::to_string(part);
        writes.push_back({{"update", {{"name", DocumentName::rootFor(project) + "/" + path},
                                      {"fields", {{"id", {{"stringValue", path}}}}}}}});
    }
    return {{"writes", writes}};
}

// Writes of every kind, on their own connections, until the server dies;
// remembers the ones it acknowledged.
class Writers {
public:
    Writers(const std::string& url, const std::string& uid, const std::string& idToken)
        : m_url(url), m_uid(uid), m_authorization{{"Authorization", "Bearer " + idToken}}
    {
        // The threads use the url, the headers and the mutex at once, so they start in the
        // constructor body, when all members have been built.
        m_threads.emplace_back([this] { writeDocuments(0); });
        m_threads.emplace_back([this] { writeDocuments(1); });
        m_threads.emplace_back([this] { commitDocuments(2); });
        m_threads.emplace_back([this] { uploadImages(); });
    }
    ~Writers() { join(); }

    // Each writer loops until a request fails, so this returns only after the server is gone. The
    // destructor calls it again, and joinable() turns that second call into a no-op.
    void join()
    {
        for (auto& thread : m_threads) {
            if (thread.joinable()) {
                thread.join();
            }
        }
    }

    // Counts replies, not documents: a commit adds one here and three paths below. It is atomic
    // because the test polls it while the threads run; the two vectors are plain and may be read
    // only after join().
    std::atomic<int> acknowledged{0};
    std::vector<std::string> documents;
    std::vector<int> images;
    const httplib::Headers& authorization() const { return m_authorization; }

private:
    void acknowledge(const std::function<void()>& record)
    {
        std::lock_guard lock(m_mutex);
        record();
        ++acknowledged;
    }
    void writeDocuments(int writer)
    {
        httplib::Client client(m_url);
        for (int i = 0;; ++i) {
            const std::string path = "users/" + m_uid + "/signatures/w" + std::to_string(writer) + "-" + std::to_string(i);
            const json body = {{"fields", {{"id", {{"stringValue", path}}}, {"n", {{"integerValue", std::to_string(i)}}}}}};
            const auto reply = client.Patch(documentPath(path), m_authorization, body.dump(), "application/json");
            // A broken connection gives no reply at all, so that is tested before the status is
            // touched.
            if (!reply || reply->status != 200) {
                return;
            }
            acknowledge([&] { documents.push_back(path); });
        }
    }
    void commitDocuments(int writer)
    {
        httplib::Client client(m_url);
        for (int i = 0;; ++i) {
            const json commit = commitOf(m_uid, writer, i);
            const auto reply = client.Post("/v1/" + DocumentName::rootFor(project) + ":commit", m_authorization,
                                           commit.dump(), "application/json");
            if (!reply || reply->status != 200) {
                return;
            }
            // One reply vouches for all three documents, so a commit that survived only in part
            // shows up as a missing path.
            acknowledge([&] {
                for (const auto& write : commit["writes"]) {
                    documents.push_back(write["update"]["fields"]["id"]["stringValue"]);
                }
            });
        }
    }
    void uploadImages()
    {
        httplib::Client client(m_url);
        for (int i = 0;; ++i) {
            // The slashes are sent as %2F so that the whole object name stays one path segment
            // when the image is fetched again.
            const std::string name = "users%2F" + m_uid + "%2Fimages%2F" + std::to_string(i) + ".jpeg";
            const auto reply = client.Post(std::string("/v0/b/") + bucket + "/o?name=" + name, m_authorization,
                                           imageBytes(i), "image/jpeg");
            if (!reply || reply->status != 200) {
                return;
            }
            acknowledge([&] { images.push_back(i); });
        }
    }

    std::string m_url;
    std::string m_uid;
    httplib::Headers m_authorization;
    std::mutex m_mutex;
    std::vector<std::thread> m_threads;
};

TEST(CrashTest, EveryAcknowledgedWriteSurvivesSigkillInAnIntactDatabase)
{
    TemporaryDirectory data;
    const std::vector<std::string> arguments{"--project", project, "--bucket", bucket};
    auto server = std::make_unique<ServerProcess>(data.path(), 0, arguments);
    httplib::Client setup(server->url());
    const auto signedUp = setup.Post("/v1/accounts:signUp?key=k", R"({"email":"ada@example.com","password":"secret-password"})",
                                     "application/json");
    ASSERT_TRUE(signedUp);
    ASSERT_EQ(signedUp->status, 200) << signedUp->body;
    const json session = json::parse(signedUp->body);
    const std::string uid = session["localId"];

    Writers writers(server->url(), uid, session["idToken"]);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The kill should fall in the middle of traffic. A slow machine may reach the deadline with
    // fewer than 400 replies, which is fine if the minimum counts below are met.
    while (writers.acknowledged < 400 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(server->killHard());
    writers.join();
    // Without these minimums, empty lists would let the loops below pass without checking
    // anything.
    ASSERT_GT(writers.documents.size(), 50u);
    ASSERT_GT(writers.images.size(), 5u);

    // The new process is started before the assignment destroys the old object, so the old process
    // must already be dead here. Its URL is asked for again rather than reused.
    server = std::make_unique<ServerProcess>(data.path(), 0, arguments);
    httplib::Client client(server->url());
    for (const auto& path : writers.documents) {
        // The token dates from before the kill, so the new process must still accept it too.
        const auto reply = client.Get(documentPath(path), writers.authorization());
        ASSERT_TRUE(reply);
        ASSERT_EQ(reply->status, 200) << path << " was acknowledged but is gone";
        EXPECT_EQ(json::parse(reply->body)["fields"]["id"]["stringValue"], path);
    }
    for (const int number : writers.images) {
        const std::string name = "users%2F" + uid + "%2Fimages%2F" + std::to_string(number) + ".jpeg";
        const auto reply = client.Get(std::string("/v0/b/") + bucket + "/o/" + name + "?alt=media", writers.authorization());
        ASSERT_TRUE(reply);
        ASSERT_EQ(reply->status, 200) << name << " was acknowledged but is gone";
        EXPECT_EQ(reply->body, imageBytes(number));
    }
    Connection database(data.path() / "inkvane.db");
    auto check = database.prepare("PRAGMA integrity_check");
    ASSERT_TRUE(check.step());
    EXPECT_EQ(check.text(0), "ok");
}

}  // namespace
}  // namespace inkvane::testing
