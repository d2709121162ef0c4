#pragma once

#include <QString>
#include <QUrl>

#include <httplib.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace inkvane::testing {

// Stands between a client and a real server on the loopback interface and
// holds every request until release(): the way to make an answer arrive
// late, or never (a stalled server).
class HoldingProxy {
public:
    explicit HoldingProxy(int targetPort)
        : targetPort_(targetPort)
    {
        const auto forward = [this](const httplib::Request& request, httplib::Response& response) {
            waitForRelease();
            httplib::Client target("127.0.0.1", targetPort_);
            const httplib::Headers headers{{"Authorization", request.get_header_value("Authorization")}};
            const auto answer = request.method == "GET"
                ? target.Get(request.target, headers)
                : target.Post(request.target, headers, request.body, request.get_header_value("Content-Type"));
            if (answer) {
                response.status = answer->status;
                response.set_content(answer->body, answer->get_header_value("Content-Type"));
            } else {
                response.status = 502;
            }
            ++answered_;
        };
        server_.Get(".*", forward);
        server_.Post(".*", forward);
        // One request per connection, so stopping never waits for idle
        // keep-alive connections.
        server_.set_keep_alive_max_count(1);
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
    }
    ~HoldingProxy()
    {
        release();
        server_.stop();
        thread_.join();
    }
    HoldingProxy(const HoldingProxy&) = delete;
    HoldingProxy& operator=(const HoldingProxy&) = delete;

    QUrl url(const std::string& path = "") const
    {
        return QUrl(QString::fromStdString("http://127.0.0.1:" + std::to_string(port_) + path));
    }
    int port() const { return port_; }

    void release()
    {
        std::lock_guard lock(mutex_);
        released_ = true;
        releasedChanged_.notify_all();
    }
    // Answers passed on to the client so far.
    int answered() const { return answered_; }

private:
    void waitForRelease()
    {
        std::unique_lock lock(mutex_);
        releasedChanged_.wait(lock, [this] { return released_; });
    }

    int targetPort_;
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable releasedChanged_;
    bool released_ = false;
    std::atomic<int> answered_{0};
};

}  // namespace inkvane::testing
