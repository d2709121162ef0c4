/*
 * Serves REST calls on documents in the manner of Firestore: handle() splits the address into a
 * name and an optional verb, authenticates the caller and passes both to one handler. Handlers
 * check access by name before they touch the store, and turn JSON and query parameters into
 * DocumentName, FieldPath and DocumentWrite values. Patch, delete, create and commit all end in
 * applyWrites(), which authorises each write again with the document's contents at hand. Refusals
 * are thrown as ApiError, so a handler replies only once its work has succeeded.
 */
#include "server/DocumentEndpoints.h"

#include "server/AccessRules.h"
#include "server/ApiError.h"
#include "server/Crypto.h"
#include "server/FirestoreQuery.h"
#include "server/FirestoreValue.h"
#include "server/HttpExchange.h"
#include "server/JsonBody.h"
#include "server/ServerContext.h"
#include "server/TimeText.h"

#include <charconv>
#include <set>

namespace inkvane {
namespace {

using json = nlohmann::json;

// Used when a list request gives no pageSize, an empty one or 0; larger requests are cut down to
// maxPageSize without an error.
constexpr std::size_t defaultPageSize = 1000;
constexpr std::size_t maxPageSize = 10000;
// The error text in commit() spells this number out, so the two have to change together.
constexpr std::size_t maxWritesPerCommit = 500;
// A batchGet names at most this many documents, and its answer holds at
// most this many bytes, so that one small request cannot make the server
// build an answer of any size.
constexpr std::size_t maxDocumentsPerBatchGet = 1000;
constexpr std::size_t maxBatchGetAnswerBytes = 16 << 20;
// A query reads its collection this many documents at a time.
constexpr std::size_t queryPageSize = 500;
// The query parameters naming the fields a reply shows and a patch writes.
const std::string maskParameter = "mask.fieldPaths";
const std::string updateMaskParameter = "updateMask.fieldPaths";
// Includes verbs that handle() does not serve. Being listed here gets them split off the name and
// answered as unimplemented; any other text after a colon stays part of the document name.
const std::vector<std::string> knownVerbs = {"batchGet", "commit", "runQuery", "beginTransaction", "rollback",
                                            "listCollectionIds", "batchWrite", "runAggregationQuery", "listen",
                                            "write", "partitionQuery"};

[[noreturn]] void notFound() { throw ApiError::notFound("The requested resource was not found."); }

std::size_t pageSizeOf(const std::optional<std::string>& text)
{
    if (!text || text->empty()) {
        return defaultPageSize;
    }
    std::size_t size = 0;
    const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), size);
    // The whole text has to be a number: "12x" stops early, "-1" does not parse as unsigned, and a
    // value too large for size_t sets the error. Of the valid ones, "0" gives 1000 and "20000"
    // gives 10000.
    if (error != std::errc() || end != text->data() + text->size()) {
        throw ApiError::invalidArgument("Invalid value for pageSize: " + *text);
    }
    return size == 0 ? defaultPageSize : std::min(size, maxPageSize);
}

std::int64_t updateTimeOf(const std::string& text)
{
    const auto micros = TimeText::parseRfc3339(text);
    if (!micros) {
        throw ApiError::invalidArgument("Invalid value for currentDocument.updateTime: " + text);
    }
    return *micros;
}

// Rejects a request that carries a key this server does not know, instead of ignoring it and doing
// something other than the client asked for. The first unknown key ends the check.
void checkOnly(const json& object, std::initializer_list<const char*> allowed, const std::string& what)
{
    for (const auto& item : object.items()) {
        const std::string& key = item.key();
        if (std::none_of(allowed.begin(), allowed.end(), [&key](const char* name) { return key == name; })) {
            throw ApiError::invalidArgument("Invalid JSON payload received. Unknown name \"" + key + "\" in "
                                            + what + ".");
        }
    }
}

// Reads a mask from a JSON body. A mask without fieldPaths gives an empty list, which is not the
// same as having no mask at all; callers therefore call this only when the mask key is present.
std::vector<FieldPath> fieldPathsOf(const json& mask)
{
    std::vector<FieldPath> paths;
    // The object test has to come first, because value() throws the JSON library's own type error
    // on anything that is not an object.
    if (!mask.is_object() || !mask.value("fieldPaths", json::array()).is_array()) {
        throw ApiError::invalidArgument("A mask must hold a list of fieldPaths.");
    }
    for (const auto& path : mask.value("fieldPaths", json::array())) {
        if (!path.is_string()) {
            throw ApiError::invalidArgument("A field path must be text.");
        }
        paths.push_back(FieldPath::parse(path.get<std::string>()));
    }
    return paths;
}

json writeResult(const WriteOutcome& outcome)
{
    json result = json::object();
    // An outcome without an update time is answered with an empty object.
    if (outcome.updateTime) {
        result["updateTime"] = TimeText::rfc3339(*outcome.updateTime);
        if (outcome.transformCount > 0) {
            // The only transform accepted by writeFromJson() sets a field to the request time, so
            // every transform result is the same value, repeated once per transform to keep the
            // count the client expects.
            const json requestTime = {{"timestampValue", TimeText::rfc3339(*outcome.updateTime)}};
            result["transformResults"] = json::array();
            for (std::size_t i = 0; i < outcome.transformCount; ++i) {
                result["transformResults"].push_back(requestTime);
            }
        }
    }
    return result;
}

}  // namespace

DocumentEndpoints::DocumentEndpoints(ServerContext& context)
    : m_context(context)
{
}

// Splits the decoded address into the name below the documents root and a known verb. An address
// that is just the root, with or without a verb, leaves target.name as default-constructed, which
// handle() relies on when it asks isRoot().
DocumentEndpoints::Target DocumentEndpoints::parseTarget(std::string_view rest) const
{
    const auto decoded = HttpExchange::percentDecode(rest);
    const std::string& root = m_context.documents.root();
    if (!decoded || !decoded->starts_with(root)) {
        notFound();
    }
    std::string_view path = std::string_view(*decoded).substr(root.size());
    Target target;
    const auto colon = path.rfind(':');
    const auto lastSlash = path.rfind('/');
    // Only a colon in the last path segment can start a verb. "/a/b:runQuery" gives the name a/b
    // and the verb runQuery, while "/a/b:c" keeps "b:c" as the document's id because c is not a
    // known verb.
    if (colon != std::string_view::npos && (lastSlash == std::string_view::npos || colon > lastSlash)) {
        const std::string verb(path.substr(colon + 1));
        if (std::find(knownVerbs.begin(), knownVerbs.end(), verb) != knownVerbs.end()) {
            target.verb = verb;
            path = path.substr(0, colon);
        }
    }
    if (path.empty()) {
        return target;
    }
    // The root was matched as a plain prefix, so this turns away addresses where the root's last
    // segment merely continues with more text.
    if (path.front() != '/') {
        notFound();
    }
    target.name = DocumentName::parse(path.substr(1));
    return target;
}

AuthContext DocumentEndpoints::authenticate(const HttpExchange& exchange) const
{
    AuthContext auth =
        AuthContext::fromHeader(exchange.header("Authorization"), m_context.signer, m_context.accounts);
    // Only a token that was sent and found bad stops the request here. What other callers may do
    // is left to the access rules in the handlers.
    if (auth.hasBadToken()) {
        throw ApiError::unauthenticated();
    }
    return auth;
}

void DocumentEndpoints::handle(HttpExchange& exchange, std::string_view rest)
{
    const Target target = parseTarget(rest);
    const AuthContext auth = authenticate(exchange);
    const std::string& method = exchange.method();
    if (!target.verb.empty()) {
        if (method != "POST") {
            notFound();
        }
        if (target.verb == "runQuery") {
            return runQuery(exchange, auth, target.name);
        }
        // runQuery may name a parent document and was dispatched above; the remaining verbs are
        // accepted on the root alone.
        if (!target.name.isRoot()) {
            notFound();
        }
        if (target.verb == "batchGet") {
            return batchGet(exchange, auth);
        }
        if (target.verb == "commit") {
            return commit(exchange, auth);
        }
        throw ApiError::unimplemented("documents:" + target.verb + " is not supported by this server.");
    }
    if (target.name.isDocument()) {
        if (method == "GET") return getDocument(exchange, auth, target.name);
        if (method == "PATCH") return patchDocument(exchange, auth, target.name);
        if (method == "DELETE") return deleteDocument(exchange, auth, target.name);
    } else if (target.name.isCollection()) {
        if (method == "GET") return listDocuments(exchange, auth, target.name);
        if (method == "POST") return createDocument(exchange, auth, target.name);
    }
    // Reached by a method the name does not support, and by a bare root without a verb.
    notFound();
}

json DocumentEndpoints::jsonBody(const HttpExchange& exchange) const
{
    return JsonBody::parseObject(exchange.body(), m_context.options.limits);
}

void DocumentEndpoints::requireRead(const AuthContext& auth, const DocumentName& name) const
{
    if (!AccessRules::canRead(auth, name)) {
        throw ApiError::permissionDenied();
    }
}

// An early check on the name alone, made before a body is parsed or a write is collected. It does
// not replace the check in applyWrites(), which also sees the document before and after the write.
void DocumentEndpoints::requireMayWrite(const AuthContext& auth, const DocumentName& name)
{
    if (!AccessRules::mayWrite(auth, name)) {
        throw ApiError::permissionDenied();
    }
}

void DocumentEndpoints::requireDocumentWritable(const AuthContext& auth, const DocumentName& name)
{
    // The form of the name is tested first, so a collection name is reported as an invalid
    // argument and not as a denied permission.
    if (!name.isDocument()) {
        throw ApiError::invalidArgument("\"" + name.path() + "\" is not a document name.");
    }
    requireMayWrite(auth, name);
}

std::optional<std::vector<FieldPath>> DocumentEndpoints::fieldPathsFromQuery(const HttpExchange& exchange,
                                                                            const std::string& parameter) const
{
    const auto texts = exchange.queryAll(parameter);
    // No parameter at all means no mask, returned as nullopt so that it stays distinct from a list
    // of paths.
    if (texts.empty()) {
        return std::nullopt;
    }
    std::vector<FieldPath> paths;
    for (const auto& text : texts) {
        paths.push_back(FieldPath::parse(text));
    }
    return paths;
}

void DocumentEndpoints::preconditionFromQuery(const HttpExchange& exchange, DocumentWrite& write) const
{
    // Each condition is set only when its parameter is present; otherwise the write keeps its
    // default and is not conditional on it. Any text but the exact words true and false is
    // refused, so a misspelt condition cannot turn into an unconditional write.
    if (const auto exists = exchange.query("currentDocument.exists")) {
        if (*exists != "true" && *exists != "false") {
            throw ApiError::invalidArgument("Invalid value for currentDocument.exists: " + *exists);
        }
        write.mustExist = *exists == "true";
    }
    if (const auto updateTime = exchange.query("currentDocument.updateTime")) {
        write.mustHaveUpdateTime = updateTimeOf(*updateTime);
    }
}

void DocumentEndpoints::getDocument(HttpExchange& exchange, const AuthContext& auth, const DocumentName& name)
{
    if (exchange.query("transaction") || exchange.query("readTime")) {
        throw ApiError::unimplemented("Reads in transactions or at a past time are not supported.");
    }
    // Access is checked before the lookup, so a caller without permission gets the same answer
    // whether or not the document exists.
    requireRead(auth, name);
    const auto document = m_context.documents.get(name.path());
    if (!document) {
        throw ApiError::notFound("Document \"" + name.full(m_context.documents.root()) + "\" not found.");
    }
    const auto mask = fieldPathsFromQuery(exchange, maskParameter);
    exchange.replyJson(200, m_context.documents.toJson(*document, mask));
}

void DocumentEndpoints::listDocuments(HttpExchange& exchange, const AuthContext& auth,
                                      const DocumentName& collection)
{
    // Lists come back in name order only, because the page token is a document path. Options that
    // would change the order or the contents are refused, not ignored.
    const auto orderBy = exchange.query("orderBy");
    if (orderBy && *orderBy != "__name__" && *orderBy != "__name__ asc") {
        throw ApiError::unimplemented("Lists can only be ordered by __name__.");
    }
    if (exchange.query("showMissing").value_or("false") != "false" || exchange.query("transaction")
        || exchange.query("readTime")) {
        throw ApiError::unimplemented("showMissing, transactions and past read times are not supported.");
    }
    requireRead(auth, collection);
    const std::size_t pageSize = pageSizeOf(exchange.query("pageSize"));
    std::string after;
    if (const auto token = exchange.query("pageToken"); token && !token->empty()) {
        const auto decoded = Crypto::decodeBase64Url(*token);
        // A token is the base64url form of the last path of the previous page. It has to lie below
        // the collection being listed, since access was checked for that collection only.
        if (!decoded || !decoded->starts_with(collection.path() + "/")) {
            throw ApiError::invalidArgument("Invalid page token.");
        }
        after = *decoded;
    }
    // One document more than the page holds is fetched to learn whether another page follows. With
    // pageSize 2 and five documents, three are read, two are shown, and the token names the
    // second; the next call continues after it.
    auto documents = m_context.documents.list(collection.path(), after, pageSize + 1);
    const auto mask = fieldPathsFromQuery(exchange, maskParameter);
    std::string text = "{\"documents\":[";
    for (std::size_t i = 0; i < documents.size() && i < pageSize; ++i) {
        text += (i ? "," : "") + m_context.documents.toJson(documents[i], mask);
    }
    text += "]";
    // The token names the last document shown, not the extra one, which then opens the next page.
    if (documents.size() > pageSize) {
        text += ",\"nextPageToken\":\"" + Crypto::base64Url(documents[pageSize - 1].path) + "\"";
    }
    // An empty page is answered as "{}", without a documents key.
    exchange.replyJson(200, documents.empty() ? std::string("{}") : text + "}");
}

// The common end of all writes. The store calls authorise with its connection, the write, the
// stored document and the fields it would have afterwards, so the rules judge actual contents and
// not only the name. An exception thrown there leaves through commit() to the caller.
std::vector<WriteOutcome> DocumentEndpoints::applyWrites(const AuthContext& auth,
                                                         const std::vector<DocumentWrite>& writes,
                                                         std::int64_t commitTime)
{
    bool accountChecked = false;
    const auto authorise = [&auth, &accountChecked](Connection& connection, const DocumentWrite& write,
                                                    const StoredDocument* before, const json* fieldsAfter) {
        // The account is checked through the same connection the store is using, and only until it
        // has passed once: a commit of 500 writes asks a single time. The flag is captured by
        // reference so that it carries over from one call to the next.
        if (!accountChecked && !auth.holdsIn(connection)) {
            throw ApiError::unauthenticated();
        }
        accountChecked = true;
        if (!AccessRules::canWrite(connection, auth, write.name, before, fieldsAfter)) {
            throw ApiError::permissionDenied();
        }
    };
    return m_context.documents.commit(writes, authorise, commitTime);
}

void DocumentEndpoints::patchDocument(HttpExchange& exchange, const AuthContext& auth, const DocumentName& name)
{
    requireMayWrite(auth, name);
    const json body = jsonBody(exchange);
    checkOnly(body, {"name", "fields", "createTime", "updateTime"}, "Document");
    // A name in the body is optional, but when given it has to be the full name of the addressed
    // document.
    if (body.contains("name") && body["name"] != name.full(m_context.documents.root())) {
        throw ApiError::invalidArgument("The document name in the body does not match the address.");
    }
    DocumentWrite write;
    write.name = name;
    write.fields = FirestoreValue::normaliseFields(body.value("fields", json()));
    // updateMask selects the fields the patch writes, whereas the mask read after the commit only
    // trims the reply.
    write.updateMask = fieldPathsFromQuery(exchange, updateMaskParameter);
    preconditionFromQuery(exchange, write);
    const auto outcomes = applyWrites(auth, {write}, TimeText::nowMicros());
    const auto mask = fieldPathsFromQuery(exchange, maskParameter);
    // Relies on the store returning one outcome per write, with the document filled in for an
    // update.
    exchange.replyJson(200, m_context.documents.toJson(*outcomes.front().document, mask));
}

void DocumentEndpoints::deleteDocument(HttpExchange& exchange, const AuthContext& auth, const DocumentName& name)
{
    requireMayWrite(auth, name);
    DocumentWrite write;
    write.kind = DocumentWrite::Kind::Delete;
    write.name = name;
    preconditionFromQuery(exchange, write);
    applyWrites(auth, {write}, TimeText::nowMicros());
    exchange.replyJson(200, std::string("{}"));
}

void DocumentEndpoints::createDocument(HttpExchange& exchange, const AuthContext& auth,
                                       const DocumentName& collection)
{
    const std::string documentId = exchange.query("documentId").value_or("");
    DocumentWrite write;
    // Without a documentId the new document gets 20 random hexadecimal digits as its id. The name
    // has to be settled before the access check, which looks at the document and not at the
    // collection.
    write.name = collection.child(documentId.empty() ? Crypto::randomHex(10) : documentId);
    requireMayWrite(auth, write.name);
    const json body = jsonBody(exchange);
    checkOnly(body, {"name", "fields", "createTime", "updateTime"}, "Document");
    write.fields = FirestoreValue::normaliseFields(body.value("fields", json()));
    // Makes this a create and not an overwrite: the write is conditional on the name being free.
    write.mustExist = false;
    const auto outcomes = applyWrites(auth, {write}, TimeText::nowMicros());
    const auto mask = fieldPathsFromQuery(exchange, maskParameter);
    exchange.replyJson(200, m_context.documents.toJson(*outcomes.front().document, mask));
}

void DocumentEndpoints::batchGet(HttpExchange& exchange, const AuthContext& auth)
{
    const json body = jsonBody(exchange);
    checkOnly(body, {"documents", "mask"}, "BatchGetDocumentsRequest");
    const json& names = body.value("documents", json::array());
    // The limit applies to the list as sent, before repeated names are removed.
    if (!names.is_array() || names.size() > maxDocumentsPerBatchGet) {
        throw ApiError::invalidArgument("documents must be a list of at most " + std::to_string(maxDocumentsPerBatchGet)
                                        + " document names.");
    }
    std::optional<std::vector<FieldPath>> mask;
    if (body.contains("mask")) {
        mask = fieldPathsOf(body["mask"]);
    }
    // Each document is answered once, however often it is named.
    std::vector<std::string> requested;
    std::set<std::string> seen;
    for (const auto& name : names) {
        if (!name.is_string()) {
            throw ApiError::invalidArgument("A document name must be text.");
        }
        const auto documentName = DocumentName::parseFull(name.get<std::string>(), m_context.documents.root());
        if (!documentName.isDocument()) {
            throw ApiError::invalidArgument("\"" + name.get<std::string>() + "\" is not a document name.");
        }
        // Every name is checked before the first document is read, so one forbidden name refuses
        // the whole request and no partial answer is built.
        requireRead(auth, documentName);
        // insert() reports whether the path was new; the separate vector keeps the order in which
        // the names were first given, which the set would lose.
        if (seen.insert(documentName.path()).second) {
            requested.push_back(documentName.path());
        }
    }
    // Taken once, so all entries carry the same read time.
    const std::string readTime = "\"readTime\":\"" + TimeText::rfc3339(TimeText::nowMicros()) + "\"";
    std::string text = "[";
    for (const auto& path : requested) {
        const auto document = m_context.documents.get(path);
        // The text starts as "[", so a size above 1 means that an entry is already there and a
        // comma is due.
        text += text.size() > 1 ? "," : "";
        text += document ? "{\"found\":" + m_context.documents.toJson(*document, mask)
                         : "{\"missing\":" + json(DocumentName::full(m_context.documents.root(), path)).dump();
        text += "," + readTime + "}";
        // Checked after each document, so that reading stops at the first one that takes the
        // answer past the limit.
        if (text.size() > maxBatchGetAnswerBytes) {
            throw ApiError::invalidArgument("The documents asked for add up to more than "
                                            + std::to_string(maxBatchGetAnswerBytes >> 20)
                                            + " MiB; ask for fewer at a time.");
        }
    }
    exchange.replyJson(200, text + "]");
}

// Turns one entry of a commit into a DocumentWrite and checks that the caller may write its name.
// Nothing is stored here; preconditions are only recorded for the store to test.
DocumentWrite DocumentEndpoints::writeFromJson(const json& raw, const AuthContext& auth) const
{
    if (!raw.is_object()) {
        throw ApiError::invalidArgument("A write must be an object.");
    }
    checkOnly(raw, {"update", "delete", "updateMask", "updateTransforms", "currentDocument", "transform", "verify"},
              "Write");
    if (raw.contains("transform") || raw.contains("verify")) {
        throw ApiError::unimplemented("transform and verify writes are not supported.");
    }
    DocumentWrite write;
    // Equal answers mean that both keys are present or neither is, and both cases are refused.
    if (raw.contains("update") == raw.contains("delete")) {
        throw ApiError::invalidArgument("A write must hold exactly one of update or delete.");
    }
    if (raw.contains("delete")) {
        write.kind = DocumentWrite::Kind::Delete;
        if (!raw["delete"].is_string()) {
            throw ApiError::invalidArgument("delete must be a document name.");
        }
        write.name = DocumentName::parseFull(raw["delete"].get<std::string>(), m_context.documents.root());
        requireDocumentWritable(auth, write.name);
    } else {
        const json& update = raw["update"];
        if (!update.is_object() || !update.contains("name") || !update["name"].is_string()) {
            throw ApiError::invalidArgument("update must be a document with a name.");
        }
        write.name = DocumentName::parseFull(update["name"].get<std::string>(), m_context.documents.root());
        // The name is checked before the fields are normalised, so a forbidden write costs no
        // further work.
        requireDocumentWritable(auth, write.name);
        write.fields = FirestoreValue::normaliseFields(update.value("fields", json()));
        if (raw.contains("updateMask")) {
            write.updateMask = fieldPathsOf(raw["updateMask"]);
        }
        // Each accepted transform adds a path to requestTimeFields, which the store fills in at
        // commit. Any other transform is refused, because dropping it would store a document the
        // client did not describe.
        for (const auto& transform : raw.value("updateTransforms", json::array())) {
            if (!transform.is_object() || transform.value("setToServerValue", "") != "REQUEST_TIME"
                || !transform.contains("fieldPath") || !transform["fieldPath"].is_string()) {
                throw ApiError::unimplemented("Only setToServerValue REQUEST_TIME transforms are supported.");
            }
            write.requestTimeFields.push_back(FieldPath::parse(transform["fieldPath"].get<std::string>()));
        }
    }
    if (raw.contains("currentDocument")) {
        const json& precondition = raw["currentDocument"];
        if (!precondition.is_object()) {
            throw ApiError::invalidArgument("currentDocument must be an object.");
        }
        if (precondition.contains("exists")) {
            if (!precondition["exists"].is_boolean()) {
                throw ApiError::invalidArgument("currentDocument.exists must be true or false.");
            }
            write.mustExist = precondition["exists"].get<bool>();
        }
        if (precondition.contains("updateTime")) {
            write.mustHaveUpdateTime = updateTimeOf(precondition["updateTime"].get<std::string>());
        }
    }
    return write;
}

void DocumentEndpoints::commit(HttpExchange& exchange, const AuthContext& auth)
{
    const json body = jsonBody(exchange);
    checkOnly(body, {"writes", "transaction"}, "CommitRequest");
    if (body.contains("transaction")) {
        throw ApiError::unimplemented("Transactions are not supported.");
    }
    const json& rawWrites = body.value("writes", json::array());
    if (!rawWrites.is_array() || rawWrites.size() > maxWritesPerCommit) {
        throw ApiError::invalidArgument("writes must be a list of at most 500 writes.");
    }
    std::vector<DocumentWrite> writes;
    // All entries are converted before any is applied, so a malformed or forbidden entry anywhere
    // in the list stops the commit before the store is called.
    for (const auto& raw : rawWrites) {
        writes.push_back(writeFromJson(raw, auth));
    }
    // One time serves the whole commit: it is handed to the store and also reported as commitTime.
    const std::int64_t commitTime = TimeText::nowMicros();
    const auto outcomes = applyWrites(auth, writes, commitTime);
    json results = json::array();
    for (const auto& outcome : outcomes) {
        results.push_back(writeResult(outcome));
    }
    exchange.replyJson(200, json{{"writeResults", results}, {"commitTime", TimeText::rfc3339(commitTime)}});
}

void DocumentEndpoints::runQuery(HttpExchange& exchange, const AuthContext& auth, const DocumentName& parent)
{
    const json body = jsonBody(exchange);
    checkOnly(body, {"structuredQuery", "transaction", "newTransaction", "readTime", "explainOptions"},
              "RunQueryRequest");
    // These keys pass checkOnly() so that they can be answered as unimplemented, which tells the
    // client more than an unknown name would.
    for (const char* unsupported : {"transaction", "newTransaction", "readTime", "explainOptions"}) {
        if (body.contains(unsupported)) {
            throw ApiError::unimplemented(std::string("Queries with ") + unsupported + " are not supported.");
        }
    }
    if (!body.contains("structuredQuery")) {
        throw ApiError::invalidArgument("runQuery needs a structuredQuery.");
    }
    const FirestoreQuery query(body["structuredQuery"], parent, m_context.documents.root());
    // The collection is known only once the query has been parsed, and access is checked on it and
    // not on the parent in the address.
    requireRead(auth, query.collection());
    const std::string collectionPath = query.collection().path();
    // The query pulls its input through this callback, passing the path to continue after, so the
    // collection is read in pages of 500 and not all at once.
    const auto results = query.run([this, &collectionPath](const std::string& after) {
        return m_context.documents.list(collectionPath, after, queryPageSize);
    });
    const std::string readTime = "\"readTime\":\"" + TimeText::rfc3339(TimeText::nowMicros()) + "\"";
    if (results.empty()) {
        // A query without results still answers with one entry, holding just the read time.
        exchange.replyJson(200, "[{" + readTime + "}]");
        return;
    }
    const auto& projection = query.projection();
    std::string text = "[";
    for (std::size_t i = 0; i < results.size(); ++i) {
        text += (i ? ",{\"document\":" : "{\"document\":")
            + m_context.documents.toJson(results[i], projection) + "," + readTime + "}";
    }
    exchange.replyJson(200, text + "]");
}

}  // namespace inkvane
