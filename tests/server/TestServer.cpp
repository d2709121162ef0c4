/*
 * Runs the server inside the test process and talks to it over real HTTP. Requests pass through
 * send(); auth() wraps it for account actions, and signUp() turns such a reply into a Session
 * whose ID token can be handed back to send(). The stored options tie the parts together:
 * restart() and expiredSession() rely on the same data folder the first server used.
 */
#include "tests/server/TestServer.h"

#include "server/DocumentName.h"
#include "server/HttpExchange.h"
#include "server/ServerSecrets.h"
#include "server/TokenSigner.h"

#include <stdexcept>

namespace inkvane::testing {

// The data folder, project, bucket and thread count replace whatever the caller set; the other
// options are kept.
TestServer::TestServer(ServerOptions options)
    : m_options(std::move(options))
{
    m_options.dataDirectory = m_data.path() / "data";
    m_options.projectId = projectId;
    m_options.bucket = bucket;
    m_options.threads = 8;
    m_server = std::make_unique<InkvaneServer>(m_options);
    m_server->start();
    // Stores the port actually in use, so that restart() asks for the same one again.
    m_options.port = m_server->port();
    m_client = std::make_unique<httplib::Client>(m_server->baseUrl());
}

void TestServer::restart()
{
    // The client goes before the server it talks to. Both objects are replaced here, so references
    // taken earlier from client() or server() no longer hold.
    m_client.reset();
    m_server->stop();
    m_server = std::make_unique<InkvaneServer>(m_options);
    m_server->start();
    m_client = std::make_unique<httplib::Client>(m_server->baseUrl());
}

TestServer::Reply TestServer::send(const std::string& method, const std::string& path, const std::string& body,
                                   const std::optional<std::string>& idToken, httplib::Headers headers,
                                   const std::string& contentType)
{
    // Without a token no Authorization header is added, while an empty string still sends a
    // "Bearer " header.
    if (idToken) {
        headers.emplace("Authorization", "Bearer " + *idToken);
    }
    httplib::Request request;
    request.method = method;
    request.path = path;
    request.headers = std::move(headers);
    request.body = body;
    if (!body.empty()) {
        request.set_header("Content-Type", contentType);
    }
    const auto result = m_client->send(request);
    // This catches only a missing HTTP answer; error statuses such as 404 are returned as ordinary
    // replies.
    if (!result) {
        throw std::runtime_error("no reply to " + method + " " + path);
    }
    // With exceptions turned off, a body that is not JSON gives a discarded value instead of
    // throwing, and the raw text stays available in `body`.
    Reply reply{result->status, nlohmann::json::parse(result->body, nullptr, false), result->body,
                result->headers};
    return reply;
}

TestServer::Reply TestServer::auth(const std::string& action, const nlohmann::json& request)
{
    return send("POST", "/identitytoolkit.googleapis.com/v1/accounts:" + action + "?key=test-key", request.dump());
}

TestServer::Session TestServer::signUp(const std::string& email, const std::string& password)
{
    const auto reply = auth("signUp", {{"email", email}, {"password", password}, {"returnSecureToken", true}});
    if (reply.status != 200) {
        throw std::runtime_error("sign-up failed: " + reply.body);
    }
    return {reply.json["localId"], reply.json["idToken"], reply.json["refreshToken"], email};
}

TestServer::Session TestServer::expiredSession(const Session& session) const
{
    // Loading the secrets from the server's own data folder gives the key it signs with, so the
    // token fails for its age and not its signature.
    const TokenSigner signer(ServerSecrets::loadOrCreate(m_options.dataDirectory).tokenSigningKey, projectId,
                             std::chrono::seconds(3600));
    auto claims = signer.claimsFor(session.uid, session.email, false, "password", 0);
    // Both times move back by two hours, which keeps the lifetime unchanged: an expiry at now +
    // 3600 becomes now - 3600.
    claims.issuedAt -= 7200;
    claims.expiresAt -= 7200;
    Session expired = session;
    expired.idToken = signer.sign(claims);
    return expired;
}

std::string TestServer::documentsPath(const std::string& path)
{
    return "/v1/" + DocumentName::full(DocumentName::rootFor(projectId), path);
}

std::string TestServer::documentName(const std::string& path)
{
    return DocumentName::rootFor(projectId) + "/" + path;
}

std::string TestServer::objectPath(const std::string& name)
{
    // The object name is percent-encoded because it has to fit in one path segment, even when it
    // contains slashes.
    return std::string("/v0/b/") + bucket + "/o/" + HttpExchange::percentEncode(name);
}

}  // namespace inkvane::testing
