#pragma once

#include "server/Database.h"
#include "server/ValidSinceCache.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace inkvane {

struct Account {
    std::string uid;
    std::optional<std::string> email;
    std::optional<std::string> passwordHash;
    std::optional<std::string> appleSubject;
    std::optional<std::string> displayName;
    bool emailVerified = false;
    std::int64_t createdAtMillis = 0;
    std::int64_t lastLoginAtMillis = 0;
    std::optional<std::int64_t> passwordUpdatedAtMillis;
    std::int64_t validSinceSeconds = 0;

    // "password" for accounts with a password, "apple.com" for Apple
    // accounts, and "custom" for those signed in with custom tokens.
    std::string signInProvider() const
    {
        return passwordHash ? "password" : appleSubject ? "apple.com" : email ? "password" : "custom";
    }
};

// Accounts, their refresh tokens and their one-time codes. Tokens and codes
// are stored as SHA-256 digests only.
class AccountStore {
public:
    explicit AccountStore(Database& database);

    std::optional<Account> byUid(const std::string& uid);
    std::optional<Account> byEmail(const std::string& email);
    std::optional<Account> byAppleSubject(const std::string& subject);

    // None when the e-mail address is taken.
    std::optional<Account> createWithPassword(const std::string& email, const std::string& passwordHash);
    std::optional<Account> createWithApple(const std::string& subject,
                                           const std::optional<std::string>& email);
    // The account `uid` of custom-token sign-ins (no e-mail, no password),
    // made when there is none; `created` tells which.
    Account findOrCreateWithUid(const std::string& uid, bool& created);
    void recordSignIn(const std::string& uid);
    // Every account's uid, the one signed in last first.
    std::vector<std::string> uidsBySignIn();
    // Sets a new password and revokes every refresh token of the account.
    void changePassword(const std::string& uid, const std::string& passwordHash);
    // Removes the account with its tokens and codes; false when there was none.
    bool remove(const std::string& uid);
    // The same within the caller's transaction.
    static bool remove(Connection& connection, const std::string& uid);
    // Whether the account exists, as the caller's transaction sees it.
    static bool exists(Connection& connection, const std::string& uid);
    // Forgets what is kept in memory of the account once the caller's
    // transaction that removed it has committed.
    void forgetCached(const std::string& uid);
    // The moment (seconds since the epoch) from which the account's ID
    // tokens count: tokens issued earlier were revoked by a password reset.
    // None when there is no such account. Cheap: kept in memory.
    std::optional<std::int64_t> validSince(const std::string& uid);

    std::string issueRefreshToken(const std::string& uid);
    std::optional<std::string> uidOfRefreshToken(const std::string& refreshToken);

    std::string issueOneTimeCode(const std::string& uid, const std::string& requestType,
                                 std::chrono::seconds lifetime);
    struct OneTimeCode {
        std::string uid;
        std::string requestType;
        bool expired = false;
    };
    std::optional<OneTimeCode> findOneTimeCode(const std::string& code);
    // Finds and removes the code in one step, so that it is used only once.
    std::optional<OneTimeCode> takeOneTimeCode(const std::string& code);

    static std::string normalisedEmail(const std::string& email);

private:
    std::optional<Account> findBy(const std::string& column, const std::string& value);
    std::optional<Account> insert(const Account& account);

    Database& m_database;
    ValidSinceCache m_validSince;
};

}  // namespace inkvane
