/*
 * Sorts the Authorization header into signed out, signed in or bad token. An empty header means
 * signed out, while a token that fails a check is remembered as bad instead of passing for an
 * anonymous request.
 */
#include "server/AuthContext.h"

namespace inkvane {

AuthContext AuthContext::fromHeader(const std::string& authorization, const TokenSigner& signer,
                                    AccountStore& accounts)
{
    AuthContext context;
    if (authorization.empty()) {
        return context;
    }
    // The scheme must match in letter case and with its space; otherwise the token stays empty and
    // goes to verify like that.
    std::string_view token;
    for (const std::string_view scheme : {"Bearer ", "Firebase "}) {
        if (authorization.starts_with(scheme)) {
            token = std::string_view(authorization).substr(scheme.size());
        }
    }
    auto verification = signer.verify(token);
    const auto validSince = verification.outcome == TokenSigner::Outcome::Valid
        ? accounts.validSince(verification.claims.uid)
        : std::nullopt;
    if (validSince && verification.claims.issuedAt >= *validSince) {
        context.m_state = State::SignedIn;
        context.m_uid = std::move(verification.claims.uid);
    } else {
        context.m_state = State::BadToken;
    }
    return context;
}

// Without a signed-in user there is no account that could have been deleted, so the answer is
// true, for a bad token as well.
bool AuthContext::holdsIn(Connection& connection) const
{
    return !isSignedIn() || AccountStore::exists(connection, m_uid);
}

}  // namespace inkvane
