#include "server/Database.h"

#include <sqlite3.h>

namespace inkvane {
namespace {

[[noreturn]] void fail(sqlite3* database, const std::string& what)
{
    throw DatabaseError(what + ": " + (database ? sqlite3_errmsg(database) : "out of memory"));
}

// Everything the server stores. Names of documents and objects are their
// paths relative to the database or bucket root. Times count from the epoch:
// in milliseconds for accounts, refresh tokens and one-time codes (but
// valid_since in seconds, as ID tokens carry it), in microseconds for
// documents and objects. `seeded` remembers what the starter content seeder
// wrote ("objects/<name>" with the object's generation, "documents/<path>"
// with the document's update time) and `seed_stamp` what it last seeded.
// `awaited_details` holds imported details (a `details` map value) of
// addresses that have no account yet.
constexpr const char* schema = R"sql(
CREATE TABLE IF NOT EXISTS accounts (
    uid TEXT PRIMARY KEY,
    email TEXT UNIQUE,
    password_hash TEXT,
    apple_subject TEXT UNIQUE,
    display_name TEXT,
    email_verified INTEGER NOT NULL DEFAULT 0,
    created_at INTEGER NOT NULL,
    last_login_at INTEGER NOT NULL,
    password_updated_at INTEGER,
    valid_since INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS refresh_tokens (
    token_hash TEXT PRIMARY KEY,
    uid TEXT NOT NULL REFERENCES accounts(uid) ON DELETE CASCADE,
    created_at INTEGER NOT NULL
);
CREATE INDEX IF NOT EXISTS refresh_tokens_by_uid ON refresh_tokens(uid);
CREATE TABLE IF NOT EXISTS oob_codes (
    code_hash TEXT PRIMARY KEY,
    uid TEXT NOT NULL REFERENCES accounts(uid) ON DELETE CASCADE,
    request_type TEXT NOT NULL,
    expires_at INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS documents (
    name TEXT PRIMARY KEY,
    parent TEXT NOT NULL,
    fields TEXT NOT NULL,
    create_time INTEGER NOT NULL,
    update_time INTEGER NOT NULL
);
CREATE INDEX IF NOT EXISTS documents_by_parent ON documents(parent, name);
CREATE TABLE IF NOT EXISTS objects (
    name TEXT PRIMARY KEY,
    blob TEXT NOT NULL,
    content_type TEXT NOT NULL,
    size INTEGER NOT NULL,
    md5_hash TEXT NOT NULL,
    generation INTEGER NOT NULL,
    download_tokens TEXT NOT NULL,
    custom_metadata TEXT,
    time_created INTEGER NOT NULL,
    updated INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS seeded (
    name TEXT PRIMARY KEY,
    version INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS awaited_details (
    email TEXT PRIMARY KEY,
    fields TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS seed_stamp (
    only_row INTEGER PRIMARY KEY CHECK (only_row = 1),
    stamp TEXT NOT NULL
);
)sql";

}  // namespace

Statement::Statement(sqlite3* database, sqlite3_stmt* statement)
    : m_database(database)
    , m_statement(statement)
{
}

Statement::~Statement()
{
    sqlite3_reset(m_statement);
    sqlite3_clear_bindings(m_statement);
}

Statement& Statement::bind(int index, std::string_view text)
{
    if (sqlite3_bind_text(m_statement, index, text.data(), static_cast<int>(text.size()),
                          SQLITE_TRANSIENT) != SQLITE_OK) {
        fail(m_database, "bind");
    }
    return *this;
}

Statement& Statement::bind(int index, std::int64_t number)
{
    if (sqlite3_bind_int64(m_statement, index, number) != SQLITE_OK) {
        fail(m_database, "bind");
    }
    return *this;
}

Statement& Statement::bindNull(int index)
{
    if (sqlite3_bind_null(m_statement, index) != SQLITE_OK) {
        fail(m_database, "bind");
    }
    return *this;
}

Statement& Statement::bindOptional(int index, const std::optional<std::string>& text)
{
    return text ? bind(index, std::string_view(*text)) : bindNull(index);
}

bool Statement::step()
{
    const int result = sqlite3_step(m_statement);
    if (result == SQLITE_ROW) {
        return true;
    }
    if (result == SQLITE_DONE) {
        return false;
    }
    fail(m_database, "step");
}

void Statement::run()
{
    while (step()) {
    }
}

std::string Statement::text(int column) const
{
    const auto* bytes = sqlite3_column_text(m_statement, column);
    const int size = sqlite3_column_bytes(m_statement, column);
    return bytes ? std::string(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(size))
                 : std::string();
}

std::optional<std::string> Statement::optionalText(int column) const
{
    if (isNull(column)) {
        return std::nullopt;
    }
    return text(column);
}

std::int64_t Statement::integer(int column) const
{
    return sqlite3_column_int64(m_statement, column);
}

bool Statement::isNull(int column) const
{
    return sqlite3_column_type(m_statement, column) == SQLITE_NULL;
}

Connection::Connection(const std::filesystem::path& file)
{
    if (sqlite3_open_v2(file.c_str(), &m_database,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        const std::string reason = m_database ? sqlite3_errmsg(m_database) : "out of memory";
        sqlite3_close(m_database);
        throw DatabaseError("cannot open " + file.string() + ": " + reason);
    }
    sqlite3_busy_timeout(m_database, 5000);
    // WAL with synchronous=NORMAL: a commit is in the WAL file (in the
    // kernel's page cache) before it returns, so it survives the death of
    // the process; only a crash of the whole machine can lose the last
    // commits before a checkpoint.
    execute("PRAGMA journal_mode=WAL");
    execute("PRAGMA synchronous=NORMAL");
    execute("PRAGMA foreign_keys=ON");
}

Connection::~Connection()
{
    for (auto& [sql, statement] : m_statements) {
        sqlite3_finalize(statement);
    }
    sqlite3_close(m_database);
}

Statement Connection::prepare(const std::string& sql)
{
    auto found = m_statements.find(sql);
    if (found == m_statements.end()) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v3(m_database, sql.c_str(), static_cast<int>(sql.size()),
                               SQLITE_PREPARE_PERSISTENT, &statement, nullptr) != SQLITE_OK) {
            fail(m_database, "prepare");
        }
        found = m_statements.emplace(sql, statement).first;
    }
    return Statement(m_database, found->second);
}

void Connection::execute(const std::string& sql)
{
    char* error = nullptr;
    if (sqlite3_exec(m_database, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        std::string reason = error ? error : "unknown error";
        sqlite3_free(error);
        throw DatabaseError(reason);
    }
}

int Connection::changes() const { return sqlite3_changes(m_database); }

Database::Lease::Lease(Database& owner, std::unique_ptr<Connection> connection)
    : m_owner(&owner)
    , m_connection(std::move(connection))
{
}

Database::Lease::~Lease()
{
    if (m_connection) {
        m_owner->giveBack(std::move(m_connection));
    }
}

Database::Database(const std::filesystem::path& file)
    : m_file(file)
{
    std::filesystem::create_directories(m_file.parent_path());
    createSchema();
    restrictToOwner();
}

Database::Lease Database::connection()
{
    {
        std::lock_guard lock(m_poolMutex);
        if (!m_idle.empty()) {
            auto connection = std::move(m_idle.back());
            m_idle.pop_back();
            return Lease(*this, std::move(connection));
        }
    }
    return Lease(*this, std::make_unique<Connection>(m_file));
}

void Database::giveBack(std::unique_ptr<Connection> connection)
{
    std::lock_guard lock(m_poolMutex);
    m_idle.push_back(std::move(connection));
}

void Database::rollBack(Connection& connection) noexcept
{
    try {
        connection.execute("ROLLBACK");
    } catch (const DatabaseError&) {
        // The transaction is already gone (SQLite rolls back on some errors).
    }
}

void Database::restrictToOwner() const
{
    // Password and token digests live here; SQLite gives its -wal and -shm
    // files the permissions of the database file.
    for (const char* suffix : {"", "-wal", "-shm"}) {
        std::error_code missing;
        std::filesystem::permissions(m_file.string() + suffix,
                                     std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                     std::filesystem::perm_options::replace, missing);
    }
}

void Database::createSchema()
{
    write([](Connection& connection) { connection.execute(schema); });
}

}  // namespace inkvane
