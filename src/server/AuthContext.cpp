#include "AuthContext.h"

namespace inkvane {

AuthContext AuthContext::fromHeader(const std::string& authorization, const TokenSigner& signer)
{
    AuthContext context;
    if (authorization.empty()) {
        return context;
    }
    std::string_view token;
    for (const std::string_view scheme : {"Bearer ", "Firebase "}) {
        if (authorization.starts_with(scheme)) {
            token = std::string_view(authorization).substr(scheme.size());
        }
    }
    const auto verification = signer.verify(token);
    switch (verification.outcome) {
    case TokenSigner::Outcome::Valid:
        context.m_state = State::SignedIn;
        context.m_claims = verification.claims;
        break;
    case TokenSigner::Outcome::Expired:
        context.m_state = State::ExpiredToken;
        break;
    case TokenSigner::Outcome::Invalid:
        context.m_state = State::InvalidToken;
        break;
    }
    return context;
}

}  // namespace inkvane
