/*
 * Keeps accounts, refresh tokens and one-time codes in database tables, with an in-memory cache of
 * each account's valid-since moment in front of one column. Lookups go through findBy and
 * readAccount, and new accounts with an e-mail address or Apple subject through insert. Changes
 * run inside a write transaction, and those that affect the valid-since moment drop the cached
 * entry after it. Times are milliseconds since the epoch except valid_since, which is in whole
 * seconds.
 */
#include "server/AccountStore.h"

#include "core/AsciiText.h"
#include "server/Crypto.h"
#include "server/TimeText.h"

namespace inkvane {
namespace {

// The order is tied to the column numbers in readAccount: a column added or moved here must be
// changed there too.
constexpr const char* accountColumns =
    "uid, email, password_hash, apple_subject, display_name, email_verified, created_at, "
    "last_login_at, password_updated_at, valid_since";

Account readAccount(const Statement& row)
{
    Account account;
    account.uid = row.text(0);
    account.email = row.optionalText(1);
    account.passwordHash = row.optionalText(2);
    account.appleSubject = row.optionalText(3);
    account.displayName = row.optionalText(4);
    account.emailVerified = row.integer(5) != 0;
    account.createdAtMillis = row.integer(6);
    account.lastLoginAtMillis = row.integer(7);
    // NULL means that no password was ever set; reading it as a number would lose that difference.
    if (!row.isNull(8)) {
        account.passwordUpdatedAtMillis = row.integer(8);
    }
    account.validSinceSeconds = row.integer(9);
    return account;
}

std::int64_t nowMillis() { return TimeText::nowMicros() / 1000; }

// 28 letters and digits, like the user ids of the hosted service.
std::string newUid()
{
    static constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::string uid;
    // One round of 32 bytes usually suffices, as just 8 of the 256 byte values are rejected;
    // otherwise another round fills the rest. Byte 130, for example, gives 130 % 62 = 6, the
    // letter G.
    while (uid.size() < 28) {
        for (const unsigned char byte : Crypto::randomBytes(32)) {
            // 248 = 4 * 62: rejection keeps every character equally likely.
            if (byte < 248 && uid.size() < 28) {
                uid.push_back(alphabet[byte % 62]);
            }
        }
    }
    return uid;
}

}  // namespace

AccountStore::AccountStore(Database& database)
    : m_database(database)
{
}

// Used both when an address is stored and when it is looked up, so that spellings differing in
// case lead to the same account.
std::string AccountStore::normalisedEmail(const std::string& email)
{
    return AsciiText::lowercase(email);
}

// The column name becomes part of the SQL text, so it must be a fixed name from this class; the
// value is bound as a parameter and may be anything.
std::optional<Account> AccountStore::findBy(const std::string& column, const std::string& value)
{
    auto connection = m_database.connection();
    auto query = connection->prepare(std::string("SELECT ") + accountColumns + " FROM accounts WHERE "
                                     + column + " = ?1");
    query.bind(1, value);
    if (!query.step()) {
        return std::nullopt;
    }
    return readAccount(query);
}

std::optional<Account> AccountStore::byUid(const std::string& uid) { return findBy("uid", uid); }

std::optional<Account> AccountStore::byEmail(const std::string& email)
{
    return findBy("email", normalisedEmail(email));
}

std::optional<Account> AccountStore::byAppleSubject(const std::string& subject)
{
    return findBy("apple_subject", subject);
}

// Looks for the address and adds the row in the same transaction, so the two steps act as one. An
// account without an e-mail address skips the lookup. When the address is taken nothing is written
// and the result is empty. The address must already be normalised, since it is compared as it
// stands.
std::optional<Account> AccountStore::insert(const Account& account)
{
    const bool inserted = m_database.write([&](Connection& connection) {
        if (account.email) {
            auto taken = connection.prepare("SELECT 1 FROM accounts WHERE email = ?1");
            taken.bind(1, *account.email);
            if (taken.step()) {
                return false;
            }
        }
        // ?6 fills two columns: a new account's last sign-in is the moment it was created.
        auto insert = connection.prepare(
            "INSERT INTO accounts (uid, email, password_hash, apple_subject, email_verified, "
            "created_at, last_login_at, password_updated_at, valid_since) "
            "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?6, ?7, ?8)");
        insert.bind(1, account.uid).bindOptional(2, account.email).bindOptional(3, account.passwordHash);
        insert.bindOptional(4, account.appleSubject).bind(5, std::int64_t{account.emailVerified});
        insert.bind(6, account.createdAtMillis);
        // Left unbound, ?7 is stored as NULL, which readAccount turns back into an empty optional.
        if (account.passwordUpdatedAtMillis) {
            insert.bind(7, *account.passwordUpdatedAtMillis);
        }
        insert.bind(8, account.validSinceSeconds);
        insert.run();
        return true;
    });
    m_validSince.forget(account.uid);
    return inserted ? std::optional(account) : std::nullopt;
}

std::optional<Account> AccountStore::createWithPassword(const std::string& email,
                                                        const std::string& passwordHash)
{
    Account account;
    account.uid = newUid();
    account.email = normalisedEmail(email);
    account.passwordHash = passwordHash;
    account.createdAtMillis = account.lastLoginAtMillis = nowMillis();
    account.passwordUpdatedAtMillis = account.createdAtMillis;
    // Rounds down, so tokens issued in the second of creation count: an account made at
    // 1700000000999 ms is valid since 1700000000.
    account.validSinceSeconds = account.createdAtMillis / 1000;
    return insert(account);
}

// Two first sign-ins with one uid may both find no account. OR IGNORE lets the later insert pass
// without effect; that call then reports `created` false and returns the stored row instead of its
// own draft.
Account AccountStore::findOrCreateWithUid(const std::string& uid, bool& created)
{
    created = false;
    if (auto existing = byUid(uid)) {
        return *existing;
    }
    Account account;
    account.uid = uid;
    account.createdAtMillis = account.lastLoginAtMillis = nowMillis();
    account.validSinceSeconds = account.createdAtMillis / 1000;
    m_database.write([&](Connection& connection) {
        auto insert = connection.prepare(
            "INSERT OR IGNORE INTO accounts (uid, created_at, last_login_at, valid_since) VALUES (?1, ?2, ?2, ?3)");
        insert.bind(1, uid).bind(2, account.createdAtMillis).bind(3, account.validSinceSeconds);
        insert.run();
        // Must be read on the same connection directly after the insert, before another statement
        // changes the count.
        created = connection.changes() > 0;
    });
    m_validSince.forget(uid);
    return created ? account : *byUid(uid);
}

// The uid breaks ties between equal sign-in times, which keeps the order the same from call to
// call.
std::vector<std::string> AccountStore::uidsBySignIn()
{
    auto connection = m_database.connection();
    auto query = connection->prepare("SELECT uid FROM accounts ORDER BY last_login_at DESC, uid");
    std::vector<std::string> uids;
    while (query.step()) {
        uids.push_back(query.text(0));
    }
    return uids;
}

std::optional<Account> AccountStore::createWithApple(const std::string& subject,
                                                     const std::optional<std::string>& email)
{
    Account account;
    account.uid = newUid();
    // An address that comes with the Apple sign-in is taken as verified. Without one the e-mail
    // stays empty and the flag false.
    if (email) {
        account.email = normalisedEmail(*email);
    }
    account.appleSubject = subject;
    account.emailVerified = email.has_value();
    account.createdAtMillis = account.lastLoginAtMillis = nowMillis();
    account.validSinceSeconds = account.createdAtMillis / 1000;
    return insert(account);
}

// An unknown uid changes no row and raises nothing here. valid_since is untouched, so the cache
// can stay as it is.
void AccountStore::recordSignIn(const std::string& uid)
{
    m_database.write([&](Connection& connection) {
        connection.prepare("UPDATE accounts SET last_login_at = ?2 WHERE uid = ?1")
            .bind(1, uid)
            .bind(2, nowMillis())
            .run();
    });
}

void AccountStore::changePassword(const std::string& uid, const std::string& passwordHash)
{
    m_database.write([&](Connection& connection) {
        // Read once, so that the password's time and the revocation moment derive from the same
        // instant: 1700000000250 ms gives a valid_since of 1700000001.
        const std::int64_t now = nowMillis();
        connection
            .prepare("UPDATE accounts SET password_hash = ?2, password_updated_at = ?3, "
                     "valid_since = ?4 WHERE uid = ?1")
            .bind(1, uid)
            .bind(2, passwordHash)
            .bind(3, now)
            // Tokens carry whole seconds: every token of this second, issued
            // before the change, is revoked with the older ones.
            .bind(4, now / 1000 + 1)
            .run();
        // In the same transaction as the new password, so neither change can take effect without
        // the other.
        connection.prepare("DELETE FROM refresh_tokens WHERE uid = ?1").bind(1, uid).run();
    });
    // Otherwise the older cached moment could go on admitting ID tokens that were just revoked.
    m_validSince.forget(uid);
}

bool AccountStore::remove(const std::string& uid)
{
    const bool removed = m_database.write([&](Connection& connection) { return remove(connection, uid); });
    forgetCached(uid);
    return removed;
}

// Leaves the cache alone, because the caller's transaction may still roll back. The caller must
// use forgetCached after committing.
bool AccountStore::remove(Connection& connection, const std::string& uid)
{
    connection.prepare("DELETE FROM accounts WHERE uid = ?1").bind(1, uid).run();
    return connection.changes() > 0;
}

bool AccountStore::exists(Connection& connection, const std::string& uid)
{
    auto query = connection.prepare("SELECT 1 FROM accounts WHERE uid = ?1");
    query.bind(1, uid);
    return query.step();
}

void AccountStore::forgetCached(const std::string& uid) { m_validSince.forget(uid); }

// The cache is given a loader that reads the column when it needs the value. Any new code that
// changes valid_since, or adds or removes an account, must therefore forget the uid after its
// commit.
std::optional<std::int64_t> AccountStore::validSince(const std::string& uid)
{
    return m_validSince.get(uid, [this](const std::string& account) -> std::optional<std::int64_t> {
        auto connection = m_database.connection();
        auto query = connection->prepare("SELECT valid_since FROM accounts WHERE uid = ?1");
        query.bind(1, account);
        if (!query.step()) {
            return std::nullopt;
        }
        return query.integer(0);
    });
}

// The returned text is the one readable copy: the table keeps its digest, so a lost token can be
// replaced but not recovered.
std::string AccountStore::issueRefreshToken(const std::string& uid)
{
    const std::string token = Crypto::randomToken(32);
    m_database.write([&](Connection& connection) {
        connection.prepare("INSERT INTO refresh_tokens (token_hash, uid, created_at) VALUES (?1, ?2, ?3)")
            .bind(1, Crypto::sha256Hex(token))
            .bind(2, uid)
            .bind(3, nowMillis())
            .run();
    });
    return token;
}

// Hashes the presented token the same way and looks for the digest. The row stays, so a token can
// be presented repeatedly until it is deleted.
std::optional<std::string> AccountStore::uidOfRefreshToken(const std::string& refreshToken)
{
    auto connection = m_database.connection();
    auto query = connection->prepare("SELECT uid FROM refresh_tokens WHERE token_hash = ?1");
    query.bind(1, Crypto::sha256Hex(refreshToken));
    if (!query.step()) {
        return std::nullopt;
    }
    return query.text(0);
}

std::string AccountStore::issueOneTimeCode(const std::string& uid, const std::string& requestType,
                                           std::chrono::seconds lifetime)
{
    const std::string code = Crypto::randomToken(32);
    m_database.write([&](Connection& connection) {
        connection
            .prepare("INSERT INTO oob_codes (code_hash, uid, request_type, expires_at) "
                     "VALUES (?1, ?2, ?3, ?4)")
            .bind(1, Crypto::sha256Hex(code))
            .bind(2, uid)
            .bind(3, requestType)
            .bind(4, nowMillis() + lifetime.count() * 1000)
            .run();
    });
    return code;
}

namespace {

// Expired codes are returned too, marked as such, so callers must test `expired` and compare the
// request type themselves. The limit is inclusive: a code expiring at 5000 is already expired when
// the clock reads 5000.
std::optional<AccountStore::OneTimeCode> selectOneTimeCode(Connection& connection, const std::string& code)
{
    auto query = connection.prepare(
        "SELECT uid, request_type, expires_at FROM oob_codes WHERE code_hash = ?1");
    query.bind(1, Crypto::sha256Hex(code));
    if (!query.step()) {
        return std::nullopt;
    }
    return AccountStore::OneTimeCode{query.text(0), query.text(1), query.integer(2) <= nowMillis()};
}

}  // namespace

// Leaves the code in place, so it can be examined before takeOneTimeCode uses it up.
std::optional<AccountStore::OneTimeCode> AccountStore::findOneTimeCode(const std::string& code)
{
    auto connection = m_database.connection();
    return selectOneTimeCode(*connection, code);
}

// The row is deleted whatever was found: an expired code, or one the caller then rejects for its
// request type, is gone as well. For an unknown code the delete matches nothing.
std::optional<AccountStore::OneTimeCode> AccountStore::takeOneTimeCode(const std::string& code)
{
    return m_database.write([&](Connection& connection) {
        auto found = selectOneTimeCode(connection, code);
        connection.prepare("DELETE FROM oob_codes WHERE code_hash = ?1")
            .bind(1, Crypto::sha256Hex(code))
            .run();
        return found;
    });
}

}  // namespace inkvane
