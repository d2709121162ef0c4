/*
 * Decides whether a sign-in attempt may go on, by three failure counters that share one time
 * window and one mutex. An attempt passes through admit first, which books it as a failure in all
 * three; succeeded then undoes that booking, and an attempt that is never reported stays counted.
 */
#include "server/SignInThrottle.h"

namespace inkvane {

SignInThrottle::SignInThrottle(const ServerLimits& limits)
    : m_byClient(limits.failedSignInsPerAddress, limits.failedSignInWindow)
    , m_byClientAtAccount(limits.failedSignInsPerEmail, limits.failedSignInWindow)
    , m_byAccount(limits.failedSignInsPerAccount, limits.failedSignInWindow)
{
}

std::string SignInThrottle::clientAtAccount(const std::string& email, const std::string& clientAddress)
{
    // E-mail addresses hold no newline: the account's keys share its prefix.
    return email + '\n' + clientAddress;
}

bool SignInThrottle::admit(const std::string& email, const std::string& clientAddress)
{
    const std::string pair = clientAtAccount(email, clientAddress);
    std::lock_guard lock(m_mutex);
    const int failuresHere = m_byClientAtAccount.count(pair);
    // Being over the account's limit does not refuse by itself: it only matters for a client with
    // at least one counted failure at this account. A client with none gets one attempt, and a
    // second only if that one succeeded.
    const bool accountUnderAttack = !m_byAccount.allows(email);
    if (!m_byClient.allows(clientAddress) || !m_byClientAtAccount.allows(pair)
        || (accountUnderAttack && failuresHere > 0)) {
        return false;
    }
    m_byClient.record(clientAddress);
    m_byClientAtAccount.record(pair);
    m_byAccount.record(email);
    return true;
}

void SignInThrottle::succeeded(const std::string& email, const std::string& clientAddress)
{
    std::lock_guard lock(m_mutex);
    m_byClient.takeBack(clientAddress);
    m_byAccount.takeBack(email);
    // The pair is forgotten whole, while the two wider counters give back one attempt, so that
    // earlier failures at other accounts or from other clients still count.
    m_byClientAtAccount.forget(clientAtAccount(email, clientAddress));
}

void SignInThrottle::passwordChanged(const std::string& email)
{
    std::lock_guard lock(m_mutex);
    m_byAccount.forget(email);
    // With an empty client address the key is just the e-mail and the newline, which is the prefix
    // of each client's key at this account.
    m_byClientAtAccount.forgetKeysStartingWith(clientAtAccount(email, ""));
}

}  // namespace inkvane
