#pragma once

#include "TokenSigner.h"

#include <string>

namespace inkvane {

// Who makes a request, from its "Authorization: Bearer <ID token>" (or
// "Firebase <ID token>", as the storage clients send it) header.
class AuthContext {
public:
    enum class State { SignedOut, SignedIn, InvalidToken, ExpiredToken };

    static AuthContext fromHeader(const std::string& authorization, const TokenSigner& signer);

    State state() const { return m_state; }
    bool isSignedIn() const { return m_state == State::SignedIn; }
    bool hasBadToken() const { return m_state == State::InvalidToken || m_state == State::ExpiredToken; }
    const std::string& uid() const { return m_claims.uid; }

private:
    State m_state = State::SignedOut;
    IdTokenClaims m_claims;
};

}  // namespace inkvane
