#pragma once

#include "server/RateLimiter.h"
#include "server/ServerOptions.h"

#include <mutex>
#include <string>

namespace inkvane {

// Limits password guessing without letting a guesser lock the owner out.
// Failed sign-ins are counted per client address (any account), per
// client address and account, and per account. A client that failed too
// often, in all or at one account, is refused; once an account has failed
// too often from anywhere, each client that failed at it is refused, while
// a client that has not (the owner, at home) still signs in.
class SignInThrottle {
public:
    explicit SignInThrottle(const ServerLimits& limits);

    // Counts the attempt as failed before its password is checked, so that
    // guesses sent in parallel cannot all be checked before the first one
    // is counted. False, counting nothing, when the client is refused.
    bool admit(const std::string& email, const std::string& clientAddress);
    // The attempt admitted last for this client and account succeeded: its
    // count is taken back and the client's failures at the account are
    // forgotten.
    void succeeded(const std::string& email, const std::string& clientAddress);
    // A new password lifts every limit on the account.
    void passwordChanged(const std::string& email);

private:
    static std::string clientAtAccount(const std::string& email, const std::string& clientAddress);

    std::mutex m_mutex;
    RateLimiter m_byClient;
    RateLimiter m_byClientAtAccount;
    RateLimiter m_byAccount;
};

}  // namespace inkvane
