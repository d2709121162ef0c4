/*
 * Keeps documents as table rows and renders them as JSON. A write goes through apply, which loads
 * the present row, works out the resulting fields, asks the authoriser, checks the precondition
 * and only then changes the table; commit runs it for a list of writes inside one database write.
 * get and list obtain their own connection, while the static helpers use the caller's and consult
 * no authoriser.
 */
#include "server/DocumentStore.h"

#include "server/ApiError.h"
#include "server/FirestoreValue.h"
#include "server/TimeText.h"

namespace inkvane {
namespace {

using json = nlohmann::json;

// Reads columns by position, so the SELECT lists in find and list must keep the order name,
// fields, create_time, update_time.
StoredDocument readRow(const Statement& row)
{
    return {row.text(0), row.text(1), row.integer(2), row.integer(3)};
}

json fieldsAfter(const DocumentWrite& write, const std::optional<StoredDocument>& before, std::int64_t commitTime)
{
    json fields;
    // With a mask the stored fields are the starting point, and a masked path missing from the
    // write is erased. For stored {a, b, c}, mask a and b, and a write holding only a, the result
    // has the new a, no b and the old c. A mask that is present but empty keeps the stored fields,
    // whereas no mask replaces them all.
    if (write.updateMask) {
        fields = before ? before->fields() : json::object();
        for (const auto& path : *write.updateMask) {
            if (const json* value = path.find(write.fields)) {
                path.assign(fields, *value);
            } else {
                path.erase(fields);
            }
        }
    } else {
        fields = write.fields;
    }
    const json requestTime = {{"timestampValue", TimeText::rfc3339(commitTime)}};
    // Applied after the mask, so the commit time wins over a value the write gives for the same
    // path.
    for (const auto& path : write.requestTimeFields) {
        path.assign(fields, requestTime);
    }
    return FirestoreValue::normaliseFields(fields);
}

}  // namespace

DocumentStore::DocumentStore(Database& database, std::string root)
    : m_database(database)
    , m_root(std::move(root))
{
}

std::optional<StoredDocument> DocumentStore::find(Connection& connection, const std::string& path)
{
    auto query = connection.prepare(
        "SELECT name, fields, create_time, update_time FROM documents WHERE name = ?1");
    query.bind(1, path);
    if (!query.step()) {
        return std::nullopt;
    }
    return readRow(query);
}

std::size_t DocumentStore::removeTree(Connection& connection, const std::string& path)
{
    // Names below `path` lie between "path/" and "path0", '0' following '/'.
    connection.prepare("DELETE FROM documents WHERE name = ?1 OR (name >= ?1 || '/' AND name < ?1 || '0')")
        .bind(1, path)
        .run();
    return static_cast<std::size_t>(connection.changes());
}

void DocumentStore::store(Connection& connection, const StoredDocument& document, const std::string& parentPath)
{
    // On a conflict create_time and parent stay as first stored; only the fields and the update
    // time are replaced.
    connection
        .prepare("INSERT INTO documents (name, parent, fields, create_time, update_time) "
                 "VALUES (?1, ?2, ?3, ?4, ?5) ON CONFLICT(name) DO UPDATE SET "
                 "fields = excluded.fields, update_time = excluded.update_time")
        .bind(1, document.path)
        .bind(2, parentPath)
        .bind(3, document.fieldsText)
        .bind(4, document.createTime)
        .bind(5, document.updateTime)
        .run();
}

std::optional<StoredDocument> DocumentStore::get(const std::string& path)
{
    auto connection = m_database.connection();
    return find(*connection, path);
}

std::vector<StoredDocument> DocumentStore::list(const std::string& collectionPath, const std::string& afterPath,
                                                std::size_t limit)
{
    auto connection = m_database.connection();
    // Matching on parent leaves out documents of nested collections. The strict comparison lets a
    // caller pass the last path of one page to get the next without repeating it.
    auto query = connection->prepare(
        "SELECT name, fields, create_time, update_time FROM documents "
        "WHERE parent = ?1 AND name > ?2 ORDER BY name LIMIT ?3");
    query.bind(1, collectionPath).bind(2, afterPath).bind(3, static_cast<std::int64_t>(limit));
    std::vector<StoredDocument> documents;
    while (query.step()) {
        documents.push_back(readRow(query));
    }
    return documents;
}

std::vector<WriteOutcome> DocumentStore::commit(const std::vector<DocumentWrite>& writes,
                                                const Authoriser& authorise, std::int64_t commitTime)
{
    return m_database.write([&](Connection& connection) {
        std::vector<WriteOutcome> outcomes;
        outcomes.reserve(writes.size());
        // The writes run in order on one connection, so a later write to the same document sees
        // the result of the earlier one, including its new update time.
        for (const auto& write : writes) {
            outcomes.push_back(apply(connection, write, authorise, commitTime));
        }
        return outcomes;
    });
}

void DocumentStore::checkPrecondition(const DocumentWrite& write, const std::optional<StoredDocument>& before) const
{
    const std::string fullName = write.name.full(m_root);
    // An unset mustExist equals neither true nor false, so both tests are skipped and the write
    // may create or replace.
    if (write.mustExist == true && !before) {
        throw ApiError::notFound("No document to update: " + fullName);
    }
    if (write.mustExist == false && before) {
        throw ApiError::alreadyExists("Document already exists: " + fullName);
    }
    // A required update time also demands that the document exists; a missing one fails here.
    if (write.mustHaveUpdateTime && (!before || before->updateTime != *write.mustHaveUpdateTime)) {
        throw ApiError::failedPrecondition("The update time of " + fullName
                                           + " does not match the required update time.");
    }
}

WriteOutcome DocumentStore::apply(Connection& connection, const DocumentWrite& write, const Authoriser& authorise,
                                  std::int64_t commitTime)
{
    // Authorised before the precondition is checked: a refused write must
    // not tell whether the document exists.
    const auto before = find(connection, write.name.path());
    if (write.kind == DocumentWrite::Kind::Delete) {
        authorise(connection, write, before ? &*before : nullptr, nullptr);
        checkPrecondition(write, before);
        // Deletes this row alone, leaving documents below it in place. Deleting a missing document
        // succeeds unless the precondition forbids it, and the empty outcome carries no update
        // time.
        connection.prepare("DELETE FROM documents WHERE name = ?1").bind(1, write.name.path()).run();
        return {};
    }
    // Worked out before authorising because the authoriser judges the fields as they would be
    // stored, with the mask and server times already applied.
    const json fields = fieldsAfter(write, before, commitTime);
    authorise(connection, write, before ? &*before : nullptr, &fields);
    checkPrecondition(write, before);
    // An existing document keeps its creation time; a new one gets the commit time for both.
    StoredDocument document{write.name.path(), fields.dump(), before ? before->createTime : commitTime, commitTime};
    store(connection, document, write.name.parent().path());
    return {commitTime, std::move(document), write.requestTimeFields.size()};
}

std::string DocumentStore::toJson(const StoredDocument& document,
                                  const std::optional<std::vector<FieldPath>>& mask) const
{
    // Without a mask the stored text is spliced in as it is, which saves parsing it; a mask needs
    // the parsed fields to project from.
    std::string fieldsText = document.fieldsText;
    if (mask) {
        fieldsText = FieldPath::project(document.fields(), *mask).dump();
    }
    std::string text = "{\"name\":" + json(DocumentName::full(m_root, document.path)).dump();
    // A document with no fields, or none left by the mask, is rendered without the "fields"
    // member.
    if (fieldsText != "{}") {
        text += ",\"fields\":" + fieldsText;
    }
    text += ",\"createTime\":\"" + TimeText::rfc3339(document.createTime) + "\",\"updateTime\":\""
        + TimeText::rfc3339(document.updateTime) + "\"}";
    return text;
}

}  // namespace inkvane
