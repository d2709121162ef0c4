#pragma once

#include "server/AccountStore.h"
#include "server/TokenSigner.h"

#include <string>

namespace inkvane {

// Who makes a request, from its "Authorization: Bearer <ID token>" (or
// "Firebase <ID token>", as the storage clients send it) header. A token
// counts only while its account exists and was issued since the account's
// last password reset, as on the account endpoints.
class AuthContext {
public:
    static AuthContext fromHeader(const std::string& authorization, const TokenSigner& signer,
                                  AccountStore& accounts);

    bool isSignedIn() const { return m_state == State::SignedIn; }
    // An invalid, expired or revoked token.
    bool hasBadToken() const { return m_state == State::BadToken; }
    const std::string& uid() const { return m_uid; }
    // Whether a signed-in context still holds inside a write's transaction:
    // its account may have been deleted since the token was checked, and a
    // write that commits after the deletion would leave data no one can
    // reach. The writes of one account and its deletion are thereby
    // ordered: each write commits before the deletion or not at all.
    bool holdsIn(Connection& connection) const;

private:
    enum class State { SignedOut, SignedIn, BadToken };

    State m_state = State::SignedOut;
    std::string m_uid;
};

}  // namespace inkvane
