#include "server/HttpServer.h"

#include "server/HttpConnection.h"

#include <boost/asio/ip/address.hpp>

#include <algorithm>
#include <stdexcept>

namespace inkvane {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;

HttpServer::Shared::Shared(Handler handler, Refusal refusal, HttpServerLimits limits)
    : handler(std::move(handler))
    , refusal(std::move(refusal))
    , limits(limits)
{
}

namespace {

std::vector<std::unique_ptr<asio::io_context>> loopsFor(std::size_t threads)
{
    std::vector<std::unique_ptr<asio::io_context>> loops;
    for (std::size_t thread = 0; thread < std::max<std::size_t>(threads, 1); ++thread) {
        // One thread runs each loop: it needs no locking between threads.
        loops.push_back(std::make_unique<asio::io_context>(1));
    }
    return loops;
}

}  // namespace

HttpServer::HttpServer(Handler handler, Refusal refusal, HttpServerLimits limits, std::size_t threads)
    : m_loops(loopsFor(threads))
    , m_acceptor(*m_loops.front())
    , m_acceptRetry(*m_loops.front())
    , m_shared(std::make_shared<Shared>(std::move(handler), std::move(refusal), limits))
{
}

HttpServer::~HttpServer() { stop(); }

std::uint16_t HttpServer::bind(const std::string& host, std::uint16_t port)
{
    try {
        tcp::resolver resolver(*m_loops.front());
        const auto endpoint = resolver.resolve(host, std::to_string(port), tcp::resolver::passive)->endpoint();
        m_acceptor.open(endpoint.protocol());
        // Rebinding right after a restart, never sharing the port with
        // another listener.
        m_acceptor.set_option(asio::socket_base::reuse_address(true));
        m_acceptor.bind(endpoint);
        m_acceptor.listen(asio::socket_base::max_listen_connections);
        return m_acceptor.local_endpoint().port();
    } catch (const boost::system::system_error& error) {
        throw std::runtime_error("cannot listen on " + host + ":" + std::to_string(port) + ": " + error.what());
    }
}

void HttpServer::start()
{
    accept();
    m_running = true;
    for (auto& loop : m_loops) {
        m_loopGuards.emplace_back(loop->get_executor());
        m_threads.emplace_back([&loop = *loop] { loop.run(); });
    }
}

void HttpServer::stop()
{
    if (!m_running.exchange(false)) {
        return;
    }
    // Requests being answered finish; their answers are queued on the
    // stopped loop and dropped with their connections when the server goes.
    for (auto& loop : m_loops) {
        loop->stop();
    }
    for (auto& thread : m_threads) {
        thread.join();
    }
    m_threads.clear();
    m_loopGuards.clear();
    boost::system::error_code ignored;
    m_acceptor.close(ignored);
}

void HttpServer::accept()
{
    m_acceptor.async_accept(nextLoop(), [this](const boost::system::error_code& error, tcp::socket socket) {
        if (error == asio::error::operation_aborted || !m_acceptor.is_open()) {
            return;
        }
        if (error) {
            // Out of file descriptors, say: try again in a moment rather
            // than at once.
            m_acceptRetry.expires_after(std::chrono::milliseconds(50));
            m_acceptRetry.async_wait([this](const boost::system::error_code& cancelled) {
                if (!cancelled) {
                    accept();
                }
            });
            return;
        }
        if (m_shared->openConnections < m_shared->limits.maxConnections) {
            std::make_shared<HttpConnection>(std::move(socket), m_shared)->start();
        }
        // Beyond the limit the socket is closed as it goes out of scope.
        accept();
    });
}

asio::io_context& HttpServer::nextLoop()
{
    auto& loop = *m_loops[m_nextLoop];
    m_nextLoop = (m_nextLoop + 1) % m_loops.size();
    return loop;
}

}  // namespace inkvane
