#pragma once

#include "server/Database.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace inkvane::testing {

// What an inkvane-server keeps, read straight from its data folder (the
// database file and the blob files), not through the protocols, whose
// access rules could hide what is still there.
class ServerStore {
public:
    explicit ServerStore(std::filesystem::path dataDirectory)
        : m_dataDirectory(std::move(dataDirectory)), m_connection(m_dataDirectory / "inkvane.db")
    {
    }

    // Names of the documents at `path` or below it.
    std::vector<std::string> documentsAt(const std::string& path) { return namesAt("documents", path); }
    // Names of the stored objects at `path` or below it.
    std::vector<std::string> filesAt(const std::string& path) { return namesAt("objects", path); }

    std::optional<nlohmann::json> fieldsOf(const std::string& documentPath)
    {
        auto query = m_connection.prepare("SELECT fields FROM documents WHERE name = ?1");
        query.bind(1, documentPath);
        if (!query.step())
            return std::nullopt;
        return nlohmann::json::parse(query.text(0));
    }

    bool hasAccount(const std::string& uid)
    {
        auto query = m_connection.prepare("SELECT 1 FROM accounts WHERE uid = ?1");
        query.bind(1, uid);
        return query.step();
    }

    // Files of bytes on disk, referenced or not.
    std::size_t blobFileCount() const
    {
        std::size_t count = 0;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(m_dataDirectory / "blobs"))
            count += entry.is_regular_file() ? 1 : 0;
        return count;
    }

private:
    std::vector<std::string> namesAt(const std::string& table, const std::string& path)
    {
        auto query = m_connection.prepare("SELECT name FROM " + table
                                          + " WHERE name = ?1 OR substr(name, 1, length(?1) + 1) = ?1 || '/'"
                                            " ORDER BY name");
        query.bind(1, path);
        std::vector<std::string> names;
        while (query.step())
            names.push_back(query.text(0));
        return names;
    }

    std::filesystem::path m_dataDirectory;
    Connection m_connection;
};

}  // namespace inkvane::testing
