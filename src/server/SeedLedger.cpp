/*
 * Reads and writes two small tables: a version number per key, and a single stamp. Callers pass
 * the connection, so these writes can belong to a transaction they have open on it. A missing row
 * reads as nullopt, which keeps it apart from a stored version 0.
 */
#include "server/SeedLedger.h"

namespace inkvane {

std::optional<std::int64_t> SeedLedger::version(Connection& connection, const std::string& key)
{
    auto query = connection.prepare("SELECT version FROM seeded WHERE name = ?1");
    query.bind(1, key);
    if (!query.step()) {
        return std::nullopt;
    }
    return query.integer(0);
}

void SeedLedger::record(Connection& connection, const std::string& key, std::int64_t version)
{
    connection.prepare("INSERT OR REPLACE INTO seeded (name, version) VALUES (?1, ?2)")
        .bind(1, key)
        .bind(2, version)
        .run();
}

std::optional<std::string> SeedLedger::stamp(Connection& connection)
{
    auto query = connection.prepare("SELECT stamp FROM seed_stamp WHERE only_row = 1");
    if (!query.step()) {
        return std::nullopt;
    }
    return query.text(0);
}

// Writes under only_row 1, the same fixed value that stamp() looks up.
void SeedLedger::setStamp(Connection& connection, const std::string& stamp)
{
    connection.prepare("INSERT OR REPLACE INTO seed_stamp (only_row, stamp) VALUES (1, ?1)").bind(1, stamp).run();
}

}  // namespace inkvane
