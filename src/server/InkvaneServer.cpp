/*
 * Runs the backend: builds the data context and the endpoint objects, binds an HTTP server and
 * sends each request to the endpoint its path selects. A request arrives on one of the HTTP
 * server's threads, is wrapped in an HttpExchange and goes through dispatch(), which turns
 * exceptions into error replies, to route(), which picks the endpoint. Requests that the HTTP
 * layer turns down go to refuse() instead. The endpoints are built on one shared ServerContext and
 * can be called from several threads at once when more than one is configured.
 */
#include "server/InkvaneServer.h"

#include "core/DebugLog.h"
#include "server/AllowedHosts.h"
#include "server/ApiError.h"
#include "server/AuthEndpoints.h"
#include "server/DocumentEndpoints.h"
#include "server/EmulatorEndpoints.h"
#include "server/HttpExchange.h"
#include "server/OwnerEndpoints.h"
#include "server/HttpServer.h"
#include "server/PasswordResetPage.h"
#include "server/ServerContext.h"
#include "server/StorageEndpoints.h"
#include "server/TokenEndpoints.h"

#include <algorithm>
#include <map>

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
// The methods the protocols use; others (HEAD among them) are not served.
constexpr std::string_view methods[] = {"GET", "POST", "PATCH", "PUT", "DELETE"};

// Whole requests may carry an upload and its metadata.
HttpServerLimits httpLimits(const ServerLimits& limits)
{
    HttpServerLimits http;
    // The HTTP layer has one body limit for all paths, so it gets the sum of both allowances.
    // JsonBody::parseObject applies the smaller JSON limit later, where it is given the server's
    // limits. writeTimeout keeps its default.
    http.maxBodyBytes = limits.maxUploadBytes + limits.maxJsonBodyBytes;
    http.maxHeaderBytes = limits.maxRequestHeaderBytes;
    http.headerTimeout = limits.requestHeaderTimeout;
    http.bodyTimeout = limits.requestBodyTimeout;
    http.maxConnections = limits.maxConnections;
    return http;
}

// Chooses the error format, not the endpoint. Paths that match neither prefix, unknown and empty
// ones included, get the Auth shape.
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

}  // namespace

InkvaneServer::InkvaneServer(ServerOptions options)
    : m_options(std::move(options))
{
}

InkvaneServer::~InkvaneServer() { stop(); }

void InkvaneServer::start()
{
    // m_http is set only after a successful bind, so a second call does nothing while started, and
    // a call after a failed bind begins again from the top.
    if (m_http) {
        return;
    }
    m_context = std::make_unique<ServerContext>(m_options);
    // Runs before the port is bound, while no request to this server can be writing a file.
    sweepUnreferencedBlobs();
    m_auth = std::make_unique<AuthEndpoints>(*m_context);
    m_tokens = std::make_unique<TokenEndpoints>(*m_context);
    m_documents = std::make_unique<DocumentEndpoints>(*m_context);
    m_storage = std::make_unique<StorageEndpoints>(*m_context);
    m_emulator = std::make_unique<EmulatorEndpoints>(*m_context);
    m_owner = std::make_unique<OwnerEndpoints>(*m_context);
    m_resetPage = std::make_unique<PasswordResetPage>(*m_auth);

    auto http = std::make_unique<HttpServer>(
        [this](const HttpRequest& request, HttpResponse& response) {
            HttpExchange exchange(request, response, m_options.trustedProxies);
            dispatch(exchange);
        },
        &InkvaneServer::refuse, httpLimits(m_options.limits), m_options.threads);
    // The addresses depend on the bound port, as port 0 becomes a free one here: publicUrl() and
    // AllowedHosts need m_port first, and both must be ready before m_http->start() lets requests
    // in.
    m_port = http->bind(m_options.host, m_options.port);
    m_context->publicUrl = publicUrl();
    if (m_options.checkHostHeader) {
        m_allowedHosts = std::make_unique<AllowedHosts>(m_port, m_context->publicUrl);
    }
    m_http = std::move(http);
    m_http->start();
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
    // HttpServer::stop() joins its threads, so once it returns no handler is still using this
    // object. The context stays, which lets accountsBySignIn() and downloadAddress() go on
    // answering.
    m_http->stop();
    m_http.reset();
}

bool InkvaneServer::isRunning() const { return m_http && m_http->isRunning(); }

void InkvaneServer::refuse(int status, const std::string& target, HttpResponse& response)
{
    static const std::map<int, std::string> reasons = {
        {400, "The request is not well-formed HTTP."},
        {413, "Request payload too large."},
        {415, "Request bodies are taken without a Content-Encoding."},
        {431, "Request header fields too large."},
    };
    // A named object, because the exchange keeps a reference to it and a view into its target.
    const HttpRequest request{"", target, {}, {}, {}};
    HttpExchange exchange(request, response);
    const auto reason = reasons.find(status);
    exchange.replyError(ApiError(status, reason == reasons.end() ? "Bad request." : reason->second),
                        protocolOf(exchange.rawPath()));
}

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
        // The handlers below are tried in order: JSON exceptions derive from std::exception, so
        // placed after that clause they would be answered with 500 instead of 400. replyError
        // replaces status, body and Content-Type; other headers an endpoint set before throwing
        // stay in the response.
        route(exchange);
    } catch (const ApiError& error) {
        exchange.replyError(error, protocolOf(exchange.rawPath()));
    } catch (const nlohmann::json::exception&) {
        // A request body field of the wrong type met a typed read.
        exchange.replyError(ApiError(400, "Invalid JSON payload received. A field has the wrong type."),
                            protocolOf(exchange.rawPath()));
    } catch (const std::exception& error) {
        // The detail goes to the log; the client gets a fixed text.
        debugLog(std::string("inkvane-server: internal error on ") + exchange.method() + " "
                 + std::string(exchange.rawPath()) + ": " + error.what());
        exchange.replyError(ApiError(500, "Internal error."), protocolOf(exchange.rawPath()));
    }
}

void InkvaneServer::route(HttpExchange& exchange)
{
    // Still percent-encoded, so an encoded slash, "%2F", inside a name is not mistaken for a
    // separator while matching.
    const std::string_view path = exchange.rawPath();
    // Checked before method and path, so a Host that is not allowed reaches no endpoint.
    // m_allowedHosts is null when the check is switched off.
    if (m_allowedHosts && !m_allowedHosts->allows(exchange.header("Host"))) {
        throw ApiError(403, "Requests must name this server by its loopback address or its public address.");
    }
    if (std::find(std::begin(methods), std::end(methods), exchange.method()) == std::end(methods)) {
        throw ApiError(404, "Not Found.");
    }
    for (const auto prefix : authPrefixes) {
        if (path.starts_with(prefix)) {
            // The endpoint gets what follows the colon: "/v1/accounts:lookup" is passed on as
            // "lookup".
            return m_auth->handle(exchange, path.substr(prefix.size()));
        }
    }
    for (const auto tokenPath : tokenPaths) {
        // Compared whole, so "/v1/token/" does not match and ends as 404.
        if (path == tokenPath) {
            return m_tokens->handle(exchange);
        }
    }
    if (path.starts_with(documentsPrefix)) {
        // Cut by the four characters of "/v1/", not by the matched prefix: "/v1/projects/p/x" is
        // passed on as "projects/p/x".
        return m_documents->handle(exchange, path.substr(documentsVersion.size()));
    }
    if (path.starts_with(storagePrefix)) {
        return m_storage->handle(exchange, path.substr(storagePrefix.size()));
    }
    // With the emulator endpoints switched off, their paths fall through to the final 404, like
    // unknown ones.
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
