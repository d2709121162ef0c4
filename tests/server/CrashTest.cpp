#include "server/DocumentName.h"
#include "tests/support/TemporaryDirectory.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

namespace inkvane::testing {
namespace {

using json = nlohmann::json;

constexpr const char* project = "crash-test";
constexpr const char* bucket = "crash-test.appspot.com";

// A real inkvane-server process; its listening address is read from the
// first line it prints.
class ServerProcess {
public:
    explicit ServerProcess(const std::filesystem::path& data)
    {
        int output[2];
        if (::pipe(output) != 0) {
            throw std::runtime_error("pipe failed");
        }
        m_pid = ::fork();
        if (m_pid == 0) {
            ::dup2(output[1], STDOUT_FILENO);
            ::close(output[0]);
            ::close(output[1]);
            ::execl(INKVANE_SERVER_BINARY, INKVANE_SERVER_BINARY, "serve", "--quiet", "--port", "0", "--data",
                    data.c_str(), "--project", project, "--bucket", bucket, static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(output[1]);
        std::string line;
        char c;
        while (::read(output[0], &c, 1) == 1 && c != '\n') {
            line.push_back(c);
        }
        ::close(output[0]);
        const auto at = line.find("http://");
        if (at == std::string::npos) {
            throw std::runtime_error("the server did not start: " + line);
        }
        m_url = line.substr(at);
    }

    ~ServerProcess()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGTERM);
            ::waitpid(m_pid, nullptr, 0);
        }
    }

    void killHard()
    {
        ::kill(m_pid, SIGKILL);
        int status = 0;
        ::waitpid(m_pid, &status, 0);
        m_pid = -1;
        ASSERT_TRUE(WIFSIGNALED(status));
    }

    const std::string& url() const { return m_url; }

private:
    pid_t m_pid = -1;
    std::string m_url;
};

std::string documentPath(const std::string& path)
{
    return "/v1/" + DocumentName::rootFor(project) + "/" + path;
}

std::string imageBytes(int number)
{
    return std::string("\xff\xd8\xff\xe0", 4) + "image " + std::to_string(number) + std::string(2000, 'x');
}

TEST(CrashTest, EveryAcknowledgedWriteSurvivesSigkill)
{
    TemporaryDirectory data;
    auto server = std::make_unique<ServerProcess>(data.path());
    httplib::Client setup(server->url());
    const auto signedUp = setup.Post("/v1/accounts:signUp?key=k", R"({"email":"ada@example.com","password":"secret-password"})",
                                     "application/json");
    ASSERT_TRUE(signedUp);
    ASSERT_EQ(signedUp->status, 200) << signedUp->body;
    const json session = json::parse(signedUp->body);
    const std::string uid = session["localId"];
    const httplib::Headers authorization = {{"Authorization", "Bearer " + session["idToken"].get<std::string>()}};

    std::mutex mutex;
    std::vector<std::string> acknowledgedDocuments;
    std::vector<int> acknowledgedImages;
    std::atomic<bool> stop{false};
    std::atomic<int> acknowledged{0};
    const auto writeDocuments = [&](int writer) {
        httplib::Client client(server->url());
        for (int i = 0; !stop; ++i) {
            const std::string path = "users/" + uid + "/signatures/w" + std::to_string(writer) + "-" + std::to_string(i);
            const json body = {{"fields", {{"id", {{"stringValue", path}}}, {"n", {{"integerValue", std::to_string(i)}}}}}};
            const auto reply = client.Patch(documentPath(path), authorization, body.dump(), "application/json");
            if (!reply || reply->status != 200) {
                return;
            }
            std::lock_guard lock(mutex);
            acknowledgedDocuments.push_back(path);
            ++acknowledged;
        }
    };
    const auto uploadImages = [&] {
        httplib::Client client(server->url());
        for (int i = 0; !stop; ++i) {
            const std::string name = "users%2F" + uid + "%2Fimages%2F" + std::to_string(i) + ".jpeg";
            const auto reply = client.Post(std::string("/v0/b/") + bucket + "/o?name=" + name, authorization,
                                           imageBytes(i), "image/jpeg");
            if (!reply || reply->status != 200) {
                return;
            }
            std::lock_guard lock(mutex);
            acknowledgedImages.push_back(i);
            ++acknowledged;
        }
    };
    std::vector<std::thread> writers;
    writers.emplace_back(writeDocuments, 0);
    writers.emplace_back(writeDocuments, 1);
    writers.emplace_back(uploadImages);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (acknowledged < 300 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    server->killHard();
    stop = true;
    for (auto& writer : writers) {
        writer.join();
    }
    ASSERT_GT(acknowledgedDocuments.size(), 50u);
    ASSERT_GT(acknowledgedImages.size(), 5u);

    server = std::make_unique<ServerProcess>(data.path());
    httplib::Client client(server->url());
    for (const auto& path : acknowledgedDocuments) {
        const auto reply = client.Get(documentPath(path), authorization);
        ASSERT_TRUE(reply);
        ASSERT_EQ(reply->status, 200) << path << " was acknowledged but is gone";
        EXPECT_EQ(json::parse(reply->body)["fields"]["id"]["stringValue"], path);
    }
    for (const int number : acknowledgedImages) {
        const std::string name = "users%2F" + uid + "%2Fimages%2F" + std::to_string(number) + ".jpeg";
        const auto reply = client.Get(std::string("/v0/b/") + bucket + "/o/" + name + "?alt=media", authorization);
        ASSERT_TRUE(reply);
        ASSERT_EQ(reply->status, 200) << name << " was acknowledged but is gone";
        EXPECT_EQ(reply->body, imageBytes(number));
    }
}

}  // namespace
}  // namespace inkvane::testing
