#pragma once

#include <csignal>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace inkvane::testing {

// A real inkvane-server process (the binary at INKVANE_SERVER_BINARY) on a
// data folder; its listening address is read from the first line it
// prints. A test kills it hard and starts it again on the same port.
class ServerProcess {
public:
    // `port` 0 picks a free one; `arguments` are passed after the data folder.
    ServerProcess(const std::filesystem::path& data, int port, std::vector<std::string> arguments = {})
    {
        std::filesystem::create_directories(data);
        std::vector<std::string> command{INKVANE_SERVER_BINARY, "serve", "--quiet", "--port", std::to_string(port),
                                         "--data", data.string()};
        command.insert(command.end(), arguments.begin(), arguments.end());
        int output[2];
        if (::pipe(output) != 0) {
            throw std::runtime_error("pipe failed");
        }
        m_pid = ::fork();
        if (m_pid == 0) {
            ::dup2(output[1], STDOUT_FILENO);
            ::close(output[0]);
            ::close(output[1]);
            std::vector<char*> argv;
            for (auto& argument : command) {
                argv.push_back(argument.data());
            }
            argv.push_back(nullptr);
            ::execv(INKVANE_SERVER_BINARY, argv.data());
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
            stop();
            throw std::runtime_error("the server did not start: " + line);
        }
        m_url = line.substr(at);
        m_port = std::stoi(m_url.substr(m_url.rfind(':') + 1));
    }
    ~ServerProcess() { stop(); }
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    // SIGKILL: no chance to finish anything. True when the process died of it.
    bool killHard()
    {
        ::kill(m_pid, SIGKILL);
        int status = 0;
        ::waitpid(m_pid, &status, 0);
        m_pid = -1;
        return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    }

    const std::string& url() const { return m_url; }
    int port() const { return m_port; }
    pid_t pid() const { return m_pid; }

private:
    void stop()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGTERM);
            ::waitpid(m_pid, nullptr, 0);
            m_pid = -1;
        }
    }

    pid_t m_pid = -1;
    std::string m_url;
    int m_port = 0;
};

}  // namespace inkvane::testing
