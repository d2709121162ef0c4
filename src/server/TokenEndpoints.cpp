/*
 * Answers a token refresh in one pass: the body becomes a map of text fields, the refresh token
 * leads to a uid, the uid to an account, and the account to signed claims. Each step that finds
 * nothing ends the request with its own error. The refresh token itself is not replaced; the reply
 * hands back the one that came in.
 */
#include "server/TokenEndpoints.h"

#include "server/ApiError.h"
#include "server/BodyLimit.h"
#include "server/HttpExchange.h"
#include "server/JsonBody.h"
#include "server/ServerContext.h"

namespace inkvane {

TokenEndpoints::TokenEndpoints(ServerContext& context)
    : m_context(context)
{
}

void TokenEndpoints::handle(HttpExchange& exchange)
{
    if (exchange.method() != "POST") {
        throw ApiError::auth("NOT_FOUND", 404);
    }
    BodyLimit::check(exchange.body(), m_context.options.limits.maxJsonBodyBytes);
    // The clients send a form; JSON bodies are accepted as the service does.
    std::map<std::string, std::string> fields;
    if (exchange.header("Content-Type").starts_with("application/json")) {
        const auto json = JsonBody::parseObject(exchange.body(), m_context.options.limits.maxJsonDepth);
        for (const auto& [name, value] : json.items()) {
            // Values of other types are skipped, so a numeric refresh_token ends up as a missing
            // one.
            if (value.is_string()) {
                fields[name] = value.get<std::string>();
            }
        }
    } else {
        fields = HttpExchange::parseForm(exchange.body());
    }
    // Indexing the map yields an empty string for an absent field, which fails this test just as a
    // wrong value does.
    if (fields["grant_type"] != "refresh_token") {
        throw ApiError::auth("INVALID_GRANT_TYPE");
    }
    const std::string refreshToken = fields["refresh_token"];
    if (refreshToken.empty()) {
        throw ApiError::auth("MISSING_REFRESH_TOKEN");
    }
    const auto uid = m_context.accounts.uidOfRefreshToken(refreshToken);
    if (!uid) {
        throw ApiError::auth("INVALID_REFRESH_TOKEN");
    }
    const auto account = m_context.accounts.byUid(*uid);
    if (!account) {
        throw ApiError::auth("USER_NOT_FOUND");
    }
    // The auth time stays that of the last login, cut from milliseconds to seconds (1700000000123
    // becomes 1700000000); a refresh does not count as a new login.
    const auto claims = m_context.signer.claimsFor(account->uid, account->email.value_or(""),
                                                   account->emailVerified, account->signInProvider(),
                                                   account->lastLoginAtMillis / 1000, account->validSinceSeconds);
    const std::string idToken = m_context.signer.sign(claims);
    exchange.replyJson(200, nlohmann::json{
                                {"access_token", idToken},
                                {"expires_in", std::to_string(m_context.signer.lifetime().count())},
                                {"token_type", "Bearer"},
                                {"refresh_token", refreshToken},
                                {"id_token", idToken},
                                {"user_id", account->uid},
                                {"project_id", m_context.options.projectId},
                            });
}

}  // namespace inkvane
