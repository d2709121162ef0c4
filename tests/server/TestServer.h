#pragma once

#include "server/InkvaneServer.h"
#include "server/ServerOptions.h"
#include "tests/support/TemporaryDirectory.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <string>

namespace inkvane::testing {

// A real inkvane-server on a free loopback port with its data in a fresh
// temporary folder, and a client to talk to it.
class TestServer {
public:
    static constexpr const char* projectId = "demo-inkvane";
    static constexpr const char* bucket = "demo-inkvane.appspot.com";

    explicit TestServer(ServerOptions options = {});

    // Stops and starts the server again on the same data folder and port.
    void restart();

    const std::filesystem::path& dataDirectory() const { return m_options.dataDirectory; }
    const ServerOptions& options() const { return m_options; }
    std::string baseUrl() const { return m_server->baseUrl(); }
    InkvaneServer& server() { return *m_server; }
    httplib::Client& client() { return *m_client; }

    struct Session {
        std::string uid;
        std::string idToken;
        std::string refreshToken;
        std::string email;
    };
    Session signUp(const std::string& email, const std::string& password = "secret-password");
    // A session whose ID token has expired (signed with the server's key).
    Session expiredSession(const Session& session) const;

    struct Reply {
        int status = 0;
        nlohmann::json json;
        std::string body;
        httplib::Headers headers;
    };
    Reply send(const std::string& method, const std::string& path, const std::string& body = {},
               const std::optional<std::string>& idToken = std::nullopt,
               httplib::Headers headers = {}, const std::string& contentType = "application/json");
    Reply auth(const std::string& action, const nlohmann::json& request);

    // "/v1/projects/<project>/databases/(default)/documents/<path>"
    static std::string documentsPath(const std::string& path = "");
    static std::string documentName(const std::string& path);
    static std::string objectPath(const std::string& name);

private:
    TemporaryDirectory m_data;
    ServerOptions m_options;
    std::unique_ptr<InkvaneServer> m_server;
    std::unique_ptr<httplib::Client> m_client;
};

}  // namespace inkvane::testing
