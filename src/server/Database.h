#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace inkvane {

class DatabaseError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One prepared statement in use: parameters are bound by position (1-based)
// and rows are stepped through. The statement stays cached on its
// connection; it is reset when this handle goes away.
class Statement {
public:
    Statement(sqlite3* database, sqlite3_stmt* statement);
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement();

    Statement& bind(int index, std::string_view text);
    Statement& bind(int index, std::int64_t number);
    Statement& bindNull(int index);
    Statement& bindOptional(int index, const std::optional<std::string>& text);

    // Advances to the next row; false when there is none.
    bool step();
    // Runs a statement that returns no rows.
    void run();

    std::string text(int column) const;
    std::optional<std::string> optionalText(int column) const;
    std::int64_t integer(int column) const;
    bool isNull(int column) const;

private:
    sqlite3* m_database;
    sqlite3_stmt* m_statement;
};

// One SQLite connection with its cache of prepared statements.
class Connection {
public:
    explicit Connection(const std::filesystem::path& file);
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection();

    Statement prepare(const std::string& sql);
    void execute(const std::string& sql);
    // Rows changed by the last statement.
    int changes() const;

private:
    sqlite3* m_database = nullptr;
    std::unordered_map<std::string, sqlite3_stmt*> m_statements;
};

// The server's database: accounts, documents and file metadata in one
// SQLite file in WAL mode. Readers each take a pooled connection; writes go
// through write(), one at a time within the process, each its own
// transaction.
class Database {
public:
    explicit Database(const std::filesystem::path& file);

    class Lease {
    public:
        Lease(Database& owner, std::unique_ptr<Connection> connection);
        Lease(Lease&&) = default;
        ~Lease();
        Connection& operator*() { return *m_connection; }
        Connection* operator->() { return m_connection.get(); }

    private:
        Database* m_owner;
        std::unique_ptr<Connection> m_connection;
    };

    Lease connection();

    // Runs `work` inside BEGIN IMMEDIATE ... COMMIT; an exception rolls the
    // transaction back and propagates.
    template <typename Work>
    auto write(Work&& work) -> decltype(work(std::declval<Connection&>()))
    {
        std::lock_guard writerLock(m_writerMutex);
        Lease lease = connection();
        lease->execute("BEGIN IMMEDIATE");
        try {
            if constexpr (std::is_void_v<decltype(work(*lease))>) {
                work(*lease);
                lease->execute("COMMIT");
            } else {
                auto result = work(*lease);
                lease->execute("COMMIT");
                return result;
            }
        } catch (...) {
            rollBack(*lease);
            throw;
        }
    }

private:
    static void rollBack(Connection& connection) noexcept;
    void createSchema();
    void restrictToOwner() const;
    void giveBack(std::unique_ptr<Connection> connection);

    std::filesystem::path m_file;
    std::mutex m_poolMutex;
    std::vector<std::unique_ptr<Connection>> m_idle;
    std::mutex m_writerMutex;
};

}  // namespace inkvane
