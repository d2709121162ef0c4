#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace inkvane::testing {

// A raw TCP connection to a server on the loopback interface, for requests
// no well-behaved client sends: partial, slow, oversized.
class RawConnection {
public:
    explicit RawConnection(int port)
        : m_fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0))
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (m_fd < 0 || ::connect(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            closeNow();
        }
    }
    ~RawConnection() { closeNow(); }
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    bool isOpen() const { return m_fd >= 0; }
    // False once the server stopped taking what is sent.
    bool send(const std::string& bytes)
    {
        if (m_fd < 0) {
            return false;
        }
        std::size_t sent = 0;
        while (sent < bytes.size()) {
            const auto written = ::send(m_fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (written <= 0) {
                closeNow();
                return false;
            }
            sent += static_cast<std::size_t>(written);
        }
        return true;
    }
    // The status line of an answer, or "(closed)" when none came within the time.
    std::string statusLine(std::chrono::milliseconds wait = std::chrono::seconds(5))
    {
        std::string received;
        const auto until = std::chrono::steady_clock::now() + wait;
        while (m_fd >= 0 && received.find("\r\n") == std::string::npos && std::chrono::steady_clock::now() < until) {
            pollfd readable{m_fd, POLLIN, 0};
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
            if (::poll(&readable, 1, static_cast<int>(std::min<long>(100, left.count()))) <= 0) {
                continue;
            }
            char buffer[4096];
            const auto count = ::recv(m_fd, buffer, sizeof buffer, 0);
            if (count <= 0) {
                break;
            }
            received.append(buffer, static_cast<std::size_t>(count));
        }
        const auto end = received.find("\r\n");
        return end == std::string::npos ? "(closed)" : received.substr(0, end);
    }

    // True when the server closes the connection within the time (what it
    // sends meanwhile is read and dropped).
    bool closedByServerWithin(std::chrono::milliseconds wait)
    {
        const auto until = std::chrono::steady_clock::now() + wait;
        while (m_fd >= 0 && std::chrono::steady_clock::now() < until) {
            pollfd readable{m_fd, POLLIN, 0};
            if (::poll(&readable, 1, 50) <= 0) {
                continue;
            }
            char buffer[4096];
            if (::recv(m_fd, buffer, sizeof buffer, 0) <= 0) {
                return true;
            }
        }
        return false;
    }

private:
    void closeNow()
    {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
        m_fd = -1;
    }

    int m_fd;
};

}  // namespace inkvane::testing
