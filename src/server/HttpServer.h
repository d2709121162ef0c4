#pragma once

#include "server/HttpRequest.h"
#include "server/HttpResponse.h"
#include "server/HttpServerLimits.h"

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace inkvane {

// An event-driven HTTP/1.1 server: each thread of the pool runs its own
// event loop, and each connection lives on one loop (given out in turn), so
// idle and slow connections cost a socket and a small buffer, never a
// thread, and a connection's reads, answer and writes run on one thread
// without hand-overs between threads. A request being answered holds its
// loop: the other connections of that loop wait for it.
class HttpServer {
public:
    // Answers a request; runs on one of the pool's threads.
    using Handler = std::function<void(const HttpRequest&, HttpResponse&)>;
    // Answers a request the HTTP layer refuses (400, 413, 415, 431) with
    // `status`, for the request target (empty when unknown).
    using Refusal = std::function<void(int status, const std::string& target, HttpResponse&)>;

    HttpServer(Handler handler, Refusal refusal, HttpServerLimits limits, std::size_t threads);
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;
    ~HttpServer();

    // Binds the listening socket (port 0: a free one) and answers the port.
    // Raises std::runtime_error when the address cannot be bound.
    std::uint16_t bind(const std::string& host, std::uint16_t port);
    // Serves on background threads until stop().
    void start();
    // Closes every connection; requests being answered finish first.
    void stop();
    bool isRunning() const { return m_running; }

    // What the connections share with their server; the last of them
    // (connections can outlive the server's members) releases it.
    struct Shared {
        Shared(Handler handler, Refusal refusal, HttpServerLimits limits);

        Handler handler;
        Refusal refusal;
        HttpServerLimits limits;
        std::atomic<std::size_t> openConnections{0};
    };

private:
    void accept();
    boost::asio::io_context& nextLoop();

    using LoopGuard = boost::asio::executor_work_guard<boost::asio::io_context::executor_type>;
    std::vector<std::unique_ptr<boost::asio::io_context>> m_loops;
    // Keep loops without connections running.
    std::vector<LoopGuard> m_loopGuards;
    // Touched only by the accepting loop.
    std::size_t m_nextLoop = 0;
    boost::asio::ip::tcp::acceptor m_acceptor;
    boost::asio::steady_timer m_acceptRetry;
    std::shared_ptr<Shared> m_shared;
    std::vector<std::thread> m_threads;
    std::atomic<bool> m_running{false};
};

}  // namespace inkvane
