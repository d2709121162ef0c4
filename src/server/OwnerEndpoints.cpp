/*
 * Answers a client's challenge with a proof made from the owner key, together with the address of
 * the placeholder logo. Refusals are thrown as ApiError before any proof is computed.
 */
#include "server/OwnerEndpoints.h"

#include "server/ApiError.h"
#include "server/HttpExchange.h"
#include "server/JsonBody.h"
#include "server/ServerContext.h"
#include "server/StarterContent.h"

namespace inkvane {
namespace {

constexpr std::size_t shortestChallenge = 16;
constexpr std::size_t longestChallenge = 256;

}  // namespace

OwnerEndpoints::OwnerEndpoints(ServerContext& context)
    : m_context(context)
{
}

void OwnerEndpoints::handle(HttpExchange& exchange)
{
    // Without an owner key the endpoint answers as if it did not exist, whatever the method.
    if (!m_context.ownerKey) {
        throw ApiError(404, "Not Found.");
    }
    if (exchange.method() != "POST") {
        throw ApiError(405, "Method Not Allowed.");
    }
    const auto request = JsonBody::parseObject(exchange.body(), m_context.options.limits);
    const auto challenge = request.find("challenge");
    // The type test must come before get_ref, which throws on a value that is not a string. Sizes
    // are counted in bytes, and both limits are themselves accepted.
    if (challenge == request.end() || !challenge->is_string()
        || challenge->get_ref<const std::string&>().size() < shortestChallenge
        || challenge->get_ref<const std::string&>().size() > longestChallenge) {
        throw ApiError(400, "A challenge of 16 to 256 characters is required.");
    }
    const auto placeholder = m_context.files.find(StarterContent::placeholderLogo);
    // A missing placeholder logo does not fail the request: the client gets the proof with an
    // empty address.
    exchange.replyJson(200, nlohmann::json{
                                {"proof", m_context.ownerKey->proof(challenge->get<std::string>())},
                                {"placeholderLogoUrl", placeholder ? FileStore::downloadAddress(*placeholder, m_context.publicUrl,
                                                                                                m_context.options.bucket)
                                                                   : std::string()},
                            });
}

}  // namespace inkvane
