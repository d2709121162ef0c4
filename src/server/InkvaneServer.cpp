#include "server/InkvaneServer.h"

#include "core/DebugLog.h"
#include "server/AllowedHosts.h"
#include "server/ApiError.h"
#include "server/AuthEndpoints.h"
#include "server/DocumentEndpoints.h"
#include "server/EmulatorEndpoints.h"
#include "server/HttpExchange.h"
#include "server/OwnerEndpoints.h"
#include "server/PasswordResetPage.h"
#include "server/ServerContext.h"
#include "server/StorageEndpoints.h"
#include "server/TokenEndpoints.h"

#include <httplib.h>

#include <chrono>

namespace inkvane {
namespace {

// Where each protocol's paths begin; the emulator-style host prefixes come
// first, as the official clients put them in front when pointed at a local
// backend.
constexpr std::string_view authPrefixes[] = {"/identitytoolkit.googleapis.com/v1/accounts:", "/v1/accounts:"};
constexpr std::string_view tokenPaths[] = {"/securetoken.googleapis.com/v1/token", "/v1/token"};
constexpr std::string_view documentsPrefix = "/v1/projects/";
// The document endpoints take what follows the version: full names, from
// "projects/" on.
constexpr std::string_view documentsVersion = "/v1/";
constexpr std::string_view storagePrefix = "/v0/b/";
constexpr std::string_view emulatorPrefix = "/emulator/v1/projects/";
constexpr std::string_view resetPagePath = "/__/auth/action";

ApiError::Protocol protocolOf(std::string_view path)
{
    if (path.starts_with(documentsPrefix)) {
        return ApiError::Protocol::Firestore;
    }
    if (path.starts_with(storagePrefix)) {
        return ApiError::Protocol::Storage;
    }
    return ApiError::Protocol::Auth;
}

// Only one program may listen on a port: the library's default would add
// SO_REUSEPORT, and a second server on the port would get a share of its
// requests.
void exclusiveSocketOptions(socket_t socket)
{
    const int yes = 1;
    setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
}

}  // namespace

InkvaneServer::InkvaneServer(ServerOptions options)
    : m_options(std::move(options))
{
}

InkvaneServer::~InkvaneServer() { stop(); }

void InkvaneServer::start()
{
    if (m_http) {
        return;
    }
    m_context = std::make_unique<ServerContext>(m_options);
    sweepUnreferencedBlobs();
    m_auth = std::make_unique<AuthEndpoints>(*m_context);
    m_tokens = std::make_unique<TokenEndpoints>(*m_context);
    m_documents = std::make_unique<DocumentEndpoints>(*m_context);
    m_storage = std::make_unique<StorageEndpoints>(*m_context);
    m_emulator = std::make_unique<EmulatorEndpoints>(*m_context);
    m_owner = std::make_unique<OwnerEndpoints>(*m_context);
    m_resetPage = std::make_unique<PasswordResetPage>(*m_auth);

    auto http = std::make_unique<httplib::Server>();
    const std::size_t threads = m_options.threads;
    http->new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
    http->set_payload_max_length(m_options.limits.maxUploadBytes + m_options.limits.maxJsonBodyBytes);
    http->set_keep_alive_max_count(100000);
    // stop() waits for idle keep-alive connections to time out, so they are
    // kept only briefly; clients simply open a new one.
    http->set_keep_alive_timeout(1);
    http->set_tcp_nodelay(true);
    http->set_socket_options(exclusiveSocketOptions);
    const auto handler = [this](const httplib::Request& request, httplib::Response& response) {
        HttpExchange exchange(request, response, m_options.trustedProxies);
        dispatch(exchange);
    };
    http->Get(".*", handler);
    http->Post(".*", handler);
    http->Patch(".*", handler);
    http->Put(".*", handler);
    http->Delete(".*", handler);
    http->set_error_handler([](const httplib::Request& request, httplib::Response& response) {
        if (response.body.empty()) {
            HttpExchange exchange(request, response);
            exchange.replyError(
                ApiError(response.status, response.status == 413 ? "Request payload too large." : "Not Found."),
                protocolOf(exchange.rawPath()));
        }
    });

    const int port = m_options.port == 0 ? http->bind_to_any_port(m_options.host)
                                         : (http->bind_to_port(m_options.host, m_options.port) ? m_options.port : -1);
    if (port <= 0) {
        throw std::runtime_error("cannot listen on " + m_options.host + ":" + std::to_string(m_options.port));
    }
    m_port = static_cast<std::uint16_t>(port);
    m_context->publicUrl = publicUrl();
    if (m_options.checkHostHeader) {
        m_allowedHosts = std::make_unique<AllowedHosts>(m_port, m_context->publicUrl);
    }
    m_http = std::move(http);
    m_listener = std::thread([server = m_http.get()] { server->listen_after_bind(); });
    // stop() only reaches a server that has begun listening.
    while (!m_http->is_running()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    debugLog("inkvane-server listening on " + baseUrl() + ", data in " + m_options.dataDirectory.string());
}

void InkvaneServer::sweepUnreferencedBlobs()
{
    // A write in flight commits within moments; files older than this that
    // nothing names were left by a crash.
    constexpr std::chrono::minutes settled{1};
    const auto sweep = m_context->files.sweepUnreferenced(settled);
    if (sweep.files > 0) {
        debugLog("Removed " + std::to_string(sweep.files) + " unreferenced blob files (" + std::to_string(sweep.bytes)
                 + " bytes) left by an interrupted write");
    }
}

void InkvaneServer::stop()
{
    if (!m_http) {
        return;
    }
    m_http->stop();
    if (m_listener.joinable()) {
        m_listener.join();
    }
    m_http.reset();
}

bool InkvaneServer::isRunning() const { return m_http && m_http->is_running(); }

std::string InkvaneServer::baseUrl() const { return m_options.baseUrlAt(m_port); }

std::string InkvaneServer::publicUrl() const { return m_options.publicUrlAt(m_port); }

StarterContentSeeder::Report InkvaneServer::seedStarterContent(const std::filesystem::path& resourceFolder)
{
    if (!m_context) {
        throw std::logic_error("the starter content is seeded into a started server");
    }
    return StarterContentSeeder(*m_context, publicUrl()).seed(StarterContent::load(resourceFolder));
}

std::vector<std::string> InkvaneServer::accountsBySignIn()
{
    return m_context ? m_context->accounts.uidsBySignIn() : std::vector<std::string>();
}

std::string InkvaneServer::downloadAddress(const std::string& objectName)
{
    if (!m_context) {
        return {};
    }
    const auto object = m_context->files.find(objectName);
    return object ? FileStore::downloadAddress(*object, publicUrl(), m_options.bucket) : std::string();
}

void InkvaneServer::dispatch(HttpExchange& exchange)
{
    try {
        route(exchange);
    } catch (const ApiError& error) {
        exchange.replyError(error, protocolOf(exchange.rawPath()));
    } catch (const nlohmann::json::exception&) {
        // A request body field of the wrong type met a typed read.
        exchange.replyError(ApiError(400, "Invalid JSON payload received. A field has the wrong type."),
                            protocolOf(exchange.rawPath()));
    } catch (const std::exception& error) {
        debugLog(std::string("inkvane-server: internal error on ") + exchange.method() + " "
                 + std::string(exchange.rawPath()) + ": " + error.what());
        exchange.replyError(ApiError(500, "Internal error."), protocolOf(exchange.rawPath()));
    }
}

void InkvaneServer::route(HttpExchange& exchange)
{
    const std::string_view path = exchange.rawPath();
    if (m_allowedHosts && !m_allowedHosts->allows(exchange.header("Host"))) {
        throw ApiError(403, "Requests must name this server by its loopback address or its public address.");
    }
    for (const auto prefix : authPrefixes) {
        if (path.starts_with(prefix)) {
            return m_auth->handle(exchange, path.substr(prefix.size()));
        }
    }
    for (const auto tokenPath : tokenPaths) {
        if (path == tokenPath) {
            return m_tokens->handle(exchange);
        }
    }
    if (path.starts_with(documentsPrefix)) {
        return m_documents->handle(exchange, path.substr(documentsVersion.size()));
    }
    if (path.starts_with(storagePrefix)) {
        return m_storage->handle(exchange, path.substr(storagePrefix.size()));
    }
    if (path.starts_with(emulatorPrefix) && m_options.emulatorEndpoints) {
        return m_emulator->handle(exchange, path.substr(emulatorPrefix.size()));
    }
    if (path == OwnerEndpoints::path) {
        return m_owner->handle(exchange);
    }
    if (path == resetPagePath) {
        return m_resetPage->handle(exchange);
    }
    throw ApiError(404, "Not Found.");
}

}  // namespace inkvane
