#pragma once

#include "server/Database.h"
#include "server/DocumentName.h"
#include "server/FieldPath.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace inkvane {

struct StoredDocument {
    std::string path;        // relative to the database root
    std::string fieldsText;  // the canonical "fields" map as JSON text
    std::int64_t createTime = 0;
    std::int64_t updateTime = 0;

    nlohmann::json fields() const { return nlohmann::json::parse(fieldsText); }
};

// One write of a commit: an update (full, or of the fields named by a mask)
// or a delete, with its precondition and server-time transforms.
struct DocumentWrite {
    enum class Kind { Update, Delete };
    Kind kind = Kind::Update;
    DocumentName name;
    nlohmann::json fields = nlohmann::json::object();
    std::optional<std::vector<FieldPath>> updateMask;
    std::optional<bool> mustExist;
    std::optional<std::int64_t> mustHaveUpdateTime;
    std::vector<FieldPath> requestTimeFields;
};

struct WriteOutcome {
    std::optional<std::int64_t> updateTime;  // absent after a delete
    std::optional<StoredDocument> document;
    std::size_t transformCount = 0;
};

// Documents in SQLite, one row each, keyed by their relative path.
class DocumentStore {
public:
    DocumentStore(Database& database, std::string root);

    // Called for every write inside the commit's transaction, with the
    // document before and the fields after the write (null for a delete);
    // raises to refuse the whole commit.
    using Authoriser = std::function<void(Connection&, const DocumentWrite&, const StoredDocument* before,
                                          const nlohmann::json* fieldsAfter)>;

    std::optional<StoredDocument> get(const std::string& path);
    // Documents of a collection in name order, after `afterPath`.
    std::vector<StoredDocument> list(const std::string& collectionPath, const std::string& afterPath,
                                     std::size_t limit);
    // Applies the writes in one transaction at one commit time.
    std::vector<WriteOutcome> commit(const std::vector<DocumentWrite>& writes, const Authoriser& authorise,
                                     std::int64_t commitTime);
    // One write within the caller's transaction.
    WriteOutcome apply(Connection& connection, const DocumentWrite& write, const Authoriser& authorise,
                       std::int64_t commitTime);

    static std::optional<StoredDocument> find(Connection& connection, const std::string& path);
    // Removes the document at `path` and every document below it, within the
    // caller's transaction; the number removed.
    static std::size_t removeTree(Connection& connection, const std::string& path);
    static void store(Connection& connection, const StoredDocument& document, const std::string& parentPath);

    // The REST form of a document, restricted to `mask` when given.
    std::string toJson(const StoredDocument& document, const std::optional<std::vector<FieldPath>>& mask) const;
    const std::string& root() const { return m_root; }

private:
    void checkPrecondition(const DocumentWrite& write, const std::optional<StoredDocument>& before) const;

    Database& m_database;
    std::string m_root;
};

}  // namespace inkvane
