/*
 * Serves a project's pending codes as JSON, copied from the context's outbox on each request.
 * Refusals leave by raising an ApiError before the outbox is read.
 */
#include "server/EmulatorEndpoints.h"

#include "server/ApiError.h"
#include "server/HttpExchange.h"
#include "server/ServerContext.h"

namespace inkvane {

EmulatorEndpoints::EmulatorEndpoints(ServerContext& context)
    : m_context(context)
{
}

void EmulatorEndpoints::handle(HttpExchange& exchange, std::string_view rest)
{
    // Checked before the path, so a remote client gets 403 whatever it asks for.
    if (!exchange.fromLoopback()) {
        throw ApiError::auth("PERMISSION_DENIED : Only local clients can read codes.", 403);
    }
    if (exchange.method() != "GET" || rest != m_context.options.projectId + "/oobCodes") {
        throw ApiError::auth("NOT_FOUND", 404);
    }
    // Starts as an array so that an empty outbox is sent as [] and not as null.
    nlohmann::json codes = nlohmann::json::array();
    for (const auto& entry : m_context.outbox.entries()) {
        codes.push_back({{"email", entry.email},
                         {"oobCode", entry.oobCode},
                         {"oobLink", entry.oobLink},
                         {"requestType", entry.requestType}});
    }
    exchange.replyJson(200, nlohmann::json{{"oobCodes", codes}});
}

}  // namespace inkvane
