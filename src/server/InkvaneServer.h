#pragma once

#include "server/ServerOptions.h"
#include "server/StarterContentSeeder.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace inkvane {

struct ServerContext;
class HttpExchange;
class HttpServer;
struct HttpResponse;
class AuthEndpoints;
class TokenEndpoints;
class DocumentEndpoints;
class StorageEndpoints;
class EmulatorEndpoints;
class OwnerEndpoints;
class AllowedHosts;
class PasswordResetPage;

// The backend, embeddable: start() binds the port and serves on background
// threads until stop() (or destruction).
class InkvaneServer {
public:
    explicit InkvaneServer(ServerOptions options);
    InkvaneServer(const InkvaneServer&) = delete;
    InkvaneServer& operator=(const InkvaneServer&) = delete;
    ~InkvaneServer();

    // Opens the data directory and starts listening. Raises
    // std::runtime_error when the data cannot be opened or the port bound.
    void start();
    void stop();
    bool isRunning() const;
    std::uint16_t port() const { return m_port; }
    // http://host:port of the listening socket.
    std::string baseUrl() const;
    // The base of the addresses handed out (the public URL when set).
    std::string publicUrl() const;

    // Every account's uid, the one signed in last first.
    std::vector<std::string> accountsBySignIn();

    // Seeds the starter content of `resourceFolder` into the running
    // server's data, at its public address (see StarterContentSeeder).
    // Raises std::runtime_error when the content cannot be read.
    StarterContentSeeder::Report seedStarterContent(const std::filesystem::path& resourceFolder);
    // The public download address of a stored object; empty when there is
    // none.
    std::string downloadAddress(const std::string& objectName);

private:
    void sweepUnreferencedBlobs();
    void dispatch(HttpExchange& exchange);
    // The answer to a request the HTTP layer refuses, in its protocol's shape.
    static void refuse(int status, const std::string& target, HttpResponse& response);
    void route(HttpExchange& exchange);

    ServerOptions m_options;
    std::unique_ptr<ServerContext> m_context;
    std::unique_ptr<AuthEndpoints> m_auth;
    std::unique_ptr<TokenEndpoints> m_tokens;
    std::unique_ptr<DocumentEndpoints> m_documents;
    std::unique_ptr<StorageEndpoints> m_storage;
    std::unique_ptr<EmulatorEndpoints> m_emulator;
    std::unique_ptr<OwnerEndpoints> m_owner;
    // Present with ServerOptions::checkHostHeader, once the port is bound.
    std::unique_ptr<AllowedHosts> m_allowedHosts;
    std::unique_ptr<PasswordResetPage> m_resetPage;
    std::unique_ptr<HttpServer> m_http;
    std::uint16_t m_port = 0;
};

}  // namespace inkvane
